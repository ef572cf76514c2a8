#include "documents/ListFilter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <utility>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"

using platform::controls::ListItem;

namespace {

constexpr std::int64_t SecondsPerDay = 24 * 3600;

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::vector<std::string> LowerWords(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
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
    if (word.size() > text.size())
        return false;
    const char first = word[0];
    const char firstUpper = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
    const std::size_t last = text.size() - word.size();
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

// The tag of the time `days` days before `now`.
std::string DaysBefore(const cad::DateTime &now, int days) {
    std::tm tm{};
    tm.tm_year = now.Year - 1900;
    tm.tm_mon = now.Month - 1;
    tm.tm_mday = now.Day;
    tm.tm_hour = now.Hour;
    tm.tm_min = now.Minute;
    tm.tm_sec = now.Second;
    const std::time_t at = ::timegm(&tm) - static_cast<std::time_t>(days * SecondsPerDay);
    std::tm before{};
    ::gmtime_r(&at, &before);
    return TimeTag(cad::DateTime{before.tm_year + 1900, before.tm_mon + 1, before.tm_mday,
                                 before.tm_hour, before.tm_min, before.tm_sec});
}

} // namespace

DocumentRowFilter::DocumentRowFilter(const ListFilter &filter, std::function<cad::DateTime()> now)
    : filter_(filter), words_(LowerWords(filter.Words)), now_(std::move(now)) {}

void DocumentRowFilter::BeginPass() {
    if (filter_.MoreThanDays > 0)
        before_ = DaysBefore(now_(), filter_.MoreThanDays);
}

bool DocumentRowFilter::Shows(const ListItem &row) const {
    const bool checkedOut = row.Text != AvailableText;
    if (filter_.Reservation == ReservationChoice::CheckedOut && !checkedOut)
        return false;
    if (filter_.Reservation == ReservationChoice::Available && checkedOut)
        return false;
    if (filter_.MoreThanDays > 0 && (!checkedOut || row.Tag.empty() || !(row.Tag < before_)))
        return false;
    const std::array<const std::string *, 4> fields = {&row.Text, &row.SubItem(BrowserNameSubItem),
                                                       &row.SubItem(FileNameSubItem),
                                                       &row.SubItem(FilePathSubItem)};
    return std::all_of(words_.begin(), words_.end(), [&](const std::string &word) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const std::string *field) { return Contains(*field, word); });
    });
}
