// SPDX-License-Identifier: MIT
#pragma once
// The main window as a form: the control models, named as the window's controls, and one
// public entry per window event. A view renders the models and calls the entries; each
// entry shows in a message box what escaped it, and the program keeps running.
#include <string>
#include <vector>

#include "controls/ComboBox.h"
#include "controls/Control.h"
#include "controls/FormModel.h"
#include "controls/Label.h"
#include "controls/ListView.h"
#include "controls/MenuItem.h"
#include "controls/SaveDialogSettings.h"
#include "controls/StatusBar.h"
#include "documents/FolderQueue.h"
#include "form/FilterBar.h"
#include "shell/Ports.h"
#include "shell/Session.h"

enum class MouseButton { Left, Right, Middle };

class frmMain;

// A menu, its items in order, and the entry that a click on an item calls.
struct MenuNode {
    controls::MenuItem *Item = nullptr;
    void (frmMain::*Click)() = nullptr; // nullptr for separators and submenus
    std::vector<MenuNode> Children;
};

class frmMain : private controls::ComboBoxObserver {
  public:
    frmMain(const Ports &ports, Session &session);
    ~frmMain() override;
    frmMain(const frmMain &) = delete;
    frmMain &operator=(const frmMain &) = delete;

    const Ports &ports;
    Session &session;

    // The window itself: caption and geometry.
    controls::FormModel Form;
    controls::Control Frame1;
    controls::Label Label1;
    controls::ComboBox Combo1;
    controls::Control PBoxRight;
    controls::ListView ListViewFiles;
    FilterBar FilterBar1; // above the list, inside PBoxRight
    // User and mode; panel 3 counts the rows the filter shows.
    controls::StatusBar StatusBar1{3};
    controls::SaveDialogSettings SaveDialog;

    controls::MenuItem mnuFile{"mnuFile", "&File"};
    controls::MenuItem mnuNew{"mnuNew", "&New", "Ctrl+N"};
    controls::MenuItem mnuOpen{"mnuOpen", "&Open..."};
    controls::MenuItem mnuSpacer1{"mnuSpacer1", "-"};
    controls::MenuItem mnuReserveForUser{"mnuReserveForUser", "Check Out for &User..."};
    controls::MenuItem mnuReserveSelectedFiles{"mnuReserveSelectedFiles",
                                               "Check Out &selected files"};
    controls::MenuItem mnuUnreserveSelectedFiles{"mnuUnreserveSelectedFiles",
                                                 "Check &In selected files"};
    controls::MenuItem mnuSpacer2{"mnuSpacer2", "-"};
    controls::MenuItem mnuSave{"mnuSave", "&Save", "Ctrl+S"};
    controls::MenuItem mnuSaveAs{"mnuSaveAs", "Save &As..."};
    controls::MenuItem mnuSpacer3{"mnuSpacer3", "-"};
    controls::MenuItem mnuExit{"mnuExit", "&Exit"};
    controls::MenuItem mnuEdit{"mnuEdit", "&Edit"};
    controls::MenuItem mnuDocumentsSearch{"mnuDocumentsSearch", "&Find Corvane Documents...",
                                          "Ctrl+F"};
    controls::MenuItem mnuSpacer4{"mnuSpacer4", "-"};
    controls::MenuItem mnuSelectAll{"mnuSelectAll", "Select All", "Ctrl+A"};
    controls::MenuItem mnuDeleteItems{"mnuDeleteItems", "&Delete", "Del"};
    controls::MenuItem mnuSpacer5{"mnuSpacer5", "-"};
    controls::MenuItem mnuStopDocumentsSearch{"mnuStopDocumentsSearch", "St&op Documents Search"};
    controls::MenuItem mnuView{"mnuView", "&View"};
    controls::MenuItem mnuGridlines{"mnuGridlines", "Gridlines"};
    controls::MenuItem mnuGridlinesOn{"mnuGridlinesOn", "&On"};
    controls::MenuItem mnuGridlinesOff{"mnuGridlinesOff", "O&ff"};
    controls::MenuItem mnuFilter{"mnuFilter", "&Filter", "Ctrl+Shift+F"};
    controls::MenuItem mnuHelp{"mnuHelp", "&?"};
    controls::MenuItem mnuInfo{"mnuInfo", "&Info..."};

    controls::MenuItem pupmnuListView{"pupmnuListView", "ListviewMenu"};
    controls::MenuItem pupmnuDeleteItems{"pupmnuDeleteItems", "&Delete"};
    controls::MenuItem pupmnuSelectAll{"pupmnuSelectAll", "&Select all"};
    controls::MenuItem pupmnuSpacer1{"pupmnuSpacer1", "-"};
    controls::MenuItem pupmnuReserve{"pupmnuReserve", "Check &Out"};
    controls::MenuItem pupmnuUnreserve{"pupmnuUnreserve", "Check &In"};

    bool DisplaySaved = false;
    // Set by Form_Load when the program must end without showing the window.
    bool EndProgram = false;
    std::string SearchPath;
    // The folder browser opens here; "" for the user's home.
    std::string LastSearchFolder;
    // The folders still to be walked by the running search.
    FolderQueue ListBoxDirs;
    // A search is walking its tree; the window's events run between its entries.
    bool SearchRunning = false;
    // A close request came during a search that has ended; the search asks the view to close.
    bool CloseAfterSearch() const { return closeDeferred_ && !SearchRunning; }

    // The menus of the menu bar, in order; the pop-up menu is never in the menu bar.
    const std::vector<MenuNode> &MenuBar() const { return menuBar_; }
    const MenuNode &PopupMenu() const { return popupMenu_; }

    // Window events.
    void Form_Load();
    // A close request; never refused. False while a search runs: the search is stopped and
    // the close must wait until it has returned.
    bool Form_QueryUnload();
    void Form_Unload();
    void Form_Resize();                         // the view has written the new geometry into Form
    void Combo1_Click();                        // every change of Combo1's selection
    void ListViewFiles_ColumnClick(int column); // counted from 1
    // x and y in twips within the list; row is the position among the shown rows of the row
    // under the mouse, 0 when none.
    void ListViewFiles_MouseDown(MouseButton button, int x, int y);
    void ListViewFiles_MouseUp(MouseButton button, int x, int y, int row);

    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuReserveForUser_Click();
    void mnuReserveSelectedFiles_Click();
    void mnuUnreserveSelectedFiles_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuExit_Click();
    void mnuDocumentsSearch_Click();
    void mnuSelectAll_Click();
    void mnuDeleteItems_Click();
    void mnuStopDocumentsSearch_Click();
    void mnuGridlinesOn_Click();
    void mnuGridlinesOff_Click();
    void mnuFilter_Click();
    // The filter bar's criteria changed.
    void FilterBar_Change(const ListFilter &criteria);
    void mnuInfo_Click();
    void pupmnuDeleteItems_Click();
    void pupmnuSelectAll_Click();
    void pupmnuReserve_Click();
    void pupmnuUnreserve_Click();

    void SetGridlines(bool on);

  private:
    void OnSelectionChanged() override;
    // Runs one entry's work; what escapes is shown with its number and text.
    template <class Work> void Guarded(Work &&work);

    void ReserveAndRefilter(bool checkOut);

    std::vector<MenuNode> menuBar_;
    MenuNode popupMenu_;
    bool closeDeferred_ = false;
    // A failed project choice is moving Combo1 back to the active project.
    bool comboPuttingBack_ = false;
    ShownCountKeeper shownCount_{*this};
};
