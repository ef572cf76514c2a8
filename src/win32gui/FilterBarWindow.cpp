// SPDX-License-Identifier: MIT
#include "win32gui/FilterBarWindow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Error.h"
#include "win32gui/GuardedMessage.h"
#include "win32gui/ShownText.h"

namespace {

// Runs a child window with a text box, a choice and a number of days, and turns each edit into one
// complete set of criteria for the form. Edits arrive as WM_COMMAND in Procedure, go through
// OnMessage to CriteriaChanged, and are read back from the controls there; no copy of the criteria
// is kept. In the other direction the model's visibility reaches OnVisibleChanged, which shows or
// hides the bar and has the owner lay itself out. Arrange places the controls whenever the size or
// the font changes.
constexpr const wchar_t *ClassName = L"PennarocFilterBar";
// Limits the spin box's range and, in DaysOf, a number typed by hand.
constexpr int MostDays = 36500;
// In pixels at 96 dots per inch.
constexpr int Margin = 4;
constexpr int Gap = 6;
constexpr int ChoiceWidth = 110;
// Includes the spin box, which sits inside the right end of the days box.
constexpr int DaysWidth = 64;
constexpr int LeastWordsWidth = 80;

// The controls get no identifier, so WM_COMMAND tells them apart by handle. Their size is zero
// until Arrange runs.
HWND Control(const wchar_t *className, const wchar_t *text, DWORD style, DWORD extended,
             HWND parent) {
    return CreateWindowExW(extended, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::wstring TextOf(HWND control) {
    // The extra unit is for the terminator. The reported length may exceed the real one, so the
    // text is then cut to the number of characters actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Empty text gives 0. The limit is checked after each digit, so a long number cannot overflow:
// "99999" passes 9999 and then returns 36500.
int DaysOf(const std::wstring &text) {
    long long days = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            continue; // the spin box's own separators
        days = days * 10 + (c - L'0');
        if (days > MostDays)
            return MostDays;
    }
    return static_cast<int>(days);
}

} // namespace

FilterBarWindow::FilterBarWindow(frmMain &form, HWND parent, int id, const PixelScale &scale,
                                 std::function<void()> visibleChanged)
    : form_(form), scale_(scale), visibleChanged_(std::move(visibleChanged)) {
    // Registered once per process, since a second registration of the same name would fail. The
    // class starts with DefWindowProcW; the bar's own procedure is put in only when its controls
    // exist.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw platform::Failure(static_cast<int>(GetLastError()),
                                "The filter bar's class could not be registered");
    // A control parent: Tab moves through its controls as through the window's own.
    bar_ = CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0,
                           0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
    wordsLabel_ = Control(L"STATIC", L"Fi&lter:", SS_LEFT | SS_CENTERIMAGE, 0, bar_);
    words_ = Control(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, bar_);
    SendMessageW(words_, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(L"holder, file name, browser name or path"));
    reservation_ = Control(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0, bar_);
    // The order matters: CriteriaChanged casts the selected index straight to ReservationChoice.
    for (const wchar_t *choice : {L"all", L"checked out", L"available"})
        SendMessageW(reservation_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
    SendMessageW(reservation_, CB_SETCURSEL, 0, 0);
    daysLabel_ =
        Control(L"STATIC", L"checked out for more than", SS_LEFT | SS_CENTERIMAGE, 0, bar_);
    days_ = Control(L"EDIT", L"0", ES_NUMBER | WS_TABSTOP, WS_EX_CLIENTEDGE, bar_);
    daysSpin_ =
        Control(UPDOWN_CLASSW, L"",
                UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, bar_);
    // The buddy is set before the range and position, so that the position is written into the
    // days box.
    SendMessageW(daysSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(days_), 0);
    SendMessageW(daysSpin_, UDM_SETRANGE32, 0, MostDays);
    SendMessageW(daysSpin_, UDM_SETPOS32, 0, 0);
    daysUnit_ = Control(L"STATIC", L"days (0: any)", SS_LEFT | SS_CENTERIMAGE, 0, bar_);
    // The pointer goes in before the procedure that reads it.
    SetWindowLongPtrW(bar_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FilterBarWindow::Procedure));
    building_ = false;
    form_.FilterBar1.AddObserver(this);
    // Done directly and not through OnVisibleChanged, so construction neither calls the owner's
    // layout nor moves the focus.
    ShowWindow(bar_, form_.FilterBar1.Visible() ? SW_SHOW : SW_HIDE);
}

FilterBarWindow::~FilterBarWindow() {
    form_.FilterBar1.RemoveObserver(this);
    // The parent may have destroyed the bar already. If it still exists, clearing the pointer
    // sends its later messages to the default handling instead of a dead object.
    if (IsWindow(bar_))
        SetWindowLongPtrW(bar_, GWLP_USERDATA, 0);
}

// The font is borrowed and kept for measuring, so it must stay valid while the bar uses it. At 96
// dots per inch, a text height of 16 gives 16 + 8 (120 twips) + 2 * 4 = 32 pixels.
int FilterBarWindow::SetFont(HFONT font) {
    font_ = font;
    for (HWND control : {wordsLabel_, words_, reservation_, daysLabel_, days_, daysUnit_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    HDC dc = GetDC(bar_);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(bar_, dc);
    Arrange();
    // An edit box's text with its borders, and the bar's margins around it.
    return metrics.tmHeight + scale_.ToPixels(120) + 2 * MulDiv(Margin, scale_.Dpi(), 96);
}

LRESULT CALLBACK FilterBarWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    auto *self = reinterpret_cast<FilterBarWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return HandleGuarded(*self->form_.ports.Dialogs,
                         [&] { return self->OnMessage(message, wParam, lParam); });
}

LRESULT FilterBarWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Arrange();
        return 0;
    case WM_COMMAND: {
        const auto control = reinterpret_cast<HWND>(lParam);
        const UINT code = HIWORD(wParam);
        // The spin box needs no case of its own: it writes its number into the days box, which
        // then reports EN_CHANGE.
        if (!building_ && (((control == words_ || control == days_) && code == EN_CHANGE) ||
                           (control == reservation_ && code == CBN_SELCHANGE)))
            CriteriaChanged();
        return 0;
    }
    default:
        return DefWindowProcW(bar_, message, wParam, lParam);
    }
}

// Measures with the bar's font, or the default GUI font before SetFont. The ampersand of a label's
// access key is counted too, so such a label comes out slightly wide.
int FilterBarWindow::TextWidth(HWND control) const {
    const std::wstring text = TextOf(control);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

void FilterBarWindow::Arrange() {
    RECT client{};
    GetClientRect(bar_, &client);
    const auto px = [this](int pixelsAt96) { return MulDiv(pixelsAt96, scale_.Dpi(), 96); };
    const int top = px(Margin);
    const int height = client.bottom - 2 * px(Margin);
    // The bar has no height until its owner sizes it, and then there is nothing to lay out.
    if (height <= 0)
        return;
    const int wordsLabel = TextWidth(wordsLabel_);
    const int daysLabel = TextWidth(daysLabel_);
    const int daysUnit = TextWidth(daysUnit_);
    // Everything but the words box, with one gap after each of the six placed controls. At 96 dots
    // per inch, with labels of 40, 130 and 70 pixels, that is 458; a bar 900 wide leaves 442 for
    // the words. A narrow bar still gives them 80, and the last controls then run past its edge.
    const int fixed = wordsLabel + px(ChoiceWidth) + daysLabel + px(DaysWidth) + daysUnit +
                      6 * px(Gap) + 2 * px(Margin);
    const int wordsWidth = std::max<int>(px(LeastWordsWidth), client.right - fixed);
    int left = px(Margin);
    auto place = [&](HWND control, int width, int controlHeight) {
        MoveWindow(control, left, top, width, controlHeight, TRUE);
        left += width + px(Gap);
    };
    place(wordsLabel_, wordsLabel, height);
    place(words_, wordsWidth, height);
    // A combo box's height includes its dropped list, so it gets more than the row.
    place(reservation_, px(ChoiceWidth), height * 8);
    place(daysLabel_, daysLabel, height);
    place(days_, px(DaysWidth), height);
    // Moving the days box restored its full width. Setting the buddy again makes the spin box
    // align itself to the new place and narrow the box to make room.
    SendMessageW(daysSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(days_), 0);
    place(daysUnit_, daysUnit, height);
}

void FilterBarWindow::CriteriaChanged() {
    ListFilter criteria;
    criteria.Words = TypedText(TextOf(words_));
    const auto choice = SendMessageW(reservation_, CB_GETCURSEL, 0, 0);
    // No selection gives -1, which is taken as the first choice.
    criteria.Reservation = static_cast<ReservationChoice>(choice < 0 ? 0 : choice);
    criteria.MoreThanDays = DaysOf(TextOf(days_));
    form_.FilterBar_Change(criteria);
}

void FilterBarWindow::OnVisibleChanged() {
    const bool shown = form_.FilterBar1.Visible();
    ShowWindow(bar_, shown ? SW_SHOW : SW_HIDE);
    // The owner makes room for the bar before the focus goes to the words box.
    visibleChanged_();
    if (shown)
        SetFocus(words_);
}
