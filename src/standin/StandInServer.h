// SPDX-License-Identifier: MIT
#pragma once
// The stand-in document server over files: settings in <platform home>/server/server.ini,
// documents in the stand-in's text format, reservations in a shared SQLite store.
#include <memory>

#include "cad/Server.h"

namespace cad {

class ServerState;

class StandInServer : public Server {
  public:
    // Gives the platform home what it lacks on first use (settings, default project).
    explicit StandInServer(const std::string &platformHome);

    // 53 naming the path for a missing file or one that is not a document.
    std::shared_ptr<ServerDocument> OpenDocument(const std::string &path) override;
    ReleaseRecord ReleaseInfo() override;
    std::shared_ptr<cad::ProjectManager> ProjectManager() override;
    std::string ReservationUser() override;
    void SetReservationUser(const std::string &user) override;
    std::int32_t ProjectKind() override;
    bool ServerSwitch() override;
    void SetServerSwitch(bool on) override;

  private:
    std::shared_ptr<ServerState> state_;
};

} // namespace cad
