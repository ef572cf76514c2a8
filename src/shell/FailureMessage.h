#pragma once
// The message box for failures that no procedure handles itself: the error number and text.
#include <vector>

#include "platform/Error.h"
#include "shell/Declarations.h"

// Shows the failures in one box, each as "Error <number>" and its text on the next line;
// nothing when the list is empty.
void ShowFailures(App &app, const std::vector<platform::Failure> &failures);
