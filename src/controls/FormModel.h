// SPDX-License-Identifier: MIT
#pragma once
// The window itself: caption, outer position and size, inner (scale) size, all in twips, and
// whether it is minimised. The view writes the geometry after each change of the real window.
#include <string>

#include "controls/Observers.h"

namespace controls {

class FormObserver {
  public:
    virtual ~FormObserver() = default;
    virtual void OnCaptionChanged() {}
    // Show the named pop-up menu at the mouse position.
    virtual void OnPopupMenu(const std::string & /*menuName*/) {}
    // Close the window as a user would: the form's close request and unload follow.
    virtual void OnCloseRequested() {}
};

class FormModel {
  public:
    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);
    // Asks the view to show the named pop-up menu at the mouse position.
    void PopupMenu(const std::string &menuName);
    // Asks the view to close the window (the form unloads itself).
    void RequestClose();

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int ScaleWidth = 0;  // inner width
    int ScaleHeight = 0; // inner height
    bool Minimised = false;

    void AddObserver(FormObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(FormObserver *observer) { observers_.Remove(observer); }

  private:
    std::string caption_;
    Observers<FormObserver> observers_;
};

} // namespace controls
