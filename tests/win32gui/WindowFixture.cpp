// SPDX-License-Identifier: MIT
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include "documents/ListViewFiles.h"
#include "win32gui/ScreenMetrics.h"
#include "win32gui/Win32Gui.h"

// Builds a form with scripted dialogs and a real main window over it, then lets tests drive and
// read that window through Win32 messages. Fill puts records in the session and the list, Command
// sends a menu command at once, and Pump delivers what was only posted. The common controls are
// registered once per process, before the first window is made, and the dialogs go into the ports
// before the form is built from them.
WindowFixture::WindowFixture() {
    static const bool initialised = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                           ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    EXPECT_TRUE(initialised);
    ports.Dialogs = dialogs;
    form = std::make_unique<frmMain>(ports, session);
    window = std::make_unique<MainWindow>(*form);
    // Shown, as the controls' mouse handling expects, without taking the focus from the desktop.
    window->Show(SW_SHOWNOACTIVATE);
}

WindowFixture::~WindowFixture() {
    window.reset();
    // A close posts the end of the program's loop, which no test runs.
    MSG message{};
    // Thrown away undelivered, since the window is gone; a WM_QUIT left here would reach the next
    // test on this thread.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void WindowFixture::Fill(const std::vector<Record> &records) {
    session.Files = std::make_shared<clsFiles>();
    for (const Record &record : records) {
        auto file = std::make_shared<clsFile>();
        file->SetCheckedOutBy(record.Holder);
        file->SetFilePath(record.Folder);
        file->SetFileName(record.Name);
        file->SetCheckedOutVersion(record.Version);
        file->SetCheckedOutSince(record.Since);
        session.Files->Add(file);
    }
    ListRecords(*session.Files, form->ListViewFiles);
}

void WindowFixture::Command(const controls::MenuItem &item) {
    const UINT command = window->Commands().CommandOf(item);
    // Zero means the item has no command. The assertion then leaves Command before anything is
    // sent, but the calling test runs on.
    ASSERT_NE(command, 0u) << item.Name();
    SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void WindowFixture::Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit that a close posts is dropped, so it ends neither this loop nor the test.
        if (message.message == WM_QUIT)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int WindowFixture::Dpi() const {
    return WindowDpi(Window());
}

int WindowFixture::ItemCount() const {
    return static_cast<int>(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
}

std::wstring WindowFixture::ItemText(int index, int column) const {
    std::wstring text(512, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto length = static_cast<std::size_t>(SendMessageW(
        List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    text.resize(length);
    return text;
}

bool WindowFixture::ItemChecked(int index) const {
    const auto state = static_cast<UINT>(
        SendMessageW(List(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
    // The state image index sits in bits 12 to 15: 0x2000 gives 2, the ticked box, and 0x1000
    // gives 1, the empty one.
    return (state & LVIS_STATEIMAGEMASK) >> 12 == 2;
}

std::vector<int> WindowFixture::SelectedItems() const {
    std::vector<int> items;
    for (int index = ListView_GetNextItem(List(), -1, LVNI_SELECTED); index >= 0;
         index = ListView_GetNextItem(List(), index, LVNI_SELECTED))
        items.push_back(index);
    return items;
}

std::wstring WindowFixture::PanelText(int part) const {
    const auto length = LOWORD(SendMessageW(Status(), SB_GETTEXTLENGTHW, part, 0));
    // One place more than the text, because SB_GETTEXTW also writes the closing null; the resize
    // below cuts it off again.
    std::wstring text(length + 1u, L'\0');
    SendMessageW(Status(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

std::vector<std::wstring> WindowFixture::FileNames() const {
    std::vector<std::wstring> names;
    for (int index = 0; index < ItemCount(); ++index)
        names.push_back(ItemText(index, FileNameSubItem));
    return names;
}
