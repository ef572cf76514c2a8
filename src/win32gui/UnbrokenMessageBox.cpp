// SPDX-License-Identifier: MIT
#include "win32gui/UnbrokenMessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// The identifier of the box's text control.
constexpr int TextId = 0xFFFF;

struct Fitting {
    HHOOK Hook = nullptr;
    HWND Box = nullptr;
    WNDPROC BoxProc = nullptr;
};
thread_local Fitting *fitting = nullptr;

// A rectangle in plain ints, which RECT's LONG members are not for std::min and std::max.
struct Box {
    int Left, Top, Right, Bottom;
    explicit Box(const RECT &r) : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

Box RectInBox(HWND box, HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT *>(&rect), 2);
    return Box(rect);
}

std::vector<HWND> ChildrenOf(HWND box) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

constexpr UINT TextFormat = DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX;

// The width of the widest line and the height of the text when it is width pixels wide.
struct TextExtent {
    int Widest = 0;
    int Height = 0;
};
TextExtent MeasureText(HWND control, int width) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
    HDC dc = ::GetDC(control);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT unwrapped{0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &unwrapped,
                TextFormat | DT_CALCRECT);
    RECT wrapped{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped,
                TextFormat | DT_WORDBREAK | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return {unwrapped.right, wrapped.bottom};
}

// Widens the text to its widest line within the work area, moves the buttons (as the box
// aligned them) and what lies below the text, and keeps the box's centre where it was.
void Widen(HWND box) {
    const HWND text = ::GetDlgItem(box, TextId);
    if (!text)
        return;
    RECT clientRect, frameRect;
    ::GetClientRect(box, &clientRect);
    ::GetWindowRect(box, &frameRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    const Box client(clientRect), frame(frameRect), work(monitor.rcWork);
    const Box textRect = RectInBox(box, text);

    const int widest = MeasureText(text, textRect.Width()).Widest;
    const int newWidth = std::min(widest, textRect.Width() + work.Width() - frame.Width());
    if (newWidth <= textRect.Width())
        return;
    const int grow = newWidth - textRect.Width();
    const int newTextHeight = MeasureText(text, newWidth).Height;

    // What lies below the text (the buttons) moves with it; the rest (the icon) stays.
    std::vector<HWND> below;
    int bandLeft = client.Right, bandRight = 0, besideBottom = 0;
    for (HWND child : ChildrenOf(box)) {
        if (child == text)
            continue;
        const Box rect = RectInBox(box, child);
        if (rect.Top >= textRect.Bottom) {
            below.push_back(child);
            bandLeft = std::min(bandLeft, rect.Left);
            bandRight = std::max(bandRight, rect.Right);
        } else {
            besideBottom = std::max(besideBottom, rect.Bottom);
        }
    }
    const int drop = std::max(besideBottom, textRect.Top + newTextHeight) -
                     std::max(besideBottom, textRect.Bottom);
    // The buttons keep their share of the free space on either side: centred ones stay
    // centred, right-aligned ones right-aligned.
    const int freeLeft = std::max(0, bandLeft), freeRight = std::max(0, client.Right - bandRight);
    const int shift = freeLeft + freeRight > 0 ? grow * freeLeft / (freeLeft + freeRight) : 0;

    ::SetWindowPos(text, nullptr, 0, 0, newWidth, newTextHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child : below) {
        const Box rect = RectInBox(box, child);
        ::SetWindowPos(child, nullptr, rect.Left + shift, rect.Top + drop, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int width = frame.Width() + grow, height = frame.Height() + drop;
    const int left =
        std::clamp(frame.Left - grow / 2, work.Left, std::max(work.Left, work.Right - width));
    const int top =
        std::clamp(frame.Top - drop / 2, work.Top, std::max(work.Top, work.Bottom - height));
    ::SetWindowPos(box, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box lays itself out as it initialises, so it is widened right after that, before it
// shows: its window procedure is taken over for that one message.
LRESULT CALLBACK WidenAfterInit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC boxProc = fitting->BoxProc;
    if (message != WM_INITDIALOG)
        return ::CallWindowProcW(boxProc, window, message, wParam, lParam);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProc));
    const LRESULT result = ::CallWindowProcW(boxProc, window, message, wParam, lParam);
    Widen(window);
    return result;
}

LRESULT CALLBACK CatchTheBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && fitting && !fitting->Box) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t name[8] = {};
        ::GetClassNameW(window, name, 8);
        if (std::wstring(name) == L"#32770") {
            fitting->Box = window;
            fitting->BoxProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WidenAfterInit)));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int UnbrokenMessageBox(HWND owner, const std::wstring &text, const std::wstring &title,
                       UINT style) {
    Fitting here;
    Fitting *const outer = fitting;
    here.Hook = ::SetWindowsHookExW(WH_CBT, CatchTheBox, nullptr, ::GetCurrentThreadId());
    fitting = &here;
    const int answer = ::MessageBoxW(owner, text.c_str(), title.c_str(), style);
    fitting = outer;
    if (here.Hook)
        ::UnhookWindowsHookEx(here.Hook);
    return answer;
}
