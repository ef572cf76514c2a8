// SPDX-License-Identifier: MIT
#include "win32gui/InputBox.h"

#include <algorithm>
#include <vector>

#include "platform/Error.h"

namespace {

// A dialog template in memory: the DLGTEMPLATE, then each item on a DWORD boundary. The items
// are placed when the box knows its font (LayOut).
class DialogTemplate {
  public:
    // Writes the words in the exact order the dialog manager reads them: style, extended style,
    // item count, rectangle, menu, class, title, then the font that DS_SETFONT announces. The
    // items count must equal the number of Item calls that follow, since the reader relies on it
    // to know where the template ends.
    DialogTemplate(DWORD style, const std::wstring &title, WORD items) {
        DWord(style);
        DWord(0);
        Word(items);
        // Zeros will do here, as in Item: LayOut sizes the box and moves each control before the
        // box is shown.
        Words(4, 0); // x, y, cx, cy
        Words(2, 0); // no menu, the dialog class
        Text(title);
        Word(8); // with DS_SETFONT: the point size and face
        Text(L"MS Shell Dlg");
    }

    // classAtom: 0x80 button, 0x81 edit, 0x82 static.
    void Item(DWORD style, DWORD exStyle, WORD id, WORD classAtom, const wchar_t *text) {
        // An item must start on a DWORD boundary, so an odd count of words gets one more. After 27
        // words a zero is added and the item starts at word 28; after 28 nothing is added.
        if (words_.size() % 2)
            Word(0);
        DWord(style | WS_CHILD | WS_VISIBLE);
        DWord(exStyle);
        Words(4, 0);
        Word(id);
        // 0xFFFF says that the next word is a class atom and not the first letter of a class name.
        Word(0xFFFF);
        Word(classAtom);
        Text(text);
        Word(0); // no creation data
    }

    // Points into the vector, so it holds only while this object lives and until the next Item,
    // which may move the words.
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(words_.data()); }

  private:
    void Word(WORD word) { words_.push_back(word); }
    void Words(int count, WORD word) { words_.insert(words_.end(), count, word); }
    void DWord(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const std::wstring &text) {
        words_.insert(words_.end(), text.begin(), text.end());
        Word(0);
    }

    std::vector<WORD> words_;
};

// Shared by ShowInputBox, on whose stack it lives, and InputBoxProc, which finds it through
// DWLP_USER. The strings are references, which is enough because the modal call returns before
// they can go.
struct BoxState {
    const std::wstring &Prompt;
    const std::wstring &Proposal;
    POINT At; // pixels
    HFONT Font = nullptr;
    std::wstring Entered;
};

// The fonts the platform's own boxes use; nullptr where the platform does not say.
HFONT CreateSystemFont(bool caption) {
    // The caller owns the font returned and has to delete it.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return nullptr;
    return ::CreateFontIndirectW(caption ? &metrics.lfCaptionFont : &metrics.lfMessageFont);
}

// Measures without drawing. A width counts only with DT_WORDBREAK; otherwise the bounds grow to
// the longest line. DT_NOPREFIX counts an ampersand as a character, in step with the prompt's
// SS_NOPREFIX.
SIZE TextSize(HDC dc, const std::wstring &text, UINT format, int width = 0) {
    RECT bounds{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
                format | DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    return {bounds.right, bounds.bottom};
}

// Measured in the caption's font, not the message font. Where no such font can be made, the device
// context keeps its own and nothing needs to be selected back or deleted.
int TitleWidth(HWND box) {
    const int length = ::GetWindowTextLengthW(box);
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(box, title.data(), length + 1);
    title.resize(static_cast<std::size_t>(length));
    HDC dc = ::GetDC(box);
    HFONT font = CreateSystemFont(true);
    const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    const int width = TextSize(dc, title, DT_SINGLELINE).cx;
    if (font) {
        ::SelectObject(dc, old);
        ::DeleteObject(font);
    }
    ::ReleaseDC(box, dc);
    // The caption's icon room, its close button and the space between them.
    return width + 4 * ::GetSystemMetrics(SM_CXSIZE);
}

// The prompt at the top left with OK and Cancel to its right, the edit across the bottom: as
// wide as the prompt's longest line, the proposal and some more, and the title need, but no
// wider than the work area of the screen at the box's place, where the prompt then wraps.
void LayOut(HWND box, const BoxState &state) {
    // MapDialogRect scales left and right by the dialog font's width and top and bottom by its
    // height, so each value sits in the field of its direction. With base units of 8 by 16 pixels
    // this gives a margin of 14, a gap of 8 and buttons of 100 by 28.
    RECT units{7, 4, 50, 14}; // margin, gap, button width and height in dialog units
    ::MapDialogRect(box, &units);
    const int margin = units.left, gap = units.top, buttonWidth = units.right,
              buttonHeight = units.bottom;

    HDC dc = ::GetDC(box);
    // The first object is kept and selected back before the release, whichever of the two fonts is
    // in use by then.
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
    if (state.Font)
        ::SelectObject(dc, state.Font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    SIZE prompt = TextSize(dc, state.Prompt, 0);
    const int editPadding = 2 * ::GetSystemMetrics(SM_CXEDGE) + 2 * metrics.tmAveCharWidth;
    // Four wide letters beyond the proposal leave room to type before the edit has to scroll.
    const int proposal = TextSize(dc, state.Proposal + L"MMMM", DT_SINGLELINE).cx + editPadding;
    const int editHeight = metrics.tmHeight + 2 * ::GetSystemMetrics(SM_CYEDGE) + 4;

    const DWORD style = static_cast<DWORD>(::GetWindowLongW(box, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(box, GWL_EXSTYLE));
    // Adjusting an empty client rectangle leaves just the borders and caption, so the differences
    // are what the frame adds to the client size.
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromPoint(state.At, MONITOR_DEFAULTTONEAREST), &monitor);
    const int workLeft = monitor.rcWork.left, workTop = monitor.rcWork.top,
              workRight = monitor.rcWork.right, workBottom = monitor.rcWork.bottom;
    const int widest = std::max(0, workRight - workLeft - frameWidth);

    const int promptWidth = prompt.cx;
    // These are client widths, hence the title's need is reduced by the frame. With the sizes
    // above, a prompt of 300 pixels asks for 28 + 300 + 8 + 100 = 436.
    int width = std::max({2 * margin + promptWidth + gap + buttonWidth, 2 * margin + proposal,
                          TitleWidth(box) - frameWidth, 2 * margin + 3 * buttonWidth});
    width = std::min(width, widest);
    // What remains for the prompt beside the buttons. At the full 436 it is 300 again and the
    // prompt stays as measured; if the screen allows only 400 it is 264, and the prompt is
    // measured again, wrapped and taller.
    const int column = std::max(0, width - 2 * margin - gap - buttonWidth);
    if (promptWidth > column)
        prompt = TextSize(dc, state.Prompt, DT_WORDBREAK, column);
    ::SelectObject(dc, old);
    ::ReleaseDC(box, dc);

    const int promptHeight = prompt.cy;
    // The edit starts below the prompt or below both buttons, whichever reaches further down.
    const int top = std::max(promptHeight, 2 * buttonHeight + gap);
    const int height = margin + top + gap + editHeight + margin;
    const int buttonsX = width - margin - buttonWidth;
    ::MoveWindow(::GetDlgItem(box, InputBoxPromptId), margin, margin, column, prompt.cy, FALSE);
    ::MoveWindow(::GetDlgItem(box, IDOK), buttonsX, margin, buttonWidth, buttonHeight, FALSE);
    ::MoveWindow(::GetDlgItem(box, IDCANCEL), buttonsX, margin + buttonHeight + gap, buttonWidth,
                 buttonHeight, FALSE);
    ::MoveWindow(::GetDlgItem(box, InputBoxEditId), margin, margin + top + gap, width - 2 * margin,
                 editHeight, FALSE);

    const int outerWidth = width + frameWidth, outerHeight = height + frameHeight;
    // The right limit is applied first and the left one last, so a box wider than the work area
    // still shows its left edge. With a work area from 0 to 1920 and a box 500 wide, x = 1800
    // becomes 1420.
    const int left =
        std::max(workLeft, std::min(static_cast<int>(state.At.x), workRight - outerWidth));
    const int topEdge =
        std::max(workTop, std::min(static_cast<int>(state.At.y), workBottom - outerHeight));
    ::SetWindowPos(box, nullptr, left, topEdge, outerWidth, outerHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// The state is stored first, since later messages look it up. Font and texts must be in place
// before LayOut, which measures with that font and reads the title from the box.
void Initialise(HWND box, BoxState &state) {
    ::SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
    state.Font = CreateSystemFont(false);
    if (state.Font)
        for (const int id : {InputBoxPromptId, InputBoxEditId, IDOK, IDCANCEL})
            ::SendDlgItemMessageW(box, id, WM_SETFONT, reinterpret_cast<WPARAM>(state.Font), FALSE);
    ::SetDlgItemTextW(box, InputBoxPromptId, state.Prompt.c_str());
    // A limit of 0 lifts the edit's default limit on typed text. The proposal is selected at the
    // end, so that typing replaces it.
    const HWND edit = ::GetDlgItem(box, InputBoxEditId);
    ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    ::SetWindowTextW(edit, state.Proposal.c_str());
    LayOut(box, state);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SetFocus(edit);
}

// The buffer has one place more than the text for the terminating zero, which the resize drops
// again. An empty edit gives an empty string.
std::wstring EditText(HWND edit) {
    const int length = ::GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return text;
}

INT_PTR CALLBACK InputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages that arrive before WM_INITDIALOG, which is why WM_DESTROY tests it.
    auto *state = reinterpret_cast<BoxState *>(::GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        Initialise(box, *reinterpret_cast<BoxState *>(lParam));
        // TRUE would let the dialog manager move the focus to the first tab stop, the OK button.
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Nothing may be thrown through the dialog manager: an edit that cannot be read
            // closes the box as Cancel does.
            try {
                state->Entered = EditText(::GetDlgItem(box, InputBoxEditId));
                ::EndDialog(box, IDOK);
            } catch (...) {
                ::EndDialog(box, IDCANCEL);
            }
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(box, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // The font belongs to the box and goes with it, however the box was closed.
        if (state && state->Font) {
            ::DeleteObject(state->Font);
            state->Font = nullptr;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// An inch has 1440 twips, so 1500 twips at 96 dots per inch are 100 pixels. MulDiv rounds to the
// nearest and keeps the product from overflowing.
POINT TwipsToPixels(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    const POINT at{::MulDiv(x, ::GetDeviceCaps(screen, LOGPIXELSX), 1440),
                   ::MulDiv(y, ::GetDeviceCaps(screen, LOGPIXELSY), 1440)};
    ::ReleaseDC(nullptr, screen);
    return at;
}

} // namespace

std::optional<std::wstring> ShowInputBox(HWND owner, const std::wstring &prompt,
                                         const std::wstring &title, const std::wstring &proposal,
                                         int x, int y) {
    DialogTemplate layout(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, title,
                          4);
    // The order of the items is the Tab order: OK, Cancel, then the edit, which Initialise gives
    // the focus at the start.
    layout.Item(SS_LEFT | SS_NOPREFIX, 0, InputBoxPromptId, 0x82, L"");
    layout.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, IDOK, 0x80, L"OK");
    layout.Item(BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 0x80, L"Cancel");
    layout.Item(ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE, InputBoxEditId, 0x81, L"");

    BoxState state{prompt, proposal, TwipsToPixels(x, y), nullptr, {}};
    const INT_PTR answer =
        ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), layout.Get(), owner, InputBoxProc,
                                  reinterpret_cast<LPARAM>(&state));
    // The dialog call returns -1 when it fails and 0 for an invalid owner; InputBoxProc ends the
    // box with IDOK or IDCANCEL, so neither value can be an answer.
    if (answer == -1 || answer == 0)
        platform::Raise(platform::ErrInternal, "the input box could not be shown");
    if (answer != IDOK)
        return std::nullopt;
    // May be empty: OK on an empty edit differs from Cancel, which gives nullopt.
    return state.Entered;
}
