// SPDX-License-Identifier: MIT
#pragma once
// Position and size of a control in twips, relative to its container. A control without a
// border has an inner size equal to its size.
namespace controls {

struct Control {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    void Move(int left, int top, int width, int height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }
    int ScaleWidth() const { return Width; }
    int ScaleHeight() const { return Height; }
};

} // namespace controls
