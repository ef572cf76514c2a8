// SPDX-License-Identifier: MIT
#include "documents/SearchProgress.h"

#include <algorithm>
#include <vector>

#include "shell/CountText.h"

namespace {

// Twips of an average character of a path in the status bar's font (7 pixels at 96 DPI,
// where a path of the usual desktop font takes about 6, so that the end is not clipped) and
// of a panel's frame and margins.
constexpr int CharacterTwips = 105;
constexpr int PanelMarginTwips = 180;

const char *const Ellipsis = "...";

// Where each character of text starts, and its end.
std::vector<std::size_t> CharacterStarts(const std::string &text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

std::size_t CharactersIn(int twips) {
    return twips <= PanelMarginTwips
               ? 0
               : static_cast<std::size_t>((twips - PanelMarginTwips) / CharacterTwips);
}

int PanelRoom(const controls::StatusBar &bar, int panel) {
    int room = bar.Panels(panel).Width;
    for (int other = panel + 1; other <= bar.PanelCount(); ++other) {
        const controls::Panel &next = bar.Panels(other);
        room -= next.AutoSize == controls::PanelAutoSize::Contents
                    ? static_cast<int>(CharacterStarts(next.Text).size() - 1) * CharacterTwips +
                          PanelMarginTwips
                    : next.Width;
    }
    return room;
}

std::string ShortenedInTheMiddle(const std::string &path, std::size_t characters) {
    const std::vector<std::size_t> starts = CharacterStarts(path);
    const std::size_t length = starts.size() - 1;
    if (length <= characters)
        return path;
    const std::size_t ellipsis = std::char_traits<char>::length(Ellipsis);
    if (characters <= ellipsis)
        return std::string(Ellipsis).substr(0, characters);
    const std::size_t room = characters - ellipsis;
    // The last component with the separator before it.
    std::size_t separator = path.find_last_of('/', path.size() - 1);
    if (separator == path.size() - 1 && path.size() > 1)
        separator = path.find_last_of('/', path.size() - 2);
    const std::size_t tailStart = separator == std::string::npos ? 0 : separator;
    const std::size_t tailCharacters =
        static_cast<std::size_t>(starts.end() -
                                 std::lower_bound(starts.begin(), starts.end(), tailStart)) -
        1;
    if (tailCharacters >= room)
        return Ellipsis + path.substr(starts[length - room]);
    const std::size_t head = room - tailCharacters;
    return path.substr(0, starts[head]) + Ellipsis + path.substr(tailStart);
}

std::string SearchProgressText(std::int32_t documents, const std::string &folder, int room) {
    const std::string lead =
        "Searching . . . " + CountOf(documents, "document", "documents") + ": ";
    const std::size_t fits = CharactersIn(room);
    const std::size_t leadCharacters = CharacterStarts(lead).size() - 1;
    // Too narrow a panel still shows the count, and whatever it can of the folder.
    const std::size_t forFolder = fits > leadCharacters ? fits - leadCharacters : 0;
    return lead + ShortenedInTheMiddle(folder, std::max<std::size_t>(forFolder, 8));
}
