// SPDX-License-Identifier: MIT
#pragma once
// The status bar: panels counted from 1, each with a text and a width in twips that either
// follows the text or is fixed.
#include <string>
#include <vector>

#include "controls/Control.h"
#include "controls/Observers.h"

namespace controls {

enum class PanelAutoSize { None, Contents };

struct Panel {
    std::string Text;
    PanelAutoSize AutoSize = PanelAutoSize::None;
    int Width = 1440; // twips; used when AutoSize is None
};

class StatusBarObserver {
  public:
    virtual ~StatusBarObserver() = default;
    virtual void OnPanelChanged(int /*panel*/) {}
};

class StatusBar : public Control {
  public:
    explicit StatusBar(int panelCount);

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // 1 to PanelCount; raises error 9 otherwise.
    const Panel &Panels(int index) const;
    void SetText(int index, const std::string &text);
    void SetAutoSize(int index, PanelAutoSize autoSize);
    void SetWidth(int index, int twips);

    void AddObserver(StatusBarObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(StatusBarObserver *observer) { observers_.Remove(observer); }

  private:
    Panel &At(int index);
    void Changed(int index);

    std::vector<Panel> panels_;
    Observers<StatusBarObserver> observers_;
};

} // namespace controls
