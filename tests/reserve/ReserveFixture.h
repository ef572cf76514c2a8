// SPDX-License-Identifier: MIT
#pragma once
// A document list over the real stand-in server in a temporary platform home, every port
// composed (the platform's scripted dialogs and recorded pointer): a Semi-Isolated project
// chosen and active, the reservation user "me", documents in the stand-in's format, rows
// filled from what the server reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/ListView.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "standin/ReservationStore.h"
#include "support/PlatformApp.h"
#include "support/ScopedEnvironment.h"
#include "support/TestPorts.h"

class ReserveFixture : public ::testing::Test {
  protected:
    ReserveFixture();
    ~ReserveFixture() override;

    // A document at work/name with extra Key=Value lines.
    std::string Document(const std::string &name, const std::string &lines = "");
    // Records and rows of these documents, in order, as the collection commands fill them.
    void Fill(const std::vector<std::string> &paths);
    void Select(const std::vector<int> &rows);
    // Reserves in the store, as another user's program would have.
    void HoldAs(const std::string &path, const std::string &user,
                const cad::DateTime &since = {2024, 3, 5, 14, 30, 0}, std::int32_t version = 7);
    std::optional<cad::Reservation> Holder(const std::string &path);
    // The texts of a row's three reservation columns and its check box, "by|time|version|x".
    std::string RowState(int row) const;
    std::string RecordState(int row);
    // Temporary project files anywhere below the temporary folder.
    std::vector<std::string> TemporaryFiles() const;
    std::string ActiveProject() const { return platform.ServerSetting("ActiveProject"); }

    PlatformApp platform; // the platform home and its server settings
    Ports ports = LocalTestPorts(platform.home);
    Session session;
    controls::ListView list;
    const std::string work = platform.temp / "work";
    std::string project;

  private:
    // Dates in the C locale's short date and long time, whatever the machine's locale.
    ScopedEnvironment locale_{"LC_ALL", "C"};
};
