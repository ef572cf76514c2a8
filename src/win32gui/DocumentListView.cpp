// SPDX-License-Identifier: MIT
#include "win32gui/DocumentListView.h"

#include <string>

#include "win32gui/ShownText.h"

using controls::ListView;

namespace {

// Shows the form's list model, form_.ListViewFiles, in an owner-data list view that stores no rows
// of its own. Notifications come in through Notify, which answers requests for row contents from
// the model and passes selection changes and clicks on to the form. Changes of the model come back
// through the On... callbacks, which refresh the control's row count, selection, sort arrow or
// painting. Since selection travels both ways, applying_ and reading_ each silence one direction
// while the other runs. Control indexes start at 0 and the model's positions at 1, so the code
// converts at each crossing.
constexpr UINT StateImageUnchecked = 1;
constexpr UINT StateImageChecked = 2;

} // namespace

// The control is created with no size, so its owner has to place it. The object registers as
// observer only once the control and its columns exist, because the callbacks use both; calling
// three of them by hand then brings in what the model already holds.
DocumentListView::DocumentListView(frmMain &form, HWND parent, int id, const PixelScale &scale)
    : form_(form), scale_(scale) {
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                LVS_SHOWSELALWAYS,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    const DWORD styles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                         LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP;
    ListView_SetExtendedListViewStyleEx(list_, styles, styles);
    // The check boxes are the rows' own state, asked for like their texts.
    ListView_SetCallbackMask(list_, LVIS_STATEIMAGEMASK);
    const auto &headers = form_.ListViewFiles.ColumnHeaders();
    for (std::size_t column = 0; column < headers.size(); ++column) {
        std::wstring title = ShownText(headers[column].Text);
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        info.pszText = title.data();
        info.cx = scale_.ToPixels(headers[column].Width);
        info.iSubItem = static_cast<int>(column);
        ListView_InsertColumn(list_, static_cast<int>(column), &info);
    }
    form_.ListViewFiles.AddObserver(this);
    OnGridLinesChanged();
    OnSortChanged();
    OnReset();
}

// The form is held by reference and used here, so it must outlive this object.
DocumentListView::~DocumentListView() {
    form_.ListViewFiles.RemoveObserver(this);
}

// Widths come in the order of the model's columns, even after the user has dragged the headers
// into another order.
std::vector<int> DocumentListView::ColumnWidths() const {
    std::vector<int> widths;
    const int columns = static_cast<int>(form_.ListViewFiles.ColumnHeaders().size());
    for (int column = 0; column < columns; ++column)
        widths.push_back(scale_.FromPixels(ListView_GetColumnWidth(list_, column)));
    return widths;
}

// A list shorter than the columns leaves the remaining widths as they are.
void DocumentListView::SetColumnWidths(const std::vector<int> &twips) {
    for (std::size_t column = 0; column < twips.size(); ++column)
        ListView_SetColumnWidth(list_, static_cast<int>(column), scale_.ToPixels(twips[column]));
}

// The sender is not checked, so the caller must pass only this list's notifications: each code
// decides which larger structure the header is read as.
LRESULT DocumentListView::Notify(const NMHDR &header) {
    switch (header.code) {
    case LVN_GETDISPINFOW:
        // The answer is written into the notification itself, hence the cast away from const.
        GetDisplayInfo(*reinterpret_cast<NMLVDISPINFOW *>(const_cast<NMHDR *>(&header)));
        return 0;
    case LVN_ITEMCHANGED: {
        const auto &change = reinterpret_cast<const NMLISTVIEW &>(header);
        // The exclusive or keeps only the bits that changed. Moving just the focus (old 0, new
        // LVIS_FOCUSED) leaves no selected bit and costs no reading of the selection.
        if ((change.uChanged & LVIF_STATE) &&
            ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
            ReadSelection();
        return 0;
    }
    // An owner-data list reports a range selected in one go, as by Shift and click, with this
    // single notification instead of one per row.
    case LVN_ODSTATECHANGED: {
        const auto &change = reinterpret_cast<const NMLVODSTATECHANGE &>(header);
        if ((change.uNewState ^ change.uOldState) & LVIS_SELECTED)
            ReadSelection();
        return 0;
    }
    case LVN_COLUMNCLICK:
        // The control counts columns from 0 and the form from 1: a click on the first header
        // passes 1.
        form_.ListViewFiles_ColumnClick(reinterpret_cast<const NMLISTVIEW &>(header).iSubItem + 1);
        return 0;
    case NM_CLICK:
        Click(MouseButton::Left, reinterpret_cast<const NMITEMACTIVATE &>(header).ptAction);
        return 0;
    case NM_RCLICK:
        Click(MouseButton::Right, reinterpret_cast<const NMITEMACTIVATE &>(header).ptAction);
        return 0;
    default:
        return 0;
    }
}

void DocumentListView::GetDisplayInfo(NMLVDISPINFOW &info) {
    const ListView &list = form_.ListViewFiles;
    LVITEMW &item = info.item;
    // An index outside the shown rows is left unanswered, since the lookup below needs a valid
    // position.
    if (item.iItem < 0 || item.iItem >= list.ShownCount())
        return;
    const controls::ListItem &row = list.ListItems(list.ShownRow(item.iItem + 1));
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0 && item.iSubItem >= 0 &&
        item.iSubItem < ListView::ColumnCount) {
        text_ = ShownText(row.ColumnText(item.iSubItem));
        // cchTextMax includes the terminator, which copy() does not write: a buffer of 260 takes
        // at most 259 characters, and longer text is cut.
        const std::size_t room = static_cast<std::size_t>(item.cchTextMax) - 1;
        const std::size_t count = text_.size() < room ? text_.size() : room;
        text_.copy(item.pszText, count);
        item.pszText[count] = L'\0';
    }
    if (item.mask & LVIF_STATE) {
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                     INDEXTOSTATEIMAGEMASK(row.Checked ? StateImageChecked : StateImageUnchecked);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

// Reads the whole selection afresh instead of following single changes, so it needs no index from
// the notification.
void DocumentListView::ReadSelection() {
    if (applying_)
        return;
    ListView &list = form_.ListViewFiles;
    std::vector<int> rows;
    // The search starts after the given index, so -1 includes row 0; a result of -1 ends the loop.
    for (int index = ListView_GetNextItem(list_, -1, LVNI_SELECTED); index >= 0;
         index = ListView_GetNextItem(list_, index, LVNI_SELECTED)) {
        if (index < list.ShownCount())
            rows.push_back(list.ShownRow(index + 1));
    }
    // Keeps OnSelectionChanged from writing back to the control the selection that was just read
    // from it.
    reading_ = true;
    list.SetSelectedRows(rows);
    reading_ = false;
}

void DocumentListView::ApplySelection() {
    const ListView &list = form_.ListViewFiles;
    std::vector<int> selected;
    for (int position = 1; position <= list.ShownCount(); ++position) {
        if (list.ListItems(list.ShownRow(position)).Selected)
            selected.push_back(position - 1);
    }
    // Each state change below makes the control notify its parent at once. Without the flag,
    // ReadSelection would take a half-applied selection and overwrite the model's with it.
    applying_ = true;
    // Every row at once when all are selected, as after Select All of a long list.
    const bool all = !selected.empty() && static_cast<int>(selected.size()) == list.ShownCount();
    // Index -1 addresses every row: this either selects all or clears all. With 3 of 5 rows
    // selected, it clears the five and the loop then sets the three.
    ListView_SetItemState(list_, -1, all ? LVIS_SELECTED : 0, LVIS_SELECTED);
    if (!all) {
        for (int index : selected)
            ListView_SetItemState(list_, index, LVIS_SELECTED, LVIS_SELECTED);
    }
    applying_ = false;
}

void DocumentListView::ApplyCount() {
    ListView_SetItemCountEx(list_, form_.ListViewFiles.ShownCount(), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

void DocumentListView::ApplySortIndicator() {
    const ListView &list = form_.ListViewFiles;
    HWND header = ListView_GetHeader(list_);
    const int columns = Header_GetItemCount(header);
    for (int column = 0; column < columns; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        // The format is read first and written back with only the arrow bits changed, so the
        // column's alignment and other flags survive.
        Header_GetItem(header, column, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (list.Sorted() && column == list.SortKey())
            item.fmt |= list.Order() == controls::SortOrder::Ascending ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, column, &item);
    }
}

void DocumentListView::Click(MouseButton button, POINT at) {
    LVHITTESTINFO hit{};
    hit.pt = at;
    // The row is looked up before the form's handlers run, so what they do to the list cannot
    // change which row is reported. Index 2 is passed as 3, a click beside the rows as 0.
    const int index = ListView_HitTest(list_, &hit);
    const int x = scale_.FromPixels(at.x);
    const int y = scale_.FromPixels(at.y);
    form_.ListViewFiles_MouseDown(button, x, y);
    form_.ListViewFiles_MouseUp(button, x, y, index >= 0 ? index + 1 : 0);
}

void DocumentListView::OnReset() {
    // The count goes first: the control cannot select an index beyond the count it knows.
    ApplyCount();
    ApplySelection();
}

void DocumentListView::OnRowsRemoved(int /*first*/, int /*count*/) {
    ApplyCount();
    ApplySelection();
}

void DocumentListView::OnRowChanged(int row) {
    ListView_RedrawItems(list_, row - 1, row - 1);
}

void DocumentListView::OnCheckChanged(int row) {
    ListView_RedrawItems(list_, row - 1, row - 1);
}

void DocumentListView::OnSelectionChanged() {
    if (!reading_)
        ApplySelection();
}

void DocumentListView::OnLayoutChanged(const std::vector<int> & /*moved*/) {
    ApplyCount();
    ApplySelection();
}

// The control remembers selection by index, and sorting puts other rows at those indexes, so the
// model's selection is applied again.
void DocumentListView::OnSortChanged() {
    ApplySortIndicator();
    InvalidateRect(list_, nullptr, FALSE);
    ApplySelection();
}

void DocumentListView::OnGridLinesChanged() {
    // The mask names only the grid line style, so the styles set in the constructor stay.
    ListView_SetExtendedListViewStyleEx(list_, LVS_EX_GRIDLINES,
                                        form_.ListViewFiles.GridLines() ? LVS_EX_GRIDLINES : 0);
}
