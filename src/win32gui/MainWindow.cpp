// SPDX-License-Identifier: MIT
#include "win32gui/MainWindow.h"

#include <string>
#include <vector>

#include "platform/Error.h"
#include "win32gui/GuardedMessage.h"

#include "win32gui/ScreenMetrics.h"
#include "win32gui/ShownText.h"

namespace {

constexpr const wchar_t *ClassName = L"PennarocMainWindow";
// The children's ids stay below 1000, where MenuCommands starts numbering its commands.
constexpr int LabelId = 101;
constexpr int ComboId = 102;
constexpr int ListId = 103;
constexpr int StatusId = 104;
constexpr int FilterBarId = 105;
// The drop-down's list shows this many entries before it scrolls.
constexpr int ComboListEntries = 12;

// The static runs the registration on the first call and keeps its result, so a second MainWindow
// does not register the same class name again, which would fail.
void RegisterClassOnce() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = DefWindowProcW; // the window's own, from its creation on
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
        windowClass.hIconSm = windowClass.hIcon;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Frame1: the dark ground behind the label and the drop-down.
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNSHADOW);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw platform::Failure(static_cast<int>(GetLastError()),
                                "The main window's class could not be registered");
}

// A class name too long for the buffer is cut off and still cannot equal the short name compared
// here; a failed call leaves the buffer empty, which does not match either.
bool IsEditBox(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpiW(name, L"Edit") == 0;
}

// Keys an edit box uses itself, though the menus have them as shortcuts.
bool IsEditingKey(const MSG &message) {
    if (message.message != WM_KEYDOWN)
        return false;
    // GetKeyState tells how Control stood when this message was taken from the queue, not how it
    // stands by now.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    return message.wParam == VK_DELETE || (control && message.wParam == 'A');
}

// Made without a size, because ApplyLayout places the control later. For a child window the menu
// argument carries its id.
HWND Child(const wchar_t *className, DWORD style, HWND parent, int id) {
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

// Builds in stages. Until GWLP_USERDATA is set near the end, Procedure passes messages on to
// DefWindowProcW, so OnMessage cannot meet a control that is still null. ApplyFonts needs the
// list, filter bar and status bar, and therefore follows them.
MainWindow::MainWindow(frmMain &form) : form_(form) {
    RegisterClassOnce();
    window_ = CreateWindowExW(0, ClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_)
        throw platform::Failure(static_cast<int>(GetLastError()),
                                "The main window could not be made");
    // The scale needs the window first, as the DPI is that of the screen it was created on; the
    // controls made below are handed this scale.
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::Procedure));
    scale_ = PixelScale(WindowDpi(window_));

    label_ = Child(L"STATIC", SS_LEFT | SS_NOPREFIX, window_, LabelId);
    SetWindowTextW(label_, ShownText(form_.Label1.Caption).c_str());
    combo_ = Child(WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, window_, ComboId);
    list_ = std::make_unique<DocumentListView>(form_, window_, ListId, scale_);
    filterBar_ = std::make_unique<FilterBarWindow>(form_, window_, FilterBarId, scale_,
                                                   [this] { FormResized(); });
    status_ = std::make_unique<StatusPanels>(form_, window_, StatusId, scale_);
    commands_ = std::make_unique<MenuCommands>(form_);
    commands_->AttachTo(window_);
    ApplyFonts();

    // Only now does the window answer its messages itself: its controls all exist.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    form_.Form.AddObserver(this);
    form_.Combo1.AddObserver(this);
    // Brings the title, the entries with their selection and the enabled state over from the
    // models as they stand now.
    OnCaptionChanged();
    OnEntriesChanged();
    OnEnabledChanged();

    SetWindowPos(window_, nullptr, 0, 0, scale_.ToPixels(FirstFrameWidth),
                 scale_.ToPixels(FirstFrameHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called outright, because SetWindowPos sends no WM_SIZE if the window already had that size,
    // and the controls would then remain unplaced.
    FormResized();
}

// The observers go first, so that no model calls into an object being taken down. Clearing
// GWLP_USERDATA before DestroyWindow keeps WM_DESTROY away from OnMessage, so this route posts no
// quit message. After Close the window is already gone and only the fonts are left to delete.
MainWindow::~MainWindow() {
    form_.Combo1.RemoveObserver(this);
    form_.Form.RemoveObserver(this);
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    DeleteObject(font_);
    DeleteObject(boldFont_);
}

// Makes the fonts for the current scale, so scale_ must be set beforehand. It also writes the
// heights of the drop-down, filter bar and status bar into the form's models, which makes a new
// layout necessary afterwards: the constructor calls FormResized, DpiChanged resizes the window.
void MainWindow::ApplyFonts() {
    HFONT font = MessageFont(scale_.Dpi(), false);
    HFONT boldFont = MessageFont(scale_.Dpi(), true);
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont), TRUE);
    for (HWND control : {combo_, list_->Handle(), status_->Handle()})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    DeleteObject(font_);
    DeleteObject(boldFont_);
    font_ = font;
    boldFont_ = boldFont;
    // The heights the controls chose for the font, for the form's layout.
    form_.Combo1.Height = scale_.FromPixels(
        static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6));
    form_.FilterBar1.Height = scale_.FromPixels(filterBar_->SetFont(font));
    status_->Resize();
    form_.StatusBar1.Height = scale_.FromPixels(status_->Height());
}

void MainWindow::Show(int how) {
    ShowWindow(window_, how);
    UpdateWindow(window_);
}

// The object is null before the constructor has finished its controls and again once the
// destructor has begun; the default procedure answers in both cases.
LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<MainWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return HandleGuarded(*self->form_.ports.Dialogs,
                         [&] { return self->OnMessage(message, wParam, lParam); });
}

// A case that returns has dealt with the message; one that breaks leaves it to DefWindowProcW at
// the end.
LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(wParam, lParam);
        return 0;
    case WM_NOTIFY: {
        const auto &header = *reinterpret_cast<const NMHDR *>(lParam);
        if (header.hwndFrom == list_->Handle())
            return list_->Notify(header);
        break;
    }
    case WM_SIZE:
        FormResized();
        return 0;
    case WM_SETCURSOR:
        // Children pass WM_SETCURSOR to their parent before setting their own cursor, and TRUE
        // stops them, so the wait cursor shows over the controls as well.
        if (form_.ports.Pointer->Current() == platform::Pointer::Hourglass) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == label_) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // The label is light text on the same dark colour as the window class's background.
            // The brush returned belongs to the system and must not be deleted.
            SetTextColor(dc, GetSysColor(COLOR_WINDOW));
            SetBkColor(dc, GetSysColor(COLOR_BTNSHADOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNSHADOW));
        }
        break;
    case WM_SETFOCUS:
        // The frame has no use for the keyboard itself, so focus that lands on it moves on to the
        // document list.
        SetFocus(list_->Handle());
        return 0;
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends without a close and without the rest of the program's loop: what
        // the run switched is given back and the window's place kept now. (A search still on
        // the stack is only stopped: its records cannot go from under it.)
        if (wParam && !closedAs_ && form_.Form_QueryUnload()) {
            form_.Form_Unload();
            closedAs_ = Current();
            WriteRememberedWindow(*form_.ports.Registry, *closedAs_);
        }
        return 0;
    case WM_DESTROY:
        // Ends the message loop. Reached through Close, whose DestroyWindow sends WM_DESTROY while
        // the object is still attached.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// A menu choice and an accelerator both come with a null lParam and the command id in the low
// word; a control's notification carries the control's handle.
void MainWindow::Command(WPARAM wParam, LPARAM lParam) {
    const auto control = reinterpret_cast<HWND>(lParam);
    if (control == nullptr) {
        commands_->Run(LOWORD(wParam));
        return;
    }
    // CBN_SELCHANGE comes from the user's choice and not from CB_SETCURSEL, so the selection set
    // in OnSelectionChanged does not come back here as a new choice.
    if (control == combo_ && HIWORD(wParam) == CBN_SELCHANGE) {
        const auto index = static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
        form_.Combo1.SetListIndex(index);
    }
}

// The form may refuse, and then nothing has changed. Current has to run before DestroyWindow,
// since it reads the frame and the column widths from live windows; Remembered hands out that copy
// later.
void MainWindow::Close() {
    if (!form_.Form_QueryUnload())
        return;
    form_.Form_Unload();
    closedAs_ = Current();
    DestroyWindow(window_);
}

// Accelerators come before the dialog keys such as Tab. A Delete or Control+A typed in an edit box
// skips the accelerators, so it changes the text there instead of running a menu command. True
// means the message has been dealt with and must not be dispatched again.
bool MainWindow::PreTranslate(MSG &message) {
    if (!IsWindow(window_))
        return false;
    HWND focus = GetFocus();
    const bool editing = focus && IsEditBox(focus) && IsEditingKey(message);
    if (!editing && commands_->Accelerators() &&
        TranslateAcceleratorW(window_, commands_->Accelerators(), &message))
        return true;
    return IsDialogMessageW(window_, &message) != FALSE;
}

// The column widths are read under the old scale and set under the new one, so they must be
// fetched before scale_ changes. A length of 1500 twips is 100 pixels at 96 DPI and 150 at 144.
void MainWindow::DpiChanged(int dpi, const RECT &suggested) {
    const std::vector<int> widths = list_->ColumnWidths();
    scale_ = PixelScale(dpi);
    ApplyFonts();
    list_->SetColumnWidths(widths);
    // Taking the rectangle the system suggests keeps the window on the screen it was moved to; the
    // change of size brings WM_SIZE, which lays the controls out again.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Carries the window's size into the form's model, lets the form respond, then moves the controls
// to what the models say. While minimised the last sizes stay in the model, because an icon's
// client area would squeeze the layout to nothing; the form's entry still runs and can see the
// flag.
void MainWindow::FormResized() {
    controls::FormModel &model = form_.Form;
    model.Minimised = IsIconic(window_) != FALSE;
    if (!model.Minimised) {
        RECT outer{};
        GetWindowRect(window_, &outer);
        RECT inner{};
        GetClientRect(window_, &inner);
        model.Left = scale_.FromPixels(outer.left);
        model.Top = scale_.FromPixels(outer.top);
        model.Width = scale_.FromPixels(outer.right - outer.left);
        model.Height = scale_.FromPixels(outer.bottom - outer.top);
        model.ScaleWidth = scale_.FromPixels(inner.right);
        model.ScaleHeight = scale_.FromPixels(inner.bottom);
    }
    form_.Form_Resize();
    if (!model.Minimised)
        ApplyLayout();
}

// The height comes in pixels, unlike the other measures, because the drop-down needs more than its
// model holds. Offset and position are added in twips before the conversion, so they are rounded
// once.
void MainWindow::ApplyLayout() {
    auto place = [this](HWND control, const controls::Control &model, int left, int top,
                        int height) {
        MoveWindow(control, scale_.ToPixels(left + model.Left), scale_.ToPixels(top + model.Top),
                   scale_.ToPixels(model.Width), height, TRUE);
    };
    place(label_, form_.Label1, 0, 0, scale_.ToPixels(form_.Label1.Height));
    // A drop-down's window height includes its opened list. A closed box of 26 pixels with entries
    // of 18 gets 26 + 12 * 18 = 242.
    const auto entryHeight = static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0));
    place(combo_, form_.Combo1, 0, 0,
          scale_.ToPixels(form_.Combo1.Height) + entryHeight * ComboListEntries);
    // No window is made for this box. The filter bar and the list are placed relative to it, so
    // its corner is added to theirs.
    const controls::Control &box = form_.PBoxRight;
    place(filterBar_->Handle(), form_.FilterBar1, box.Left, box.Top,
          scale_.ToPixels(form_.FilterBar1.Height));
    place(list_->Handle(), form_.ListViewFiles, box.Left, box.Top,
          scale_.ToPixels(form_.ListViewFiles.Height));
    status_->Resize();
}

TwipsRect MainWindow::ToTwips(const RECT &pixels) const {
    return {scale_.FromPixels(pixels.left), scale_.FromPixels(pixels.top),
            scale_.FromPixels(pixels.right - pixels.left),
            scale_.FromPixels(pixels.bottom - pixels.top)};
}

// The right and bottom edges come from the converted width and height, not from converted edges,
// so rounding cannot make the size depend on the position.
RECT MainWindow::ToPixels(const TwipsRect &twips) const {
    const int left = scale_.ToPixels(twips.Left);
    const int top = scale_.ToPixels(twips.Top);
    return {left, top, left + scale_.ToPixels(twips.Width), top + scale_.ToPixels(twips.Height)};
}

// Gathers the work areas in twips, the index of the screen with the pointer and the form's own
// column widths, and leaves the choice of place to PlaceWindow. The index is 0 if no area matches
// the pointer's monitor.
void MainWindow::Restore(const RememberedWindow &remembered) {
    POINT pointer{};
    GetCursorPos(&pointer);
    HMONITOR pointerMonitor = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    std::vector<TwipsRect> areas;
    std::size_t pointerScreen = 0;
    for (const MonitorArea &area : MonitorAreas()) {
        // The size before the push is the index this area is about to get.
        if (area.Monitor == pointerMonitor)
            pointerScreen = areas.size();
        areas.push_back(ToTwips(area.Work));
    }
    std::vector<int> firstWidths;
    for (const controls::ColumnHeader &column : form_.ListViewFiles.ColumnHeaders())
        firstWidths.push_back(column.Width);
    const WindowPlacement placement = PlaceWindow(remembered, areas, pointerScreen, firstWidths);
    list_->SetColumnWidths(placement.ColumnWidths);
    const RECT frame = ToPixels(placement.Frame);
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    form_.SaveDialog.LastFolder = remembered.SaveFolder;
    form_.LastSearchFolder = remembered.SearchFolder;
}

// After a close the window can no longer be asked, so the copy taken then is the answer.
RememberedWindow MainWindow::Remembered() const {
    return closedAs_ ? *closedAs_ : Current();
}

RememberedWindow MainWindow::Current() const {
    RememberedWindow remembered;
    // A maximised or minimised window keeps the frame it comes back to; that frame is given
    // in work-area coordinates, which differ from the screen's by a task bar at the top or left.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_, &placement);
    RECT frame = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // With a task bar of 40 pixels at the top, the work area starts at 40 and the monitor at 0, so
    // a frame top of 100 becomes 140 on the screen. If the monitor cannot be read, the frame stays
    // unshifted.
    if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor))
        OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left,
                   monitor.rcWork.top - monitor.rcMonitor.top);
    remembered.Frame = ToTwips(frame);
    remembered.ColumnWidths = list_->ColumnWidths();
    remembered.SaveFolder = form_.SaveDialog.LastFolder;
    remembered.SearchFolder = form_.LastSearchFolder;
    return remembered;
}

void MainWindow::OnCaptionChanged() {
    SetWindowTextW(window_, ShownText(form_.Form.Caption()).c_str());
}

// A name other than the pop-up's is ignored. The position is in screen coordinates and read as
// signed values, since a screen left of the primary one has negative ones: -200 would otherwise
// become 65336.
void MainWindow::OnPopupMenu(const std::string &menuName) {
    if (menuName != form_.PopupMenu().Item->Name())
        return;
    // Where the click that asked for it happened.
    const DWORD at = GetMessagePos();
    // The command comes as WM_COMMAND once the menu has closed, after this entry has returned.
    TrackPopupMenuEx(commands_->Popup(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, GET_X_LPARAM(at),
                     GET_Y_LPARAM(at), window_, nullptr);
}

void MainWindow::OnCloseRequested() {
    // Posted: the request comes from inside an entry, which returns first.
    PostMessageW(window_, WM_CLOSE, 0, 0);
}

// Clearing the box also drops its selection, so that is set again at the end. The box has no
// CBS_SORT and appends in the model's order, which lets Command and OnSelectionChanged use the
// same index on both sides.
void MainWindow::OnEntriesChanged() {
    SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    for (int index = 0; index < form_.Combo1.ListCount(); ++index) {
        const std::wstring entry = ShownText(form_.Combo1.List(index));
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    OnSelectionChanged();
}

// An index of -1 clears the selection.
void MainWindow::OnSelectionChanged() {
    SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(form_.Combo1.ListIndex()), 0);
}

void MainWindow::OnEnabledChanged() {
    EnableWindow(combo_, form_.Combo1.Enabled());
}
