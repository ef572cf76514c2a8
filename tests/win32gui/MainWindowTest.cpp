// SPDX-License-Identifier: MIT
// The native window over the form: its menus, list, drop-down and status bar read back
// through the controls' own messages, and commands sent as the menus send them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "documents/ListViewFiles.h"
#include "platform/win32/WideText.h"
#include "win32gui/ShownText.h"
#include "win32gui/Win32Gui.h"

namespace {

// A twip is 1/1440 of an inch, so the result grows with the resolution: 2880 twips give 192 pixels
// at 96 dpi. It rounds to the nearest pixel: 100 twips at 96 dpi are 6.67 and give 7.
int Pixels(int twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

// Reads the item by its position, not by its command. The limit of 255 leaves the last element of
// the zeroed buffer as the terminator, and a failed call leaves the buffer zeroed, so it gives "".
std::wstring MenuText(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 255;
    GetMenuItemInfoW(menu, position, TRUE, &info);
    return text;
}

// Walks a native menu beside the form's node of it.
void ExpectMenuIsTheNodes(HMENU menu, const MenuNode &node, const MenuCommands &commands) {
    // The loop below reads the native menu by the node's indices, so differing counts end the walk
    // here. A failed ASSERT leaves only this call: a caller one level up goes on with its next
    // item.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(node.Children.size())) << node.Item->Name();
    for (std::size_t i = 0; i < node.Children.size(); ++i) {
        const controls::MenuItem &item = *node.Children[i].Item;
        const auto position = static_cast<UINT>(i);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        ASSERT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info)) << item.Name();
        // A separator has no caption, state or command worth comparing, so its type is the only
        // thing checked.
        if (item.IsSeparator()) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR) << item.Name();
            continue;
        }
        // Win32 shows what follows a tab in a menu text as the right-hand column, so the shortcut
        // is part of the native string. An item without a shortcut must have no tab at all.
        std::wstring expected = ShownText(item.Caption());
        if (!item.Shortcut().empty())
            expected += L"\t" + ShownText(item.Shortcut());
        EXPECT_EQ(MenuText(menu, position), expected) << item.Name();
        EXPECT_EQ((info.fState & MFS_DISABLED) == 0, item.Enabled()) << item.Name();
        EXPECT_EQ((info.fState & MFS_CHECKED) != 0, item.Checked()) << item.Name();
        // Only an item without children sends a command, so only there must the identifier be the
        // one CommandOf gives. An item with children is checked through its submenu instead.
        if (node.Children[i].Children.empty()) {
            EXPECT_EQ(info.wID, commands.CommandOf(item)) << item.Name();
            EXPECT_EQ(info.hSubMenu, nullptr) << item.Name();
        } else {
            // The walk needs a real menu to go down into, so a missing submenu ends it here rather
            // than as a misleading count one level down.
            ASSERT_NE(info.hSubMenu, nullptr) << item.Name();
            ExpectMenuIsTheNodes(info.hSubMenu, node.Children[i], commands);
        }
    }
}

// The check runs in this destructor because the WindowFixture base, which gives access to the
// dialogs, is destroyed only afterwards. It also runs when a failed ASSERT has ended the test's
// body early, so an answer left in the queue can show up as a second failure.
struct MainWindowTest : ::testing::Test, WindowFixture {
    ~MainWindowTest() override { EXPECT_TRUE(dialogs->AllUsed()); }
};

TEST_F(MainWindowTest, MenusAreTheFormsCommandTableWithItsCaptionsShortcutsAndStates) {
    const MenuNode bar{nullptr, nullptr, form->MenuBar()};
    // The bar's own items are the menus' captions.
    HMENU native = GetMenu(Window());
    ASSERT_EQ(GetMenuItemCount(native), static_cast<int>(form->MenuBar().size()));
    for (std::size_t i = 0; i < form->MenuBar().size(); ++i) {
        const MenuNode &menu = form->MenuBar()[i];
        EXPECT_EQ(MenuText(native, static_cast<UINT>(i)), ShownText(menu.Item->Caption()));
        ExpectMenuIsTheNodes(GetSubMenu(native, static_cast<int>(i)), menu, window->Commands());
    }
    ExpectMenuIsTheNodes(window->Commands().Popup(), form->PopupMenu(), window->Commands());

    // The states follow the models after a change, whoever makes it.
    form->mnuSave.SetEnabled(!form->mnuSave.Enabled());
    form->mnuGridlinesOn.SetChecked(!form->mnuGridlinesOn.Checked());
    form->mnuEdit.SetEnabled(false);
    form->pupmnuReserve.SetEnabled(false);
    // No message is pumped between the setters and these reads, so the native menus must have
    // followed the models already. The handle taken at the start is used again, so the bar must
    // also still be the same menu.
    ExpectMenuIsTheNodes(GetSubMenu(native, 0), form->MenuBar()[0], window->Commands());
    ExpectMenuIsTheNodes(GetSubMenu(native, 2), form->MenuBar()[2], window->Commands());
    ExpectMenuIsTheNodes(window->Commands().Popup(), form->PopupMenu(), window->Commands());
    // ExpectMenuIsTheNodes looks at the items inside a menu and never at the bar's own entries, so
    // the disabled Edit menu is read from the bar by position.
    EXPECT_TRUE(GetMenuState(native, 1, MF_BYPOSITION) & MF_DISABLED);
}

TEST_F(MainWindowTest, EveryShortcutOfTheTableIsAnAcceleratorOfItsCommand) {
    HACCEL table = window->Commands().Accelerators();
    ASSERT_NE(table, nullptr);
    // Called without a buffer, CopyAcceleratorTableW returns the number of entries, which sizes
    // the vector for the second call that copies them.
    std::vector<ACCEL> accels(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, accels.data(), static_cast<int>(accels.size()));
    // Modifiers leaves out FVIRTKEY, which the comparison below adds to every entry.
    struct Expected {
        const controls::MenuItem *Item;
        BYTE Modifiers;
        WORD Key;
    };
    const std::vector<Expected> expected = {
        {&form->mnuNew, FCONTROL, 'N'},
        {&form->mnuSave, FCONTROL, 'S'},
        {&form->mnuDocumentsSearch, FCONTROL, 'F'},
        {&form->mnuSelectAll, FCONTROL, 'A'},
        {&form->mnuDeleteItems, 0, VK_DELETE},
        {&form->mnuFilter, FCONTROL | FSHIFT, 'F'},
    };
    // With the counts equal and each expected command found below, an accelerator for some other
    // command cannot go unnoticed. A new shortcut in the form's table therefore needs a line here
    // too.
    ASSERT_EQ(accels.size(), expected.size());
    for (const Expected &e : expected) {
        const WORD command = static_cast<WORD>(window->Commands().CommandOf(*e.Item));
        const auto found = std::find_if(accels.begin(), accels.end(),
                                        [&](const ACCEL &a) { return a.cmd == command; });
        ASSERT_NE(found, accels.end()) << e.Item->Name();
        // The flags are compared whole, so Delete with a stray Ctrl would fail. With FVIRTKEY the
        // key is a virtual-key code, which for a letter is its capital: 'N' does not mean that
        // Shift is held.
        EXPECT_EQ(found->fVirt, FVIRTKEY | e.Modifiers) << e.Item->Name();
        EXPECT_EQ(found->key, e.Key) << e.Item->Name();
    }
}

TEST_F(MainWindowTest, TheListIsAReportWithCheckBoxesFullRowsAndTheColumnsOfTheForm) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(List(), GWL_STYLE));
    // The view type is a two-bit number, not a set of flags: LVS_REPORT is 1 and LVS_LIST is 3, so
    // testing the report bit alone would accept a list view as well.
    EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
    EXPECT_FALSE(style & LVS_SINGLESEL); // several rows at once
    const auto extended = static_cast<DWORD>(ListView_GetExtendedListViewStyle(List()));
    EXPECT_TRUE(extended & LVS_EX_CHECKBOXES);
    EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);

    const auto &headers = form->ListViewFiles.ColumnHeaders();
    HWND header = ListView_GetHeader(List());
    ASSERT_EQ(Header_GetItemCount(header), static_cast<int>(headers.size()));
    for (std::size_t column = 0; column < headers.size(); ++column) {
        wchar_t title[128] = {};
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH;
        info.pszText = title;
        info.cchTextMax = 127;
        ASSERT_TRUE(ListView_GetColumn(List(), static_cast<int>(column), &info));
        EXPECT_EQ(std::wstring(title), platform::Wide(headers[column].Text));
        // The form keeps column widths in twips and the control in pixels, so the expected width
        // depends on the resolution of the window under test.
        EXPECT_EQ(info.cx, Pixels(headers[column].Width, Dpi())) << column;
    }
}

TEST_F(MainWindowTest, RowsShowTheRecordsTextsAndTheirReservationAsTheCheckBox) {
    // The names are deliberately out of order: the rows must stand as they were filled in, with
    // beam first, until a column is clicked.
    Fill({{"C:\\work\\b", "beam.kpt", "ann", "3"},
          {"C:\\work\\a", "axle.kpt"},
          {"C:\\work\\a", std::string("caf") + "\xe9" + ".kpt", "bob", "12"}});
    ASSERT_EQ(ItemCount(), 3);
    for (int index = 0; index < 3; ++index) {
        // The form counts rows from 1 and the native list from 0, so native item 0 is compared
        // with ListItems(1).
        const controls::ListItem &row = form->ListViewFiles.ListItems(index + 1);
        for (int column = 0; column < controls::ListView::ColumnCount; ++column)
            EXPECT_EQ(ItemText(index, column), ShownText(row.ColumnText(column)))
                << index << "," << column;
    }
    EXPECT_EQ(ItemText(0, 0), L"ann");
    // A record without a user shows the text for an available document in the first column, and
    // its check box below is empty.
    EXPECT_EQ(ItemText(1, 0), platform::Wide(AvailableText));
    // A name that is not UTF-8 shows with the replacement character, not dropped.
    EXPECT_EQ(ItemText(2, FileNameSubItem), L"caf\uFFFD.kpt");
    EXPECT_TRUE(ItemChecked(0));
    EXPECT_FALSE(ItemChecked(1));
    EXPECT_TRUE(ItemChecked(2));

    // A change of one row shows at once; the list emptied shows no row.
    form->ListViewFiles.SetChecked(2, true);
    // Row 2 of the model is item 1 of the control. The change is read back without pumping
    // messages, so it must reach the control within the setter's call.
    EXPECT_TRUE(ItemChecked(1));
    form->ListViewFiles.SetText(2, 0, "carl");
    EXPECT_EQ(ItemText(1, 0), L"carl");
    form->ListViewFiles.Clear();
    EXPECT_EQ(ItemCount(), 0);
}

TEST_F(MainWindowTest, AHeaderClickSortsThroughTheFormAndShowsTheOrder) {
    Fill({{"C:\\w", "b.kpt", "bob", "12"},
          {"C:\\w", "c.kpt", "carl", "3"},
          {"C:\\w", "a.kpt", "ann", "1"}});
    HWND header = ListView_GetHeader(List());
    // Presses and releases at the middle of the header item, since a press near its edge would
    // grab the divider and resize the column. Both messages are sent, not posted, so the sort is
    // done when the lambda returns.
    auto click = [&](int column) {
        RECT rect{};
        Header_GetItemRect(header, column, &rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
    };
    // Gives only the two sort bits of the header item's format, so 0 means that the column shows
    // no arrow.
    auto arrow = [&](int column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, column, &item);
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };
    // The checked-out version: a column in view whatever the window's width, in the form's
    // order of numbers (a text order would put "12" before "3").
    constexpr int Version = 2;
    click(Version);
    // Versions 1, 3 and 12 belong to a, c and b.
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"a.kpt", L"c.kpt", L"b.kpt"}));
    EXPECT_EQ(form->ListViewFiles.SortKey(), Version);
    EXPECT_EQ(arrow(Version), HDF_SORTUP);
    EXPECT_EQ(arrow(0), 0);
    click(Version);
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"b.kpt", L"c.kpt", L"a.kpt"}));
    EXPECT_EQ(arrow(Version), HDF_SORTDOWN);
}

TEST_F(MainWindowTest, TheSelectionIsTheSameInTheListAndTheModelWhicheverChangesIt) {
    Fill({{"C:\\w", "a.kpt"}, {"C:\\w", "b.kpt"}, {"C:\\w", "c.kpt"}, {"C:\\w", "d.kpt"}});
    form->ListViewFiles.SetSelectedRows({2, 4});
    // Rows 2 and 4 of the model are items 1 and 3 of the control.
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 3}));

    // As a click with Ctrl and one with Shift leave the control.
    ListView_SetItemState(List(), 0, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(List(), 3, 0, LVIS_SELECTED);
    std::vector<int> selected;
    for (int row = 1; row <= form->ListViewFiles.Count(); ++row)
        if (form->ListViewFiles.ListItems(row).Selected)
            selected.push_back(row);
    // Items 1 and 3 were selected, item 0 was added and item 3 taken away, which leaves items 0
    // and 1: rows 1 and 2 of the model.
    EXPECT_EQ(selected, (std::vector<int>{1, 2}));

    // The order the form gives keeps each row's selection.
    SendMessageW(Window(), WM_COMMAND, 0, 0); // no command of ours: nothing happens
    // The form's entry counts columns from 1, hence the + 1. The first call sorts upwards and the
    // second call on the same column turns the order round.
    form->ListViewFiles_ColumnClick(FileNameSubItem + 1);
    form->ListViewFiles_ColumnClick(FileNameSubItem + 1); // descending: d c b a
    // The selected rows a and b have moved from items 0 and 1 to items 3 and 2.
    EXPECT_EQ(SelectedItems(), (std::vector<int>{2, 3}));
}

TEST_F(MainWindowTest, SelectAllAndDeleteSentAsCommandsActOnTheRowsShown) {
    Fill({{"C:\\w", "a.kpt"}, {"C:\\w", "b.kpt"}, {"C:\\w", "c.kpt"}});
    Command(form->mnuSelectAll);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{0, 1, 2}));
    // Taking b out of the selection shows that the delete acts on the selected rows, a and c, and
    // not on all that are shown.
    ListView_SetItemState(List(), 1, 0, LVIS_SELECTED);
    Command(form->mnuDeleteItems);
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"b.kpt"}));
    // The records behind the list must go as well, not just the rows that show them.
    EXPECT_EQ(session.Files->Count(), 1);
    EXPECT_TRUE(SelectedItems().empty());
}

TEST_F(MainWindowTest, ARightClickOnTheListOpensThePopUpAndALeftClickRestoresTheCheckBox) {
    Fill({{"C:\\w", "a.kpt", "ann"}, {"C:\\w", "b.kpt"}});
    // Notes the name of each pop-up the form asks for, so the test can tell which one was opened
    // and how often.
    struct Requests : controls::FormObserver {
        std::vector<std::string> Popups;
        void OnPopupMenu(const std::string &name) override { Popups.push_back(name); }
    } requests;
    form->Form.AddObserver(&requests);
    // The pop-up's own loop runs until the timer closes it.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        // A timer repeats until it is killed, so without this it would go on ending any menu
        // opened later on this thread. It is set before the right click because that call returns
        // only once the pop-up has closed.
        KillTimer(nullptr, id);
        EndMenu();
    });
    // Sends the window the notification that the list would send its parent for a click on the
    // row's label. The list itself sees no mouse message, so a check box changes only through the
    // window's answer.
    auto notify = [&](UINT code, int index) {
        RECT rect{};
        ListView_GetItemRect(List(), index, &rect, LVIR_LABEL);
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = List();
        click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(List()));
        click.hdr.code = code;
        click.iItem = index;
        click.ptAction = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        SendMessageW(Window(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    };
    notify(NM_RCLICK, 1);
    // The observer is a local variable and the form outlives it, so it must be taken off before
    // the test ends.
    form->Form.RemoveObserver(&requests);
    EXPECT_EQ(requests.Popups, std::vector<std::string>{"pupmnuListView"});
    EXPECT_TRUE(form->pupmnuDeleteItems.Enabled());

    // A click on a row's check box cannot change it: it shows the reservation.
    form->ListViewFiles.SetChecked(1, false);
    // Both ticks are now the opposite of the reservations: a, reserved by ann, is unticked and the
    // free b is ticked. Each click must put right its own row only.
    form->ListViewFiles.SetChecked(2, true);
    notify(NM_CLICK, 0);
    EXPECT_TRUE(ItemChecked(0));
    EXPECT_TRUE(ItemChecked(1)); // not the row clicked
    notify(NM_CLICK, 1);
    EXPECT_FALSE(ItemChecked(1));
}

TEST_F(MainWindowTest, ThePanelsShowTheStatusBarsTextsAndAnEmptyOneTakesNoRoom) {
    form->StatusBar1.SetText(1, "Search path: C:\\work");
    form->StatusBar1.SetText(2, "");
    form->StatusBar1.SetText(3, std::string("3 of 9 documents shown \xe9"));
    EXPECT_EQ(PanelText(0), L"Search path: C:\\work");
    EXPECT_EQ(PanelText(1), L"");
    EXPECT_EQ(PanelText(2), L"3 of 9 documents shown \uFFFD");
    // SB_GETPARTS gives the right edge of each panel, not its width. The empty second panel
    // therefore has no width when its edge equals that of the first.
    std::vector<int> edges(3);
    ASSERT_EQ(SendMessageW(Status(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges.data())), 3);
    EXPECT_GT(edges[0], 0);
    EXPECT_EQ(edges[1], edges[0]);
    EXPECT_GT(edges[2], edges[1]);

    // A fixed width is the panel's, in pixels of the window's resolution.
    form->StatusBar1.SetAutoSize(1, controls::PanelAutoSize::None);
    form->StatusBar1.SetWidth(1, 2880);
    SendMessageW(Status(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges.data()));
    // The first panel starts at 0, so its right edge is also its width: 192 pixels at 96 dpi.
    EXPECT_EQ(edges[0], Pixels(2880, Dpi()));
}

TEST_F(MainWindowTest, TheDropDownShowsTheProjectsAndTheCaptionIsTheForms) {
    // (A choice goes to the form, which asks the document server: none is built for Windows.)
    form->Combo1.AddItem("C:\\projects\\one.kpj");
    form->Combo1.AddItem("C:\\projects\\two.kpj");
    HWND combo = window->ProjectBox();
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
    // Adding projects chooses none of them: -1 is CB_ERR, the control's answer when nothing is
    // selected.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
    wchar_t text[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"C:\\projects\\one.kpj");
    form->Combo1.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(combo));

    form->Form.SetCaption("Corvane Pennaroc - Unnamed");
    wchar_t caption[64] = {};
    GetWindowTextW(Window(), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"Corvane Pennaroc - Unnamed");
}

TEST_F(MainWindowTest, CommandsRunTheFormsEntriesWithTheirDialogs) {
    Fill({{"C:\\w", "a.kpt", "ann"}, {"C:\\w", "b.kpt"}});
    // Save As: the scripted dialog names a text report, which is written.
    const std::string report = temp / "report.txt";
    // The answer must be queued before the command is sent, because the dialog is asked for while
    // the command runs.
    dialogs->QueueFile({true, report, 2});
    Command(form->mnuSaveAs);
    // Guards the index below: without an entry in Shown there is no element 0 to read.
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Kind, "save");
    const std::string written = ReadTestFile(report);
    EXPECT_NE(written.find("a.kpt"), std::string::npos) << written;
    EXPECT_NE(written.find("b.kpt"), std::string::npos) << written;

    // Gridlines: the list and the menu's ticks follow.
    Command(form->mnuGridlinesOn);
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(List()) & LVS_EX_GRIDLINES);
    HMENU view = GetSubMenu(GetMenu(Window()), 2);
    // The handle is taken after the command, and the tick is then looked up by command, so the
    // order of the items inside the gridlines menu does not matter.
    HMENU gridlines = GetSubMenu(view, 0);
    EXPECT_TRUE(
        GetMenuState(gridlines, window->Commands().CommandOf(form->mnuGridlinesOn), MF_BYCOMMAND) &
        MF_CHECKED);
    Command(form->mnuGridlinesOff);
    EXPECT_FALSE(ListView_GetExtendedListViewStyle(List()) & LVS_EX_GRIDLINES);

    // Info: the form's box, titled as every box of the program.
    dialogs->QueueAnswer(platform::Answer::OK);
    Command(form->mnuInfo);
    // Shown keeps growing through the test: the save dialog is still entry 0, so this box is entry
    // 1.
    ASSERT_EQ(dialogs->Shown.size(), 2u);
    EXPECT_EQ(dialogs->Shown[1].Title, "Corvane Pennaroc");
}

TEST_F(MainWindowTest, ExitClosesTheWindowThroughTheFormAndKeepsItsPlace) {
    Command(form->mnuExit);
    EXPECT_TRUE(IsWindow(Window())); // posted: the entry returns first
    // Handles the posted close, which destroys the window before this returns.
    Pump();
    EXPECT_FALSE(IsWindow(Window()));
    // Read when the window is already gone, so the frame and the column widths must have been
    // noted before the native controls were destroyed.
    const RememberedWindow kept = window->Remembered();
    ASSERT_TRUE(kept.Frame);
    EXPECT_EQ(kept.ColumnWidths.size(), form->ListViewFiles.ColumnHeaders().size());
}

} // namespace
