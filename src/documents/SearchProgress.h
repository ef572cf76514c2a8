// SPDX-License-Identifier: MIT
#pragma once
// What status panel 1 says while a search walks: "Searching . . . 12,345 documents: <folder>",
// fitted to the panel so that the count and the folder's own name stay in view.
#include <cstdint>
#include <string>

#include "controls/StatusBar.h"

// The twips a panel's text may take: the panel's width less what the panels after it that
// follow their texts take, each estimated from its characters.
int PanelRoom(const controls::StatusBar &bar, int panel);

// The progress text for the documents recorded so far and the folder being walked, the
// folder shortened in the middle when the whole text would not fit in room twips.
std::string SearchProgressText(std::int32_t documents, const std::string &folder, int room);

// path cut to at most characters characters (UTF-8 sequences counted as one, never split) by
// putting "..." in the place of its middle: as much of its start as fits, and its last
// component whole, or the end of that component when even it is too long.
std::string ShortenedInTheMiddle(const std::string &path, std::size_t characters);

// The characters that fit in so many twips, a wide estimate of a path in the window's font.
std::size_t CharactersIn(int twips);
