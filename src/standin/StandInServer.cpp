// SPDX-License-Identifier: MIT
#include "standin/StandInServer.h"

#include <charconv>

#include "cad/ServerErrors.h"
#include "platform/Error.h"
#include "standin/ServerState.h"
#include "standin/StandInDocument.h"
#include "standin/StandInProjectManager.h"

namespace cad {

// Creates one ServerState and answers every server call through it, either directly from its
// settings or by handing it to a document or project manager. Those objects share ownership of the
// state, so they stay usable after the server object is gone. Setters write text into the
// settings, and the getters for the release and the switch parse that text on each call.
StandInServer::StandInServer(const std::string &platformHome)
    : state_(std::make_shared<ServerState>(platformHome)) {}

std::shared_ptr<ServerDocument> StandInServer::OpenDocument(const std::string &path) {
    return OpenStandInDocument(state_, path);
}

ReleaseRecord StandInServer::ReleaseInfo() {
    ReleaseRecord release;
    std::string major = state_->Settings().Get("ReleaseMajor");
    auto [end, error] =
        std::from_chars(major.data(), major.data() + major.size(), release.MajorNumber);
    // The whole text must be a number: "2024x" stops at the x, so end falls short, and an empty
    // text sets error. Either way the failure names the value and the settings path.
    if (error != std::errc() || end != major.data() + major.size())
        throw platform::Failure(ErrSettings, "Bad ReleaseMajor (\"" + major + "\") in " +
                                                 state_->Settings().SettingsPath());
    release.ReleaseText = state_->Settings().Get("ReleaseText");
    return release;
}

std::shared_ptr<cad::ProjectManager> StandInServer::ProjectManager() {
    // Each call builds a new manager; two of them still agree because state_ is common to both.
    return std::make_shared<StandInProjectManager>(state_);
}

std::string StandInServer::ReservationUser() {
    return state_->ReservationUser();
}

void StandInServer::SetReservationUser(const std::string &user) {
    state_->Settings().Set("ReservationUser", user);
}

std::int32_t StandInServer::ProjectKind() {
    return state_->ActiveProjectKind();
}

bool StandInServer::ServerSwitch() {
    // Exactly "1" means on; any other text, such as "true", reads as off.
    return state_->Settings().Get("ServerSwitch") == "1";
}

void StandInServer::SetServerSwitch(bool on) {
    state_->Settings().Set("ServerSwitch", on ? "1" : "0");
}

} // namespace cad
