// SPDX-License-Identifier: MIT
#pragma once
// Twips (1440 per inch) and the pixels of a window at its monitor's dots per inch.
class PixelScale {
  public:
    explicit PixelScale(int dotsPerInch) : dpi_(dotsPerInch) {}

    int Dpi() const { return dpi_; }
    int ToPixels(int twips) const;
    int FromPixels(int pixels) const;

  private:
    int dpi_;
};
