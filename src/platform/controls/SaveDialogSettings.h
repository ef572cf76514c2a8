#pragma once
// The save dialog's settings that outlive one use: the filter index keeps the last choice.
#include <string>

namespace platform::controls {

struct SaveDialogSettings {
    std::string Filter; // "Name (*.x)|*.x|Other (*.y)|*.y"
    int FilterIndex = 1;
    std::string InitialFolder;
    std::string FileName;
};

} // namespace platform::controls
