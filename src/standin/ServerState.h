// SPDX-License-Identifier: MIT
#pragma once
// What the stand-in server, its project manager and its documents share: the platform
// home's settings, the file-system and private-profile ports, and the reservation store,
// opened at its first use (so a workgroup share mounted later is found then), and the visit
// of the folder whose documents are being opened.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "standin/FolderVisit.h"
#include "standin/ProjectFileReader.h"
#include "standin/ReservationStore.h"
#include "standin/ServerPorts.h"
#include "standin/ServerSettings.h"
#include "standin/SettledFile.h"

namespace cad {

class ServerState {
  public:
    // Initialises the platform home where it lacks something. now: the clock by which files
    // read are judged settled (tests move it).
    explicit ServerState(const std::string &platformHome,
                         SettledFile::Clock now = SettledFile::RealTimeNs);
    // Over the given ports instead of the platform's.
    ServerState(const std::string &platformHome, ServerPorts ports, SettledFile::Clock now);

    platform::FileSystem &Files() { return *files_; }
    ServerSettings &Settings() { return settings_; }
    ProjectFileReader &Projects() { return projects_; }

    // The store the settings name (it must exist and be sound), or the default store
    // (made when missing). A Failure naming the path otherwise; tried again at the next use.
    ReservationStore &Store();

    // The visit of folder (absolute, as reached) in which the document name is opened: the
    // current one, or a new one.
    std::shared_ptr<FolderVisit> VisitFor(const std::string &folder, const std::string &name);

    std::string ReservationUser();
    std::string ActiveProjectPath();
    // Kept while the project file is settled and unchanged: a run asks at every reservation.
    std::int32_t ActiveProjectKind();

  private:
    std::shared_ptr<platform::FileSystem> files_;
    std::shared_ptr<platform::PrivateProfile> profile_;
    std::shared_ptr<platform::XmlDom> xml_;
    ServerSettings settings_;
    ProjectFileReader projects_;
    std::unique_ptr<ReservationStore> store_;
    std::shared_ptr<FolderVisit> visit_;
    SettledFile kindFile_;
    std::optional<std::int32_t> kind_;
};

} // namespace cad
