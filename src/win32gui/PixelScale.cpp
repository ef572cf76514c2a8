// SPDX-License-Identifier: MIT
#include "win32gui/PixelScale.h"

#include <cmath>

namespace {

// Multiplies before dividing and rounds to the nearest whole: at 96 dpi, 100 twips give 6.67, so 7
// pixels, and those give 105 twips back.
constexpr double TwipsPerInch = 1440.0;

} // namespace

int PixelScale::ToPixels(int twips) const {
    return static_cast<int>(std::lround(twips * dpi_ / TwipsPerInch));
}

int PixelScale::FromPixels(int pixels) const {
    return static_cast<int>(std::lround(pixels * TwipsPerInch / dpi_));
}
