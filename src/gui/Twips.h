// SPDX-License-Identifier: MIT
#pragma once
// Twips (1440 per inch) and pixels at a device's logical resolution.
class QPaintDevice;

class Twips {
  public:
    explicit Twips(const QPaintDevice &device);
    Twips(double dpiX, double dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}

    int ToPixelsX(int twips) const;
    int ToPixelsY(int twips) const;
    int FromPixelsX(int pixels) const;
    int FromPixelsY(int pixels) const;

  private:
    double dpiX_;
    double dpiY_;
};
