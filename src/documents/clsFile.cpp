// SPDX-License-Identifier: MIT
#include "documents/clsFile.h"

#include <utility>

#include "documents/clsFiles.h"

// Changes the two texts by which collections index a record. The new text is stored first and the
// old one handed to each holder, which needs both to move its index entries.
void clsFile::SetFileName(const std::string &text) {
    if (text == fileName_)
        return;
    std::string oldName = std::exchange(fileName_, text);
    for (clsFiles *holder : holders_)
        holder->KeysChanged(*this, filePath_, oldName);
}

void clsFile::SetFilePath(const std::string &text) {
    if (text == filePath_)
        return;
    std::string oldFolder = std::exchange(filePath_, text);
    for (clsFiles *holder : holders_)
        holder->KeysChanged(*this, oldFolder, fileName_);
}
