// SPDX-License-Identifier: MIT
#pragma once
// The message box for failures that no procedure handles itself: the error number and text.
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Error.h"

// Each failure as "Error <number>" and its text on the next line, CR between lines.
std::string FailureLines(const std::vector<platform::Failure> &failures);

// Shows the failures in one box; nothing when the list is empty.
void ShowFailures(platform::Dialogs &dialogs, const std::vector<platform::Failure> &failures);
