// SPDX-License-Identifier: MIT
#pragma once
// A document opened by the stand-in server. Its own values are read when it is opened; its
// reservation at the first read of it, once (so the reads of one document agree with each
// other), and anew from what its own reserving or releasing found.
#include <memory>
#include <optional>

#include "cad/Server.h"
#include "standin/DocumentFile.h"
#include "standin/ReservationStore.h"

namespace cad {

class FolderVisit;
class ServerState;

class StandInDocument : public ServerDocument {
  public:
    // fullPath as the caller reached it; canonicalPath with links resolved, the store's key;
    // visit, the visit of its folder it was opened in, nullptr for a document that is a link.
    StandInDocument(std::shared_ptr<ServerState> state, DocumentFile file, std::string fullPath,
                    std::string canonicalPath, std::shared_ptr<FolderVisit> visit);

    bool IsReserved() override;
    std::string ReservedByName() override;
    DateTime ReservedSince() override;
    std::int32_t ReservedAtVersion() override;
    // Only while the active project is Shared or Semi-Isolated. Reserving fails when anybody
    // holds the document; releasing fails unless ReservationUser holds it.
    void SetReservationFlag(bool reserve) override;
    void DropReservation() override;
    bool ReservationHeld() override;
    bool IsModified() override;
    std::int32_t HealthCode() override;
    ReleaseRecord CreatedRelease() override;
    ReleaseRecord SavedRelease() override;
    std::string BrowserLabel() override;
    std::string FullPath() override;
    // A reference whose file is missing or is no document is an empty member.
    std::vector<std::shared_ptr<ServerDocument>> ReferencedDocuments() override;

  private:
    const std::optional<Reservation> &CurrentReservation();
    void Found(std::optional<Reservation> reservation);
    Reservation Holder(const char *operation);
    void CheckMultiUserProject();
    void Reserve();
    void Release();

    std::shared_ptr<ServerState> state_;
    DocumentFile file_;
    std::string fullPath_;
    std::string canonicalPath_;
    std::shared_ptr<FolderVisit> visit_;
    bool reservationRead_ = false;
    std::optional<Reservation> reservation_;
};

// Opens the document at path (53 naming the path when it is missing or no document).
std::shared_ptr<ServerDocument> OpenStandInDocument(std::shared_ptr<ServerState> state,
                                                    const std::string &path);

} // namespace cad
