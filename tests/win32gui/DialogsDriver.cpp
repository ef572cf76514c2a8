// SPDX-License-Identifier: MIT
#include "win32gui/DialogsDriver.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/WideText.h"

namespace {

using namespace std::chrono_literals;

std::vector<HWND> VisibleWindowsOf(DWORD thread) {
    // EnumThreadWindows makes its calls before it returns, so a pointer to this local vector stays
    // valid. It travels as the LPARAM because a lambda with captures cannot be a Windows callback.
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM found) {
            if (::IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND> *>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::wstring ClassOf(HWND window) {
    // Zero-filled, so a failed call, as for a window just destroyed, yields an empty name.
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

// Dialogs only: the file dialogs' drop-down lists are top-level windows of the thread too.
bool IsDialog(HWND window) {
    return ClassOf(window) == L"#32770";
}

} // namespace

// The driver has to be made on the thread that will open the dialog, as that thread's identifier
// is taken here. thread_ is declared last, so Run starts with the other members already built.
DialogDriver::DialogDriver(std::function<bool(HWND)> isTheDialog, std::function<void(HWND)> answer)
    : testThread_(::GetCurrentThreadId()), isTheDialog_(std::move(isTheDialog)),
      answer_(std::move(answer)), thread_([this] { Run(); }) {}

DialogDriver::~DialogDriver() {
    Finish();
}

void DialogDriver::Finish() {
    // Run sees the flag at its next pass. The join puts its writes to answered_ and unexpected_
    // before the callers' reads, so those need no lock.
    returned_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool DialogDriver::Answered() {
    Finish();
    return answered_;
}

std::vector<std::wstring> DialogDriver::Unexpected() {
    Finish();
    return unexpected_;
}

void DialogDriver::Run() {
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    HWND dialog = nullptr;
    while (!returned_) {
        const std::vector<HWND> windows = VisibleWindowsOf(testThread_);
        if (std::chrono::steady_clock::now() > giveUp) {
            // Past the limit this repeats every 200 ms for all visible windows, dialogs or not,
            // until the flag is set.
            for (HWND window : windows) {
                Press(window, IDCANCEL);
                ::PostMessageW(window, WM_CLOSE, 0, 0);
            }
            std::this_thread::sleep_for(200ms);
            continue;
        }
        for (HWND window : windows) {
            if (!IsDialog(window) || window == dialog)
                continue;
            if (!dialog && isTheDialog_(window)) {
                dialog = window;
                answer_(dialog);
                answered_ = true;
                break;
            }
            if (!dialog)
                continue;
            std::wstring texts = TextOf(window);
            for (HWND text : ChildrenOfClass(window, L"Static"))
                texts += L" " + TextOf(text);
            // A box can stay visible over several passes of 10 ms; its text is kept once.
            if (std::find(unexpected_.begin(), unexpected_.end(), texts) == unexpected_.end())
                unexpected_.push_back(texts);
            // A Yes/No box has no Cancel button, so No is pressed as well.
            Press(window, IDCANCEL);
            Press(window, IDNO);
        }
        std::this_thread::sleep_for(10ms);
    }
}

std::function<bool(HWND)> Titled(const std::wstring &title) {
    return [title](HWND window) { return TextOf(window) == title; };
}

std::wstring TextOf(HWND window) {
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXT counts the terminator in the size but not in its result: for "Save", 5 characters
    // are offered, 4 copied and the text cut to 4.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied =
        ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
    return text;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t *windowClass) {
    struct Search {
        std::wstring Class;
        std::vector<HWND> Found;
    } search{windowClass, {}};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) {
            auto *s = reinterpret_cast<Search *>(data);
            if (ClassOf(child) == s->Class)
                s->Found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND VisibleEdit(HWND dialog) {
    std::vector<HWND> visible;
    for (HWND edit : ChildrenOfClass(dialog, L"Edit"))
        if (::IsWindowVisible(edit))
            visible.push_back(edit);
    // No visible edit, or more than one, gives null rather than a guess.
    return visible.size() == 1 ? visible.front() : nullptr;
}

// Posted, not sent: a click may open a further modal box, and a sent message could hold the driver
// until that box closed, with nobody left to cancel it.
void Press(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void Type(HWND control, const std::wstring &text) {
    ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring WideOf(const std::string &text) {
    return platform::Wide(text);
}

std::string BackslashPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
