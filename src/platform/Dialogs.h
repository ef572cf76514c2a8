// SPDX-License-Identifier: MIT
#pragma once
// Message boxes, the text input box, the open and save dialogs and the folder browser.
// Texts come with CR (13) between lines; only a displaying implementation turns CR into
// line breaks.
#include <string>
#include <vector>

namespace platform {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No };

struct FileDialogSettings {
    std::string Title;
    std::string Filter; // "Name (*.x)|*.x|Other (*.y)|*.y"
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string InitialFolder;
    std::string FileName;
};

struct FileFilter {
    std::string Name;     // "Name (*.x)"
    std::string Patterns; // "*.x", or several split by ";"
};
// The filters of a FileDialogSettings::Filter, in order; a last name without patterns is
// dropped.
std::vector<FileFilter> FileFilters(const std::string &filter);

struct FileDialogResult {
    bool Chosen = false; // false on Cancel
    std::string FileName;
    int FilterIndex = 1;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer MessageBox(const std::string &text, const std::string &title, Buttons buttons,
                              Icon icon) = 0;
    // The entered text, or "" on Cancel. x and y in twips from the screen's top left.
    virtual std::string InputBox(const std::string &prompt, const std::string &title,
                                 const std::string &proposal, int x, int y) = 0;
    virtual FileDialogResult OpenFile(const FileDialogSettings &settings) = 0;
    virtual FileDialogResult SaveFile(const FileDialogSettings &settings) = 0;
    // The chosen folder's path, or "" on Cancel. It opens at startFolder; at the user's home
    // when that is "" or no folder.
    virtual std::string BrowseForFolder(const std::string &title,
                                        const std::string &startFolder) = 0;
};

} // namespace platform
