// SPDX-License-Identifier: MIT
#include "form/FilterBar.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cad/ServerTime.h"
#include "form/frmMain.h"
#include "shell/CountText.h"
#include "shell/Registry.h"

using controls::PanelAutoSize;

namespace {

// A saved report holds the rows shown when it was saved: other rows shown make a list that
// was not saved.
void ApplyCriteria(frmMain &form) {
    // Taken before SetFilter so that the two sets of rows can be compared afterwards. A new filter
    // that shows the same rows leaves DisplaySaved as it was.
    const std::vector<int> before = form.ListViewFiles.ShownRows();
    if (form.FilterBar1.Visible())
        form.ListViewFiles.SetFilter(
            std::make_shared<DocumentRowFilter>(form.FilterBar1.Criteria(), cad::LocalNow));
    else
        form.ListViewFiles.SetFilter(nullptr);
    // The flag is only cleared here. Going back to the rows that were saved does not set it again.
    if (form.ListViewFiles.ShownRows() != before)
        form.DisplaySaved = false;
}

} // namespace

void FilterBar::SetVisible(bool visible) {
    // Setting the present state again notifies nobody.
    if (visible == visible_)
        return;
    // Stored before the notification, so an observer that asks Visible() gets the new state.
    visible_ = visible;
    observers_.Notify([](FilterBarObserver &o) { o.OnVisibleChanged(); });
}

std::string ShownDocumentsText(int shown, int total) {
    return CountText(shown) + " of " + CountText(total) + " documents shown";
}

// Visibility is set before the layout, the rows and the count, because all three read it. Hiding
// the bar removes the row filter but keeps its criteria for the next showing.
void ShowFilterBar(frmMain &form, bool shown) {
    form.mnuFilter.SetChecked(shown);
    // A view lays the window out again when told (through Form_Resize); without one the
    // models still get their places.
    form.FilterBar1.SetVisible(shown);
    ArrangeFilterBar(form);
    ApplyCriteria(form);
    UpdateShownPanel(form);
}

void ToggleFilterBar(frmMain &form) {
    const bool shown = !form.FilterBar1.Visible();
    ShowFilterBar(form, shown);
    // Only the toggle writes the registry. RestoreFilterBar goes through ShowFilterBar and so
    // reads the value without writing it back.
    WriteRegistryDword(form.ports, RegistryRoot::CurrentUser, FilterBarKey, FilterBarValue,
                       shown ? 1 : 0);
}

void RestoreFilterBar(frmMain &form) {
    // Any value other than 0 shows the bar.
    ShowFilterBar(form, ReadRegistryDword(form.ports, RegistryRoot::CurrentUser, FilterBarKey,
                                          FilterBarValue) != 0);
}

void ChangeFilter(frmMain &form, const ListFilter &criteria) {
    // Equal criteria return early, which spares testing every row again.
    if (criteria == form.FilterBar1.Criteria())
        return;
    // Criteria set while the bar is hidden are stored, but ApplyCriteria then sets no filter, so
    // they take effect when the bar is shown.
    form.FilterBar1.SetCriteria(criteria);
    ApplyCriteria(form);
}

void Refilter(frmMain &form) {
    // A hidden bar means no filter is set, so changed rows cannot alter what is shown.
    if (form.FilterBar1.Visible())
        ApplyCriteria(form);
}

void ArrangeFilterBar(frmMain &form) {
    if (form.Form.Minimised)
        return;
    const int width = form.PBoxRight.ScaleWidth();
    const int height = form.PBoxRight.ScaleHeight();
    form.FilterBar1.Move(0, 0, width, form.FilterBar1.Height);
    // A hidden bar keeps its own height but takes no room from the list. With a box 300 high and a
    // shown bar of 400, the list height is held at 0 instead of -100.
    const int top = form.FilterBar1.Visible() ? form.FilterBar1.Height : 0;
    form.ListViewFiles.Move(0, top, width, std::max(0, height - top));
}

// The text is emptied when the bar is hidden, so no old count stays in the panel.
void UpdateShownPanel(frmMain &form) {
    const auto &list = form.ListViewFiles;
    form.StatusBar1.SetAutoSize(ShownPanel, PanelAutoSize::Contents);
    form.StatusBar1.SetText(ShownPanel, form.FilterBar1.Visible()
                                            ? ShownDocumentsText(list.ShownCount(), list.Count())
                                            : std::string());
}

// The list holds a plain pointer to this keeper until the destructor removes it, so the form must
// outlive the keeper.
ShownCountKeeper::ShownCountKeeper(frmMain &form) : form_(form) {
    form_.ListViewFiles.AddObserver(this);
}

ShownCountKeeper::~ShownCountKeeper() {
    form_.ListViewFiles.RemoveObserver(this);
}

void ShownCountKeeper::OnReset() {
    UpdateShownPanel(form_);
}

void ShownCountKeeper::OnRowsRemoved(int /*first*/, int /*count*/) {
    UpdateShownPanel(form_);
}

void ShownCountKeeper::OnLayoutChanged(const std::vector<int> & /*moved*/) {
    UpdateShownPanel(form_);
}
