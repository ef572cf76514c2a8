// SPDX-License-Identifier: MIT
#include "win32gui/ScreenMetrics.h"

namespace {

// Asks the system for resolutions, the message font and the monitors. ScreenDpi is both the
// fallback of WindowDpi and the base from which MessageFont rescales. MonitorAreas gathers its
// list through the AddMonitor callback.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<MonitorArea> *>(areas)->push_back(
            {monitor, info.rcWork, info.rcMonitor});
    // TRUE keeps the enumeration going, so a monitor whose information can't be read is merely
    // left out.
    return TRUE;
}

} // namespace

int WindowDpi(HWND window) {
    // Looked up, so that the program still starts where Windows is older than 10.
    using DpiForWindow = UINT(WINAPI *)(HWND);
    // Static, so the lookup runs once; a null result stays and sends every call to ScreenDpi.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow && window) {
        const UINT dpi = dpiForWindow(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

HFONT MessageFont(int dpi, bool bold) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The height is rescaled in proportion: -12 on a 96 dpi screen becomes -18 for a dpi of 144,
    // the sign being kept.
    LOGFONTW font = metrics.lfMessageFont;
    // The system gives it at the screen's resolution.
    font.lfHeight = MulDiv(font.lfHeight, dpi, ScreenDpi());
    if (bold)
        font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

std::vector<MonitorArea> MonitorAreas() {
    std::vector<MonitorArea> areas;
    // The callback runs before this call returns, so passing the address of a local is enough.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
}
