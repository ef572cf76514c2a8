// SPDX-License-Identifier: MIT
#pragma once
// The save dialog's settings that outlive one use: the filter index keeps the last choice,
// the last folder the last file's.
#include <string>

namespace controls {

struct SaveDialogSettings {
    std::string Filter; // "Name (*.x)|*.x|Other (*.y)|*.y"
    int FilterIndex = 1;
    std::string InitialFolder;
    std::string FileName;
    // The folder of the last file chosen, where the dialog opens next; "" before the first.
    std::string LastFolder;
};

} // namespace controls
