// SPDX-License-Identifier: MIT
#pragma once
// Whether this user can work with a shared reservation store: SQLite writes the store and,
// beside it in its folder, the journal of every change.
#include <string>

// Failure 70 naming the file or folder this user cannot write (judged by the mode bits, as
// the platform's rules judge them, for root too), who owns it and what to change.
void CheckStoreWritable(const std::string &store);

// A store just made gets its folder's group write right, so that the team that shares the
// folder shares the store.
void ShareWithFolderGroup(const std::string &store);
