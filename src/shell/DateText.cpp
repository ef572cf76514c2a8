// SPDX-License-Identifier: MIT
#include "shell/DateText.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not <clocale>

#include "cad/ServerTime.h"

namespace {

// The user's time conventions, looked up per call so that a changed environment counts.
class TimeLocale {
  public:
    TimeLocale() : locale_(::newlocale(LC_TIME_MASK, "", nullptr)) {
        if (!locale_) // an environment naming a locale that is not installed
            locale_ = ::newlocale(LC_TIME_MASK, "C", nullptr);
    }
    ~TimeLocale() {
        if (locale_)
            ::freelocale(locale_);
    }
    TimeLocale(const TimeLocale &) = delete;
    TimeLocale &operator=(const TimeLocale &) = delete;

    std::string Format(nl_item form, const std::tm &tm) const {
        char buffer[128];
        const std::size_t length =
            ::strftime_l(buffer, sizeof buffer, ::nl_langinfo_l(form, locale_), &tm, locale_);
        return {buffer, length};
    }

  private:
    locale_t locale_;
};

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
    const TimeLocale locale;
    const std::tm tm = BrokenDown(time);
    std::string text = locale.Format(D_FMT, tm);
    if (time.Hour != 0 || time.Minute != 0 || time.Second != 0)
        text += " " + locale.Format(T_FMT, tm);
    return text;
}
