// SPDX-License-Identifier: MIT
#include "documents/ListFilter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/ReservationAge.h"

using controls::ListItem;

namespace {

// Decides row by row whether a list entry passes the reservation, age and word filters. The
// constructor splits the words once, BeginPass fixes the cutoff time for a pass, and Shows applies
// the quick tests before the text search. With an age limit set, BeginPass must run before Shows,
// which compares against the stored cutoff.
constexpr std::int64_t SecondsPerDay = std::int64_t{24} * 3600;

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::vector<std::string> LowerWords(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    // The added blank closes the last word, so " Ab  c" gives "ab" and "c", and blank text gives
    // no words.
    for (char c : text + ' ') {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty())
                words.push_back(std::exchange(word, {}));
        } else {
            word += Lower(c);
        }
    }
    return words;
}

// word is in lower case and not empty.
bool Contains(const std::string &text, const std::string &word) {
    // Also keeps the subtraction for last from wrapping around.
    if (word.size() > text.size())
        return false;
    const char first = word[0];
    const char firstUpper = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
    const std::size_t last = text.size() - word.size();
    // The last start counts too: a word of 3 in a text of 5 is tried at 0, 1 and 2, so at + k
    // stays inside the text.
    for (std::size_t at = 0; at <= last; ++at) {
        if (text[at] != first && text[at] != firstUpper)
            continue;
        std::size_t k = 1;
        while (k < word.size() && Lower(text[at + k]) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

} // namespace

DocumentRowFilter::DocumentRowFilter(const ListFilter &filter, std::function<cad::DateTime()> now)
    : filter_(filter), words_(LowerWords(filter.Words)), now_(std::move(now)) {}

void DocumentRowFilter::BeginPass() {
    // Taken once, so the whole pass is measured against one moment; 3 days is 259200 seconds back.
    if (filter_.MoreThanDays > 0)
        before_ = TimeTag(SecondsBefore(now_(), filter_.MoreThanDays * SecondsPerDay));
}

bool DocumentRowFilter::Shows(const ListItem &row) const {
    // Relies on the constant that ReadDocumentStatus writes for a document nobody holds.
    const bool checkedOut = row.Text != AvailableText;
    if (filter_.Reservation == ReservationChoice::CheckedOut && !checkedOut)
        return false;
    if (filter_.Reservation == ReservationChoice::Available && checkedOut)
        return false;
    // Tags are compared as text. An empty one would sort before the cutoff and pass as old, so it
    // is ruled out first; a tag equal to the cutoff is not old enough.
    if (filter_.MoreThanDays > 0 && (!checkedOut || row.Tag.empty() || !(row.Tag < before_)))
        return false;
    const std::array<const std::string *, 4> fields = {&row.Text, &row.SubItem(BrowserNameSubItem),
                                                       &row.SubItem(FileNameSubItem),
                                                       &row.SubItem(FilePathSubItem)};
    // Each word must occur in some field, though different words may match different fields; a
    // word is not matched across two fields. Without words the row passes.
    return std::all_of(words_.begin(), words_.end(), [&](const std::string &word) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const std::string *field) { return Contains(*field, word); });
    });
}
