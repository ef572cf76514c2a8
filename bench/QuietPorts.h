// SPDX-License-Identifier: MIT
#pragma once
// The ports of a benchmark that runs without a window: the pump and the pointer do nothing,
// and a message would mean the measured run went wrong, so it ends the benchmark; the others
// are the Linux implementations over the platform home.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/Dialogs.h"
#include "platform/MessagePump.h"
#include "platform/MousePointer.h"
#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "platform/posix/RegFileHive.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "shell/Ports.h"
#include "standin/ServerSettings.h"
#include "standin/StandInServer.h"

// Gives the benchmarks a set of ports that never waits for a user. QuietPorts makes one
// file-system object and passes it to the registry hive, the profile, the spreadsheet and the
// audit-folder lookup, so they share that instance. The server is handed over as a factory, so
// none exists until a caller asks for it. A caller may still replace a port in the returned
// struct.
class NoPump : public platform::MessagePump {
  public:
    void DoEvents() override {}
};

class NoPointer : public platform::MousePointer {
  public:
    void Set(platform::Pointer) override {}
    // Set keeps nothing, so code that saves the pointer and restores it later gets Default back.
    platform::Pointer Current() const override { return platform::Pointer::Default; }
};

class NoDialogs : public platform::Dialogs {
  public:
    platform::Answer MessageBox(const std::string &text, const std::string &, platform::Buttons,
                                platform::Icon) override {
        // The text goes out before the abort, which need not flush open streams; std::cerr does
        // not hold it back.
        std::cerr << "unexpected message: " << text << "\n";
        std::abort();
    }
    std::string InputBox(const std::string &, const std::string &, const std::string &, int,
                         int) override {
        std::abort();
    }
    platform::FileDialogResult OpenFile(const platform::FileDialogSettings &) override {
        std::abort();
    }
    platform::FileDialogResult SaveFile(const platform::FileDialogSettings &) override {
        std::abort();
    }
    std::string BrowseForFolder(const std::string &, const std::string &) override { std::abort(); }
};

inline Ports QuietPorts(const std::string &platformHome) {
    auto files = std::make_shared<platform::LocalFileSystem>();
    auto profile = std::make_shared<platform::ProfileFile>(files);
    // Designated initializers must follow the order in which Ports declares its members. The
    // server lambda copies platformHome because it may run after the caller's string is gone, and
    // each call makes a new server.
    return Ports{
        .FileSystem = files,
        .Registry =
            std::make_shared<platform::RegFileHive>(platformHome + "/registry/HKCU.reg", files),
        .Profile = profile,
        .Search = std::make_shared<platform::DirFileSearch>(),
        .Dialogs = std::make_shared<NoDialogs>(),
        .Pump = std::make_shared<NoPump>(),
        .Pointer = std::make_shared<NoPointer>(),
        .Spreadsheet = std::make_shared<platform::XlsxSpreadsheetAutomation>(files),
        .Xml = std::make_shared<platform::PugiXmlDom>(),
        .CreateServer =
            [platformHome] { return std::make_shared<cad::StandInServer>(platformHome); },
        .AuditFolder = cad::AuditFolderLookup(platformHome, files, profile),
    };
}
