// SPDX-License-Identifier: MIT
#include "gui/Twips.h"

#include <QPaintDevice>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;

} // namespace

Twips::Twips(const QPaintDevice &device)
    : dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY()) {}

// Rounds to the nearest pixel: at 96 dpi, 22 twips (1.47 pixels) give 1 and 23 (1.53) give 2.
int Twips::ToPixelsX(int twips) const {
    return static_cast<int>(std::lround(twips * dpiX_ / TwipsPerInch));
}

int Twips::ToPixelsY(int twips) const {
    return static_cast<int>(std::lround(twips * dpiY_ / TwipsPerInch));
}

// Not an exact inverse: at 96 dpi, 23 twips become 2 pixels, which come back as 30 twips.
int Twips::FromPixelsX(int pixels) const {
    return static_cast<int>(std::lround(pixels * TwipsPerInch / dpiX_));
}

int Twips::FromPixelsY(int pixels) const {
    return static_cast<int>(std::lround(pixels * TwipsPerInch / dpiY_));
}
