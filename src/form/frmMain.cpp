// SPDX-License-Identifier: MIT
#include "form/frmMain.h"

#include <exception>
#include <string>
#include <utility>

#include "documents/ListViewFiles.h"
#include "form/ArrangeControls.h"
#include "form/DocumentCommands.h"
#include "form/InfoBox.h"
#include "form/StartUp.h"
#include "project/ProjectSelection.h"
#include "reports/ReportDriver.h"
#include "reserve/ReservationCommands.h"
#include "shell/FailureMessage.h"

namespace {

// Without a handler the click pointer is null, as for the spacers in the tables below.
MenuNode Item(controls::MenuItem &item, void (frmMain::*click)() = nullptr) {
    return MenuNode{&item, click, {}};
}

// The node of a menu has items but no click of its own. Menus nest, as the gridlines menu does
// inside the view menu.
MenuNode Menu(controls::MenuItem &menu, std::vector<MenuNode> items) {
    return MenuNode{&menu, nullptr, std::move(items)};
}

} // namespace

// The menu nodes keep the addresses of the form's own items, and the combo keeps a pointer to the
// form, so the form must stay at one place in memory for as long as they are in use.
frmMain::frmMain(const Ports &ports, Session &session) : ports(ports), session(session) {
    Form.SetCaption("Corvane Pennaroc");
    Label1.Caption = "Project file:";
    Label1.Move(50, 144, 1056, 252);
    StatusBar1.Height = 312;
    ListViewFiles.SetColumnHeaders(DocumentColumnHeaders());
    UseDocumentSortOrders(ListViewFiles);
    FilterBar1.Height = 420;
    StatusBar1.SetAutoSize(ShownPanel, controls::PanelAutoSize::Contents);
    // Kept out of the visible menus and out of menuBar_; ListViewFiles_MouseDown pops it up by its
    // name.
    pupmnuListView.SetVisible(false);

    menuBar_ = {
        Menu(mnuFile, {Item(mnuNew, &frmMain::mnuNew_Click), Item(mnuOpen, &frmMain::mnuOpen_Click),
                       Item(mnuSpacer1), Item(mnuReserveForUser, &frmMain::mnuReserveForUser_Click),
                       Item(mnuReserveSelectedFiles, &frmMain::mnuReserveSelectedFiles_Click),
                       Item(mnuUnreserveSelectedFiles, &frmMain::mnuUnreserveSelectedFiles_Click),
                       Item(mnuSpacer2), Item(mnuSave, &frmMain::mnuSave_Click),
                       Item(mnuSaveAs, &frmMain::mnuSaveAs_Click), Item(mnuSpacer3),
                       Item(mnuExit, &frmMain::mnuExit_Click)}),
        Menu(mnuEdit, {Item(mnuDocumentsSearch, &frmMain::mnuDocumentsSearch_Click),
                       Item(mnuSpacer4), Item(mnuSelectAll, &frmMain::mnuSelectAll_Click),
                       Item(mnuDeleteItems, &frmMain::mnuDeleteItems_Click), Item(mnuSpacer5),
                       Item(mnuStopDocumentsSearch, &frmMain::mnuStopDocumentsSearch_Click)}),
        Menu(mnuView, {Menu(mnuGridlines, {Item(mnuGridlinesOn, &frmMain::mnuGridlinesOn_Click),
                                           Item(mnuGridlinesOff, &frmMain::mnuGridlinesOff_Click)}),
                       Item(mnuFilter, &frmMain::mnuFilter_Click)}),
        Menu(mnuHelp, {Item(mnuInfo, &frmMain::mnuInfo_Click)}),
    };
    popupMenu_ = Menu(pupmnuListView,
                      {Item(pupmnuDeleteItems, &frmMain::pupmnuDeleteItems_Click),
                       Item(pupmnuSelectAll, &frmMain::pupmnuSelectAll_Click), Item(pupmnuSpacer1),
                       Item(pupmnuReserve, &frmMain::pupmnuReserve_Click),
                       Item(pupmnuUnreserve, &frmMain::pupmnuUnreserve_Click)});

    // Comes last, so that the form is fully set up before a change of selection can reach
    // Combo1_Click.
    Combo1.AddObserver(this);
}

frmMain::~frmMain() {
    Combo1.RemoveObserver(this);
}

// The outermost catch of the event handlers: a failure ends the work at the point where it was
// thrown, is shown to the user, and doesn't travel on into the code that raised the event. Steps
// that must run even after a failure belong outside the call or in a second one.
template <class Work> void frmMain::Guarded(Work &&work) {
    try {
        work();
    } catch (...) {
        ShowFailures(*ports.Dialogs, {platform::CurrentFailure(std::current_exception())});
    }
}

// The combo's observer call, so a change of selection takes the same path as a click.
void frmMain::OnSelectionChanged() {
    Combo1_Click();
}

void frmMain::Form_Load() {
    // Start-up handles its own failures: it gives back what it switched and ends.
    EndProgram = !StartUp(*this);
    // Skipped when the program is about to end. A failure here is shown but doesn't end the
    // program, unlike one in StartUp.
    if (!EndProgram)
        Guarded([this] { RestoreFilterBar(*this); });
}

// False refuses the close. During a search it is refused each time and the search is asked to
// stop; otherwise it is granted, even when CloseRequest fails.
bool frmMain::Form_QueryUnload() {
    if (SearchRunning) {
        // Files and Server stay while the walk still uses them.
        session.StopSearch = true;
        // Remembers the refused close, so that it can be asked for again once the search has
        // returned.
        closeDeferred_ = true;
        return false;
    }
    closeDeferred_ = false;
    Guarded([this] { CloseRequest(*this); });
    return true;
}

void frmMain::Form_Unload() {
    Guarded([this] { ShutDown(*this); });
}

void frmMain::Form_Resize() {
    Guarded([this] {
        ArrangeControls(*this);
        ArrangeFilterBar(*this);
    });
}

void frmMain::Combo1_Click() {
    Guarded([this] {
        ChooseProject(ports, session, {Combo1, ListViewFiles, StatusBar1, comboPuttingBack_});
    });
}

void frmMain::ListViewFiles_ColumnClick(int column) {
    Guarded([this, column] { SortColumns(ListViewFiles, column); });
}

void frmMain::ListViewFiles_MouseDown(MouseButton button, int /*x*/, int /*y*/) {
    if (button != MouseButton::Right)
        return;
    Guarded([this] {
        // Worked out just before the menu opens, so it reflects the rows shown at that moment.
        pupmnuDeleteItems.SetEnabled(ListViewFiles.ShownCount() > 0);
        Form.PopupMenu(pupmnuListView.Name());
    });
}

void frmMain::ListViewFiles_MouseUp(MouseButton button, int /*x*/, int /*y*/, int row) {
    if (button != MouseButton::Left)
        return;
    Guarded([this, row] {
        // Rows count from 1 among those shown: with three shown, 1 to 3 are taken, while 0 and 4
        // are ignored. ShownRow then turns that position into the row itself, since a filter can
        // make the two differ.
        if (row >= 1 && row <= ListViewFiles.ShownCount())
            RestoreCheckBox(ListViewFiles, ListViewFiles.ShownRow(row));
    });
}

void frmMain::mnuNew_Click() {
    Guarded([this] {
        // NewList empties the collection, which a running search is still using, so the check must
        // come first.
        if (!RefuseDuringSearch(*this)) {
            NewList(*this);
        }
    });
}

void frmMain::mnuOpen_Click() {
    Guarded([this] { OpenSingleDocument(*this); });
}

void frmMain::mnuReserveForUser_Click() {
    Guarded([this] { ChooseReservationUser(*ports.Dialogs, session, Form, StatusBar1); });
}

void frmMain::mnuReserveSelectedFiles_Click() {
    ReserveAndRefilter(true);
}

void frmMain::mnuUnreserveSelectedFiles_Click() {
    ReserveAndRefilter(false);
}

void frmMain::ReserveAndRefilter(bool checkOut) {
    // Lives outside the guarded call, so a run that fails after changing some rows still marks the
    // list as unsaved. The refilter has its own guard for the same reason: it runs whether or not
    // the run failed.
    bool changed = false;
    Guarded(
        [&] { ReserveSelection(ports, session, ListViewFiles, StatusBar1, checkOut, changed); });
    // Rows that changed make the list one that was never saved.
    if (changed)
        DisplaySaved = false;
    // The rows the run changed may no longer be what the filter shows.
    Guarded([this] { Refilter(*this); });
}

void frmMain::mnuSave_Click() {
    Guarded([this] {
        ReportForm report{Form, SaveDialog, ListViewFiles};
        // Takes the outcome as it is, so a save that didn't happen also clears the flag and the
        // question at close comes back. Only the last argument differs from "Save As".
        DisplaySaved = SaveReport(ports, session, report, "Pennaroc Report", false);
    });
}

void frmMain::mnuSaveAs_Click() {
    Guarded([this] {
        ReportForm report{Form, SaveDialog, ListViewFiles};
        DisplaySaved = SaveReport(ports, session, report, "Pennaroc Report", true);
    });
}

void frmMain::mnuExit_Click() {
    Form.RequestClose();
}

void frmMain::mnuDocumentsSearch_Click() {
    // Guarded keeps a failed search from leaving this method, so a close that is waiting is still
    // carried out below.
    Guarded([this] { SearchDocuments(*this); });
    // A close asked for during the search has waited for it to return.
    if (CloseAfterSearch()) {
        Form.RequestClose();
    }
}

void frmMain::mnuSelectAll_Click() {
    Guarded([this] { SelectAll(ListViewFiles); });
}

void frmMain::mnuDeleteItems_Click() {
    Guarded([this] {
        DeleteSelectedListViewItem(session, ListViewFiles);
        // The list no longer matches the saved report, so QuerySaveDisplay will ask again.
        DisplaySaved = false;
    });
}

void frmMain::mnuStopDocumentsSearch_Click() {
    // Only raises the flag, as Form_QueryUnload does; the search ends in its own time, not before
    // this returns.
    session.StopSearch = true;
}

void frmMain::SetGridlines(bool on) {
    ListViewFiles.SetGridLines(on);
}

void frmMain::mnuGridlinesOn_Click() {
    Guarded([this] {
        // Goes before the check marks: if it throws, they keep showing the earlier state. The two
        // marks are always set as a pair, so that one of them is on.
        SetGridlines(true);
        mnuGridlinesOn.SetChecked(true);
        mnuGridlinesOff.SetChecked(false);
    });
}

void frmMain::mnuGridlinesOff_Click() {
    Guarded([this] {
        SetGridlines(false);
        mnuGridlinesOff.SetChecked(true);
        mnuGridlinesOn.SetChecked(false);
    });
}

void frmMain::mnuFilter_Click() {
    Guarded([this] { ToggleFilterBar(*this); });
}

void frmMain::FilterBar_Change(const ListFilter &criteria) {
    // Taking criteria by reference is enough, because Guarded runs the work before it returns and
    // keeps nothing of it.
    Guarded([this, &criteria] { ChangeFilter(*this, criteria); });
}

void frmMain::mnuInfo_Click() {
    Guarded([this] { ShowInfo(ports, session); });
}

void frmMain::pupmnuDeleteItems_Click() {
    // The popup commands forward to the handlers of the main menu, so both menus behave alike and
    // the guard and flag handling live in one place.
    mnuDeleteItems_Click();
}

void frmMain::pupmnuSelectAll_Click() {
    mnuSelectAll_Click();
}

void frmMain::pupmnuReserve_Click() {
    mnuReserveSelectedFiles_Click();
}

void frmMain::pupmnuUnreserve_Click() {
    mnuUnreserveSelectedFiles_Click();
}
