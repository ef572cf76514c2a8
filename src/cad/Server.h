// SPDX-License-Identifier: MIT
#pragma once
// The document server as the program uses it: the server object, its project manager, the
// release record and the opened document. Every operation may fail with platform::Failure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cad {

struct ReleaseRecord {
    std::int32_t MajorNumber = 0; // 6 = R6 ... 12 = R2008
    std::string ReleaseText;
};

// A local wall-clock time, as the server's date values carry it.
struct DateTime {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const DateTime &) const = default;
};

class ServerDocument {
  public:
    virtual ~ServerDocument() = default;
    virtual bool IsReserved() = 0;
    virtual std::string ReservedByName() = 0;
    virtual DateTime ReservedSince() = 0;
    virtual std::int32_t ReservedAtVersion() = 0;
    // true reserves, false releases, in the name of the server's ReservationUser.
    virtual void SetReservationFlag(bool reserve) = 0;
    virtual void DropReservation() = 0;
    virtual bool ReservationHeld() = 0;
    virtual bool IsModified() = 0;
    virtual std::int32_t HealthCode() = 0;
    virtual ReleaseRecord CreatedRelease() = 0;
    virtual ReleaseRecord SavedRelease() = 0;
    virtual std::string BrowserLabel() = 0;
    virtual std::string FullPath() = 0;
    // nullptr members are the empty members of the enumeration.
    virtual std::vector<std::shared_ptr<ServerDocument>> ReferencedDocuments() = 0;
};

class ProjectManager {
  public:
    virtual ~ProjectManager() = default;
    virtual std::string ActiveProjectPath() = 0;
    // "" clears the active project; a get then gives the default project.
    virtual void SetActiveProjectPath(const std::string &path) = 0;
    virtual void ListProjects(std::int32_t &count, std::vector<std::string> &paths) = 0;
    virtual void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                                 std::vector<std::string> &folders) = 0;
    virtual std::string WorkspacePath() = 0;
};

class Server {
  public:
    virtual ~Server() = default;
    virtual std::shared_ptr<ServerDocument> OpenDocument(const std::string &path) = 0;
    virtual ReleaseRecord ReleaseInfo() = 0;
    // Fetched afresh before each use.
    virtual std::shared_ptr<cad::ProjectManager> ProjectManager() = 0;
    virtual std::string ReservationUser() = 0;
    virtual void SetReservationUser(const std::string &user) = 0;
    virtual std::int32_t ProjectKind() = 0;
    virtual bool ServerSwitch() = 0;
    virtual void SetServerSwitch(bool on) = 0;
};

// Project kind codes.
enum ProjectKindCode : std::int32_t {
    KindSingleUser = 36353,
    KindShared = 36354,
    KindSemiIsolated = 36355,
    KindSemiIsolatedNoCheckout = 36356,
    KindKaverel = 36357,
};

} // namespace cad
