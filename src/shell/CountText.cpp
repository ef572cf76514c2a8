// SPDX-License-Identifier: MIT
#include "shell/CountText.h"

// Formats counts for display, with CountOf adding the noun that fits.
std::string CountText(std::int64_t count) {
    const bool negative = count < 0;
    std::string digits = std::to_string(count);
    // Dropping the sign from the text avoids negating the smallest int64, which would overflow.
    if (negative)
        digits.erase(0, 1);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For "12345" the comma precedes index 2, where three digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

std::string CountOf(std::int64_t count, const std::string &singular, const std::string &plural) {
    return CountText(count) + " " + (count == 1 ? singular : plural);
}
