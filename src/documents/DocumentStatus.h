// SPDX-License-Identifier: MIT
#pragma once
// A document opened by the server turned into one record of the list: the reservation and
// status values read once each, in a fixed order, and turned into the list's texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/Server.h"
#include "documents/clsFiles.h"
#include "platform/FileSystem.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// The text of the three reservation fields of a document that nobody holds.
inline constexpr const char *AvailableText = "available";

// "UnknownHealth" ... "RedundantHealth" for 11777 to 11787, "NOT DEFINED" otherwise.
std::string HealthStatusName(std::int32_t code);

// Appends the document's record to records. The first read that fails goes to the caller and
// nothing is appended.
void ReadDocumentStatus(platform::FileSystem &files, clsFiles &records,
                        cad::ServerDocument &document);

// ReadDocumentStatus of each present member, in order; the first failure ends it and goes to
// the caller, the records before it stay.
void ReadReferencedDocuments(platform::FileSystem &files, clsFiles &records,
                             const std::vector<std::shared_ptr<cad::ServerDocument>> &documents);

// Records the picked document and the documents it references in the session's Files. Never
// fails: a document that cannot be opened gets an Info.log line (and InfoLogWritten once the
// line is written), every later failure is passed over where it happens. Returns false when
// that line could not be written.
bool ReadSingleDocument(const Ports &ports, Session &session, const std::string &path);
