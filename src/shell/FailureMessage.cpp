// SPDX-License-Identifier: MIT
#include "shell/FailureMessage.h"

// Joins failures into one text and shows it in a single critical box, so several failures ask for
// one answer.
std::string FailureLines(const std::vector<platform::Failure> &failures) {
    std::string text;
    for (const platform::Failure &failure : failures) {
        // The separator precedes each failure but the first, so the text has no trailing CR.
        if (!text.empty()) {
            text += "\r";
        }
        text += "Error " + std::to_string(failure.Number()) + "\r" + failure.Text();
    }
    return text;
}

void ShowFailures(platform::Dialogs &dialogs, const std::vector<platform::Failure> &failures) {
    if (failures.empty()) {
        return;
    }
    dialogs.MessageBox(FailureLines(failures), "Corvane Pennaroc", platform::Buttons::OK,
                       platform::Icon::Critical);
}
