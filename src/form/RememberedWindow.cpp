// SPDX-License-Identifier: MIT
#include "form/RememberedWindow.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// The names under which ReadRememberedWindow and WriteRememberedWindow keep the window's values.
// Both sides use these constants, so changing a name orphans what earlier runs stored, and the
// value then reads as never kept.
constexpr const char *LeftValue = "WindowLeft";
constexpr const char *TopValue = "WindowTop";
constexpr const char *WidthValue = "WindowWidth";
constexpr const char *HeightValue = "WindowHeight";
constexpr const char *ColumnsValue = "ColumnWidths"; // "1500,1800,..."
constexpr const char *SaveFolderValue = "SaveFolder";
constexpr const char *SearchFolderValue = "SearchFolder";

// A missing value, another type or a length other than four bytes all give nullopt, so the caller
// can tell "not kept" from a kept 0.
std::optional<int> ReadDword(platform::RegistryHive &registry, const char *name) {
    const auto value = registry.QueryValue(RememberedWindowKey, name);
    if (!value || value->Type != platform::RegType::Dword || value->Data.size() != 4)
        return std::nullopt;
    // The bytes are put together lowest first and the sum is then read as signed, which is how
    // negative positions come back: 38 FF FF FF becomes 0xFFFFFF38, and that is -200.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(value->Data[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// Missing text and empty text both come back as "", so callers can't tell them apart.
std::string ReadText(platform::RegistryHive &registry, const char *name) {
    const auto value = registry.QueryValue(RememberedWindowKey, name);
    if (!value || value->Type != platform::RegType::String)
        return {};
    return {value->Data.begin(), value->Data.end()};
}

// Empty unless every entry is a whole number.
std::vector<int> ParseWidths(const std::string &text) {
    // Empty text skips the loop and gives an empty list. "1500,1800" gives 1500 and 1800, while
    // "1500,,1800", "1500 ,1800" or a number too large for an int gives an empty list, never the
    // part read so far. Zero and negative numbers pass here; PlaceWindow turns them down.
    std::vector<int> widths;
    const char *at = text.data();
    const char *end = text.data() + text.size();
    while (at != end) {
        int width = 0;
        const auto parsed = std::from_chars(at, end, width);
        if (parsed.ec != std::errc() || (parsed.ptr != end && *parsed.ptr != ','))
            return {};
        widths.push_back(width);
        // Steps over the comma. After the last number there is none to step over, so the loop ends
        // there.
        at = parsed.ptr == end ? end : parsed.ptr + 1;
        if (parsed.ptr != end && at == end)
            return {}; // a trailing comma
    }
    return widths;
}

// The counterpart of ParseWidths: an empty list becomes "", which is read back as an empty list.
std::string JoinWidths(const std::vector<int> &widths) {
    std::string text;
    for (const int width : widths) {
        if (!text.empty())
            text += ',';
        text += std::to_string(width);
    }
    return text;
}

// Wraps one write at a time, so a value that can't be written doesn't keep the others from being
// tried.
template <class Write> void IgnoringFailures(Write &&write) {
    try {
        write();
    } catch (...) {
        // Nothing to tell at the end of a run; the next start shows the first place instead.
    }
}

// A size larger than the area is cut to it first, so the offsets can't be negative. On an area of
// 15360 by 11520 at 0,0, a frame of 11436 by 7044 lands at left 1962, top 2238.
TwipsRect CentredOn(const TwipsRect &area, int width, int height) {
    width = std::min(width, area.Width);
    height = std::min(height, area.Height);
    return {area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width,
            height};
}

} // namespace

// Shared edges count as inside: with a width of 15360 from 0, an inner frame of width 11436 fits
// at left 3924 but not at 3925. A negative inner size isn't turned down here, so PlaceWindow
// checks for that itself.
bool TwipsRect::Contains(const TwipsRect &inner) const {
    // In 64 bits: the remembered values come from a hive anyone may have edited.
    const auto end = [](std::int64_t start, std::int64_t length) { return start + length; };
    return inner.Left >= Left && inner.Top >= Top &&
           end(inner.Left, inner.Width) <= end(Left, Width) &&
           end(inner.Top, inner.Height) <= end(Top, Height);
}

RememberedWindow ReadRememberedWindow(platform::RegistryHive &registry) {
    RememberedWindow window;
    try {
        if (!registry.KeyExists(RememberedWindowKey))
            return window;
        const auto left = ReadDword(registry, LeftValue);
        const auto top = ReadDword(registry, TopValue);
        const auto width = ReadDword(registry, WidthValue);
        const auto height = ReadDword(registry, HeightValue);
        // Tests that the values are there, not what they are: a window kept at left 0, top 0 is a
        // valid frame.
        if (left && top && width && height)
            window.Frame = TwipsRect{*left, *top, *width, *height};
        window.ColumnWidths = ParseWidths(ReadText(registry, ColumnsValue));
        window.SaveFolder = ReadText(registry, SaveFolderValue);
        window.SearchFolder = ReadText(registry, SearchFolderValue);
    } catch (...) {
        // A hive that cannot be read keeps nothing: the window shows at its first place.
        return {};
    }
    return window;
}

void WriteRememberedWindow(platform::RegistryHive &registry, const RememberedWindow &window) {
    auto dword = [&registry](const char *name, int value) {
        IgnoringFailures([&] {
            registry.SetValue(RememberedWindowKey, name,
                              platform::RegValue::Dword(static_cast<std::uint32_t>(value)));
        });
    };
    auto text = [&registry](const char *name, const std::string &value) {
        IgnoringFailures(
            [&] { registry.SetValue(RememberedWindowKey, name, platform::RegValue::Text(value)); });
    };
    // Without a frame the four stored numbers stay as they are, whereas the widths and folders
    // below are written even when empty.
    if (window.Frame) {
        dword(LeftValue, window.Frame->Left);
        dword(TopValue, window.Frame->Top);
        dword(WidthValue, window.Frame->Width);
        dword(HeightValue, window.Frame->Height);
    }
    text(ColumnsValue, JoinWidths(window.ColumnWidths));
    text(SaveFolderValue, window.SaveFolder);
    text(SearchFolderValue, window.SearchFolder);
}

// The frame is chosen first, because that choice settles which screen the column widths are
// measured against.
WindowPlacement PlaceWindow(const RememberedWindow &remembered,
                            const std::vector<TwipsRect> &screens, std::size_t pointerScreen,
                            const std::vector<int> &firstColumnWidths) {
    WindowPlacement placement;
    if (screens.empty()) {
        placement.Frame = {0, 0, FirstFrameWidth, FirstFrameHeight};
        placement.ColumnWidths = firstColumnWidths;
        return placement;
    }
    // An index past the end falls back to the last screen: 5 with two screens gives 1. The empty
    // list must be dealt with above, since size() - 1 would wrap round there.
    const TwipsRect *landing = &screens[std::min(pointerScreen, screens.size() - 1)];
    const std::optional<TwipsRect> &kept = remembered.Frame;
    const bool keptUsable = kept && kept->Width > 0 && kept->Height > 0;
    const auto holder = std::find_if(screens.begin(), screens.end(), [&](const TwipsRect &screen) {
        return keptUsable && screen.Contains(*kept);
    });
    if (holder != screens.end()) {
        // The screen that holds the kept frame replaces the pointer's screen, so the width check
        // below uses the screen the window will really be on.
        landing = &*holder;
        placement.Frame = *kept;
    } else if (keptUsable && kept->Width <= landing->Width && kept->Height <= landing->Height) {
        placement.Frame = CentredOn(*landing, kept->Width, kept->Height);
    } else {
        placement.Frame = CentredOn(*landing, FirstFrameWidth, FirstFrameHeight);
    }

    const std::vector<int> &widths = remembered.ColumnWidths;
    // All or nothing: one width that is zero, negative or wider than the screen, or a count that
    // differs from the current columns, drops the whole kept list.
    const bool widthsFit = widths.size() == firstColumnWidths.size() &&
                           std::all_of(widths.begin(), widths.end(), [landing](int width) {
                               return width > 0 && width <= landing->Width;
                           });
    placement.ColumnWidths = widthsFit ? widths : firstColumnWidths;
    return placement;
}
