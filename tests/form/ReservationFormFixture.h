// SPDX-License-Identifier: MIT
#pragma once
// The started main window over the real stand-ins: a Shared project active, the
// server's reservation user "me", and documents that a test adds to the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "form/frmMain.h"
#include "standin/ReservationStore.h"
#include "standin/ServerState.h"
#include "support/PlatformApp.h"

class ReservationFormFixture : public ::testing::Test {
  protected:
    ReservationFormFixture() {
        project = platform.XmlProject(platform.projects + "/Design.kpj", "Shared");
        platform.SetServerSetting("ActiveProject", project);
        platform.SetServerSetting("ReservationUser", "me");
    }

    void Start() {
        form = std::make_unique<frmMain>(ports, session);
        form->Form_Load();
        ASSERT_TRUE(session.Server);
        platform.dialogs->Shown.clear();
    }

    std::string Document(const std::string &name) {
        const std::string path = platform.temp / ("work/" + name);
        WriteTestFile(path, "CorvaneDocument 1\nBrowserLabel=" + name + "\nVersion=3\n");
        return path;
    }

    // The list as the collection commands fill it, every row selected; like a walk, it
    // passes over files that cannot be read as documents.
    void FillSelected(const std::vector<std::string> &paths) {
        for (const std::string &path : paths) {
            try {
                ReadDocumentStatus(*ports.FileSystem, *session.Files,
                                   *session.Server->OpenDocument(path));
            } catch (const platform::Failure &) {
            }
        }
        ListRecords(*session.Files, form->ListViewFiles);
        SelectAll(form->ListViewFiles);
    }

    std::optional<cad::Reservation> Holder(const std::string &path) {
        return cad::ServerState(platform.home)
            .Store()
            .Find(std::filesystem::canonical(path).string());
    }

    PlatformApp platform;
    Ports &ports = platform.ports;
    Session &session = platform.session;
    std::string project;
    std::unique_ptr<frmMain> form;
};
