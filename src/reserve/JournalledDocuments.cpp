// SPDX-License-Identifier: MIT
#include "reserve/JournalledDocuments.h"

// Passes a run's reserved and released documents on to a batch over the recovery journal. Each
// call hands its failure to err_ and returns normally; with an empty platformHome both optionals
// stay empty and the calls do nothing.
JournalledDocuments::JournalledDocuments(platform::FileSystem &files,
                                         const std::string &platformHome,
                                         platform::ErrorRecord &err)
    : err_(err) {
    if (platformHome.empty())
        return;
    journal_.emplace(files, platformHome);
    // The batch works on the journal inside journal_, so that must be filled first; declared
    // before batch_, it is also destroyed after it.
    batch_.emplace(*journal_, BatchSize);
}

void JournalledDocuments::Begin() {
    if (batch_)
        platform::ContinuePast(err_, [&] { batch_->Begin(); });
}

void JournalledDocuments::Add(platform::JournalAction action, const std::string &user,
                              const std::string &path) {
    if (batch_)
        platform::ContinuePast(err_, [&] { batch_->Add({action, user, path}); });
}

void JournalledDocuments::Flush() {
    if (batch_)
        platform::ContinuePast(err_, [&] { batch_->Flush(); });
}

void JournalledDocuments::Clear() {
    if (batch_)
        platform::ContinuePast(err_, [&] { batch_->Clear(); });
}
