// SPDX-License-Identifier: MIT
#include "standin/StandInDocument.h"

#include "cad/ServerErrors.h"
#include "cad/ServerTime.h"
#include "platform/Error.h"
#include "standin/ServerPaths.h"
#include "standin/ServerState.h"

namespace cad {

// Opens documents and answers for both their file data and their reservations. Opening reads the
// file and works out the canonical path that is the document's key in the store; a document that
// is not a link also shares the visit of its folder. Queries call file_.CheckReadable first, then
// use the file data or CurrentReservation, which asks the store once and keeps the answer. Reserve
// and Release always go to the store and record its answer through Found, so later queries on the
// same document agree with it.
std::shared_ptr<ServerDocument> OpenStandInDocument(std::shared_ptr<ServerState> state,
                                                    const std::string &path) {
    std::string fullPath = AbsolutePath(path);
    DocumentFile file = DocumentFile::Read(state->Files(), fullPath);
    // A document that is not a link is its folder's canonical path and its name; one that is
    // a link may lead anywhere and is resolved on its own.
    std::shared_ptr<FolderVisit> visit;
    std::string canonical;
    const char separator = PathSeparator();
    const std::size_t slash = fullPath.rfind(separator);
    if (slash != std::string::npos) {
        const std::string name = fullPath.substr(slash + 1);
        // "/work/a.prt" splits into "/work" and "a.prt"; "/a.prt" leaves an empty folder, which
        // becomes "/" below.
        std::string folder = fullPath.substr(0, slash);
        // A root keeps its separator: "/", "C:\".
        if (folder.empty() || folder.back() == ':')
            folder += separator;
        visit = state->VisitFor(folder, name);
        if (visit->IsLink(name)) {
            // The target may lie in another folder, so the visit is dropped altogether: the path
            // is then resolved by CanonicalPath, and the reservation is looked up by Find instead
            // of through this folder's visit.
            visit.reset();
        } else {
            canonical = visit->Canonical();
            // A root already ends with its separator; adding one more would give "//a.prt", a
            // different key for the same document.
            if (!canonical.ends_with(separator))
                canonical += separator;
            canonical += visit->NameOnDisk(name);
        }
    }
    if (!visit)
        canonical = CanonicalPath(fullPath);
    return std::make_shared<StandInDocument>(std::move(state), std::move(file), std::move(fullPath),
                                             std::move(canonical), std::move(visit));
}

StandInDocument::StandInDocument(std::shared_ptr<ServerState> state, DocumentFile file,
                                 std::string fullPath, std::string canonicalPath,
                                 std::shared_ptr<FolderVisit> visit)
    : state_(std::move(state)), file_(std::move(file)), fullPath_(std::move(fullPath)),
      canonicalPath_(std::move(canonicalPath)), visit_(std::move(visit)) {}

const std::optional<Reservation> &StandInDocument::CurrentReservation() {
    if (!reservationRead_) {
        // The store is reached no earlier than this, so a document can be opened and its file data
        // read while the store is unavailable. If this throws, nothing is recorded and the next
        // query asks again.
        ReservationStore &store = state_->Store();
        Found(visit_ ? visit_->ReservationOf(store, canonicalPath_, FolderVisit::Clock::now())
                     : store.Find(canonicalPath_));
    }
    return reservation_;
}

void StandInDocument::Found(std::optional<Reservation> reservation) {
    reservation_ = std::move(reservation);
    // The flag is separate because an empty reservation_ is also a valid answer: nobody holds the
    // document.
    reservationRead_ = true;
}

Reservation StandInDocument::Holder(const char *operation) {
    file_.CheckReadable(operation);
    // Refers to reservation_ itself, which Found overwrites; the holder is therefore returned as a
    // copy.
    const std::optional<Reservation> &holder = CurrentReservation();
    if (!holder)
        throw platform::Failure(ErrNotReserved, "Document is not reserved: " + fullPath_);
    return *holder;
}

bool StandInDocument::IsReserved() {
    file_.CheckReadable("IsReserved");
    return CurrentReservation().has_value();
}

std::string StandInDocument::ReservedByName() {
    return Holder("ReservedByName").User;
}

DateTime StandInDocument::ReservedSince() {
    return Holder("ReservedSince").Since;
}

std::int32_t StandInDocument::ReservedAtVersion() {
    return Holder("ReservedAtVersion").Version;
}

void StandInDocument::CheckMultiUserProject() {
    std::int32_t kind = state_->ActiveProjectKind();
    // Checked before the store is touched, so in any other kind of project neither Reserve nor
    // Release changes a row.
    if (kind != KindShared && kind != KindSemiIsolated)
        throw platform::Failure(ErrNotMultiUserProject,
                                "Reservations need a Shared or Semi-Isolated project: " +
                                    state_->ActiveProjectPath());
}

void StandInDocument::Reserve() {
    CheckMultiUserProject();
    Reservation reservation;
    reservation.Path = canonicalPath_;
    reservation.User = state_->ReservationUser();
    // A row without a user would block the document while naming nobody as its holder, so an empty
    // name is refused before the store is asked.
    if (reservation.User.empty())
        platform::Raise(platform::ErrInvalidArgument, "no reservation user for " + fullPath_);
    reservation.Since = LocalNow();
    reservation.Version = file_.Version();
    // An empty result means the reservation was taken. Anything else is the reservation already
    // there, even when it belongs to the same user, and the store has not changed.
    if (std::optional<Reservation> holder = state_->Store().Reserve(reservation)) {
        // Recorded before the throw, so a caller that catches the failure can still ask who holds
        // the document and since when.
        Found(holder);
        throw platform::Failure(ErrReservedByOther,
                                "Document is reserved by " + holder->User + ": " + fullPath_);
    }
    Found(std::move(reservation));
}

void StandInDocument::Release() {
    CheckMultiUserProject();
    std::string user = state_->ReservationUser();
    // The store looks up the holder and removes the row in one step. The result tells three cases
    // apart: nothing found, another user's reservation left in place, or this user's reservation
    // now removed.
    std::optional<Reservation> found = state_->Store().Release(canonicalPath_, user);
    if (!found) {
        Found(std::nullopt);
        throw platform::Failure(ErrNotHolder, "Document is not reserved: " + fullPath_);
    }
    // The row is still there, so it is kept as the current reservation before the failure is
    // thrown.
    if (found->User != user) {
        Found(found);
        throw platform::Failure(ErrNotHolder, "Document is reserved by " + found->User +
                                                  ", not by " + user + ": " + fullPath_);
    }
    // The result held the reservation just removed, so the document is recorded as free instead.
    Found(std::nullopt);
}

void StandInDocument::SetReservationFlag(bool reserve) {
    file_.CheckReadable("ReservationFlag");
    if (reserve)
        Reserve();
    else
        Release();
}

void StandInDocument::DropReservation() {
    file_.CheckReadable("DropReservation");
    Release();
}

bool StandInDocument::ReservationHeld() {
    file_.CheckReadable("ReservationHeld");
    const std::optional<Reservation> &holder = CurrentReservation();
    // The user is read from the settings at each call, while the holder may be the answer kept
    // from an earlier query. A document nobody holds gives false.
    return holder && holder->User == state_->ReservationUser();
}

bool StandInDocument::IsModified() {
    file_.CheckReadable("IsModified");
    return file_.Modified();
}

std::int32_t StandInDocument::HealthCode() {
    file_.CheckReadable("HealthCode");
    return file_.Health();
}

ReleaseRecord StandInDocument::CreatedRelease() {
    file_.CheckReadable("CreatedRelease");
    return ReleaseOf(file_.CreatedMajor());
}

ReleaseRecord StandInDocument::SavedRelease() {
    file_.CheckReadable("SavedRelease");
    return ReleaseOf(file_.SavedMajor());
}

std::string StandInDocument::BrowserLabel() {
    file_.CheckReadable("BrowserLabel");
    return file_.BrowserLabel();
}

std::string StandInDocument::FullPath() {
    file_.CheckReadable("FullPath");
    return fullPath_;
}

std::vector<std::shared_ptr<ServerDocument>> StandInDocument::ReferencedDocuments() {
    file_.CheckReadable("ReferencedDocuments");
    // Relative references start from the folder the document was reached through, not from that of
    // its canonical path; for a document opened through a link the two can differ.
    const std::string folder = Utf8Path(FilesystemPath(fullPath_).parent_path());
    std::vector<std::shared_ptr<ServerDocument>> members;
    for (const std::string &reference : file_.References()) {
        // A reference that cannot be opened keeps its place as a null pointer, so the result
        // matches References() in length and order: with the second of three missing, it is
        // document, null, document. Callers must test each entry. Failures of other types are
        // passed on.
        try {
            // Only direct references are opened here; theirs are opened when they are asked in
            // turn, so documents that refer to each other cause no endless recursion.
            members.push_back(OpenStandInDocument(state_, ResolvePath(folder, reference)));
        } catch (const platform::Failure &) {
            members.push_back(nullptr);
        }
    }
    return members;
}

} // namespace cad
