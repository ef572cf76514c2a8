// SPDX-License-Identifier: MIT
#include "platform/Dialogs.h"

namespace platform {

// Cuts the text at each bar, then pairs the pieces: "A|*.a|B" has three pieces and gives one
// filter. An empty text is one empty piece and gives none.
std::vector<FileFilter> FileFilters(const std::string &filter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        // For the last piece bar is npos, and substr cuts the oversized length at the end of the
        // text.
        fields.push_back(filter.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        filters.push_back({fields[i], fields[i + 1]});
    return filters;
}

} // namespace platform
