// SPDX-License-Identifier: MIT
#include "win32gui/StatusPanels.h"

#include <string>

#include "win32gui/ShownText.h"

using controls::PanelAutoSize;

namespace {

// A part's borders and the room either side of its text.
constexpr int PartPadding = 12;

} // namespace

// The bar is created without size or text, and the handler is then called for each panel, so that
// it shows the model's present state without waiting for a change. The form and the scale are kept
// by reference and must outlive this object.
StatusPanels::StatusPanels(frmMain &form, HWND parent, int id, const PixelScale &scale)
    : form_(form), scale_(scale) {
    bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
    form_.StatusBar1.AddObserver(this);
    for (int panel = 1; panel <= form_.StatusBar1.PanelCount(); ++panel)
        OnPanelChanged(panel);
}

// Unregisters, so that the form does not call a destroyed observer; the bar itself goes with its
// parent window.
StatusPanels::~StatusPanels() {
    form_.StatusBar1.RemoveObserver(this);
}

int StatusPanels::Height() const {
    RECT rect{};
    GetWindowRect(bar_, &rect);
    return rect.bottom - rect.top;
}

// On WM_SIZE a status bar places itself along its parent's bottom edge, whatever size the message
// carries, so zeros do.
void StatusPanels::Resize() {
    SendMessageW(bar_, WM_SIZE, 0, 0);
}

int StatusPanels::TextWidth(const std::wstring &text) const {
    HDC dc = GetDC(bar_);
    // A fresh device context has the system font, so the control's own is selected for measuring.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(bar_, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(bar_, dc);
    return size.cx + PartPadding;
}

// Edges add up from the left: widths of 80, none and 50 give 80, 80 and 130, the empty panel
// sharing its neighbour's edge.
void StatusPanels::ApplyParts() {
    std::vector<int> edges;
    int right = 0;
    for (int panel = 1; panel <= form_.StatusBar1.PanelCount(); ++panel) {
        const controls::Panel &model = form_.StatusBar1.Panels(panel);
        if (!model.Text.empty()) {
            right += model.AutoSize == PanelAutoSize::Contents ? TextWidth(ShownText(model.Text))
                                                               : scale_.ToPixels(model.Width);
        }
        edges.push_back(right);
    }
    // A new text that moves no edge, as in a panel of fixed width, leaves the parts alone.
    if (edges == edges_)
        return;
    edges_ = edges;
    SendMessageW(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

// The parts come first: a text can only be set on a part that exists, and the new text may widen
// its panel and move every part to its right.
void StatusPanels::OnPanelChanged(int panel) {
    const std::wstring text = ShownText(form_.StatusBar1.Panels(panel).Text);
    ApplyParts();
    // Panels count from 1 and the control's parts from 0.
    SendMessageW(bar_, SB_SETTEXTW, static_cast<WPARAM>(panel - 1),
                 reinterpret_cast<LPARAM>(text.c_str()));
}
