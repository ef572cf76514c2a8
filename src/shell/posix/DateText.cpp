// SPDX-License-Identifier: MIT
#include "shell/DateText.h"

#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not <clocale>
#include <string>
#include <utility>

#include "cad/ServerTime.h"

namespace {

// The user's time conventions, made again when the environment variables that name them
// change: making a locale costs more than the rest of a date's text.
class TimeLocale {
  public:
    TimeLocale() = default;
    TimeLocale(const TimeLocale &) = delete;
    TimeLocale &operator=(const TimeLocale &) = delete;
    ~TimeLocale() {
        if (locale_)
            ::freelocale(locale_);
    }

    void Follow(std::string names) {
        if (locale_ && names == names_)
            return;
        if (locale_)
            ::freelocale(locale_);
        locale_ = ::newlocale(LC_TIME_MASK, "", nullptr);
        if (!locale_) // an environment naming a locale that is not installed
            locale_ = ::newlocale(LC_TIME_MASK, "C", nullptr);
        names_ = std::move(names);
    }

    std::string Format(nl_item form, const std::tm &tm) const {
        char buffer[128];
        const std::size_t length =
            ::strftime_l(buffer, sizeof buffer, ::nl_langinfo_l(form, locale_), &tm, locale_);
        return {buffer, length};
    }

  private:
    locale_t locale_ = nullptr;
    std::string names_;
};

// What the environment names for the time conventions, in the order it is consulted.
std::string TimeLocaleNames() {
    std::string names;
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char *value = std::getenv(variable);
        names += value ? value : "";
        names += '\0';
    }
    return names;
}

std::tm BrokenDown(const cad::DateTime &time) {
    std::tm tm = cad::BrokenDownTime(time);
    // Weekday and day of the year, for date forms that name them; UTC has no gaps.
    std::tm normalised = tm;
    if (::timegm(&normalised) != static_cast<std::time_t>(-1)) {
        tm.tm_wday = normalised.tm_wday;
        tm.tm_yday = normalised.tm_yday;
    }
    return tm;
}

} // namespace

std::string DateText(const cad::DateTime &time) {
    thread_local TimeLocale locale;
    locale.Follow(TimeLocaleNames());
    const std::tm tm = BrokenDown(time);
    std::string text = locale.Format(D_FMT, tm);
    if (time.Hour != 0 || time.Minute != 0 || time.Second != 0)
        text += " " + locale.Format(T_FMT, tm);
    return text;
}
