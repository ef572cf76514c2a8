// SPDX-License-Identifier: MIT
#pragma once
// A document object of the server over COM.
#include "cad/Server.h"
#include "cad/com/LateBound.h"

namespace cad {

class ComDocument : public ServerDocument {
  public:
    explicit ComDocument(LateBound document) : document_(std::move(document)) {}

    bool IsReserved() override;
    std::string ReservedByName() override;
    DateTime ReservedSince() override;
    std::int32_t ReservedAtVersion() override;
    void SetReservationFlag(bool reserve) override;
    void DropReservation() override;
    bool ReservationHeld() override;
    bool IsModified() override;
    std::int32_t HealthCode() override;
    ReleaseRecord CreatedRelease() override;
    ReleaseRecord SavedRelease() override;
    std::string BrowserLabel() override;
    std::string FullPath() override;
    // Walks the collection's enumerator (_NewEnum) to its end.
    std::vector<std::shared_ptr<ServerDocument>> ReferencedDocuments() override;

  private:
    LateBound document_;
};

} // namespace cad
