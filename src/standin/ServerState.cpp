// SPDX-License-Identifier: MIT
#include "standin/ServerState.h"

#include <utility>

#include "standin/ServerPorts.h"

namespace cad {

// Sets up the platform home and holds what the server's documents share. The settings are ready
// once construction ends, while the store is opened at the first call of Store and then stays
// open. VisitFor keeps one folder visit current, and ActiveProjectKind keeps the last kind read as
// long as its file allows.
ServerState::ServerState(const std::string &platformHome, SettledFile::Clock now)
    : ServerState(platformHome, PlatformServerPorts(), std::move(now)) {}

// settings_, projects_ and kindFile_ are built from the members and the clock before them, so the
// order of declaration in the class matters: the ports come first, and the clock is moved from
// last.
ServerState::ServerState(const std::string &platformHome, ServerPorts ports, SettledFile::Clock now)
    : files_(std::move(ports.Files)), profile_(std::move(ports.Profile)),
      xml_(std::move(ports.Xml)), settings_(platformHome, files_, profile_, now),
      projects_(*files_, *profile_, *xml_), kindFile_(std::move(now)) {
    settings_.EnsureInitialised();
}

ReservationStore &ServerState::Store() {
    // store_ is set only after the constructor succeeds, so a failed opening leaves it null for
    // the next call to try again.
    if (!store_)
        store_ = std::make_unique<ReservationStore>(settings_.StorePath(),
                                                    settings_.StoreIsExplicit()
                                                        ? ReservationStore::Mode::OpenExisting
                                                        : ReservationStore::Mode::CreateIfMissing);
    return *store_;
}

std::shared_ptr<FolderVisit> ServerState::VisitFor(const std::string &folder,
                                                   const std::string &name) {
    const FolderVisit::Clock::time_point now = FolderVisit::Clock::now();
    if (!visit_ || visit_->Folder() != folder || !visit_->Admit(name, now)) {
        // Documents opened earlier may still share the old visit; replacing the pointer here does
        // not destroy it under them.
        if (visit_)
            visit_->CloseFolder();
        visit_ = std::make_shared<FolderVisit>(folder, now);
        visit_->Admit(name, now);
    }
    return visit_;
}

std::string ServerState::ReservationUser() {
    return settings_.Get("ReservationUser");
}

std::string ServerState::ActiveProjectPath() {
    std::string active = settings_.Get("ActiveProject");
    return active.empty() ? settings_.DefaultProjectPath() : active;
}

std::int32_t ServerState::ActiveProjectKind() {
    const std::string path = ActiveProjectPath();
    // Unchanged comes first because it must take the status even when no kind is kept; Settled
    // below relies on it. The path is part of the status, so switching projects also causes a new
    // read.
    if (kindFile_.Unchanged(path) && kind_)
        return *kind_;
    kind_.reset();
    const std::int32_t kind = projects_.Kind(path);
    if (kindFile_.Settled())
        kind_ = kind;
    return kind;
}

} // namespace cad
