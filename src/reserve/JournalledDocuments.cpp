// SPDX-License-Identifier: MIT
#include "reserve/JournalledDocuments.h"

#include "shell/FileFunctions.h"

JournalledDocuments::JournalledDocuments(App &app) : app_(app) {
    if (app.PlatformHome.empty())
        return;
    journal_.emplace(*app.FileSystem, app.PlatformHome);
    batch_.emplace(*journal_, BatchSize);
}

void JournalledDocuments::Begin() {
    if (batch_)
        ContinuePast(app_, [&] { batch_->Begin(); });
}

void JournalledDocuments::Add(platform::JournalAction action, const std::string &user,
                              const std::string &path) {
    if (batch_)
        ContinuePast(app_, [&] { batch_->Add({action, user, path}); });
}

void JournalledDocuments::Flush() {
    if (batch_)
        ContinuePast(app_, [&] { batch_->Flush(); });
}

void JournalledDocuments::Clear() {
    if (batch_)
        ContinuePast(app_, [&] { batch_->Clear(); });
}
