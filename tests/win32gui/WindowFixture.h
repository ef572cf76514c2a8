// SPDX-License-Identifier: MIT
#pragma once
// The native window over a form of the Windows test ports, with scripted dialogs, and what
// the tests read back from it through the controls' own messages.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad/ServerTime.h"
#include "documents/DocumentStatus.h"
#include "documents/clsFiles.h"
#include "form/frmMain.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"
#include "win32gui/MainWindow.h"

struct Record {
    Record(std::string folder, std::string name, std::string holder = AvailableText,
           std::string version = {})
        : Folder(std::move(folder)), Name(std::move(name)), Holder(std::move(holder)),
          Version(std::move(version)) {}
    std::string Folder;
    std::string Name;
    std::string Holder;
    std::string Version;
    std::optional<cad::DateTime> Since; // when the holder checked it out
};

struct WindowFixture {
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // The records in the session and their rows in the list, as a collection leaves them.
    void Fill(const std::vector<Record> &records);
    // Sends a menu command as the menu or an accelerator does.
    void Command(const controls::MenuItem &item);
    // Delivers what is waiting in the queue (posted closes and commands).
    void Pump();

    HWND Window() const { return window->Handle(); }
    HWND List() const { return window->List().Handle(); }
    HWND Status() const { return window->Status().Handle(); }
    int Dpi() const;

    int ItemCount() const;
    std::wstring ItemText(int index, int column) const;
    bool ItemChecked(int index) const;
    std::vector<int> SelectedItems() const;
    std::wstring PanelText(int part) const;
    // The texts of column 8 (the file name), top to bottom.
    std::vector<std::wstring> FileNames() const;

    TempFolder temp;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    Ports ports = LocalTestPorts(temp / "home");
    Session session;
    std::unique_ptr<frmMain> form;
    std::unique_ptr<MainWindow> window;
};
