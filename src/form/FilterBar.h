// SPDX-License-Identifier: MIT
#pragma once
// The filter bar above the document list: hidden until asked for, its criteria, the status
// panel that counts the rows shown, and whether it is shown, kept between runs in the
// registry. While the bar is hidden no row is hidden: a filter nobody sees would make Save
// and the runs act on rows the user does not know are left out.
#include <string>

#include "controls/Control.h"
#include "controls/ListView.h"
#include "controls/Observers.h"
#include "documents/ListFilter.h"

class frmMain;

class FilterBarObserver {
  public:
    virtual ~FilterBarObserver() = default;
    virtual void OnVisibleChanged() {}
};

class FilterBar : public controls::Control {
  public:
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    const ListFilter &Criteria() const { return criteria_; }
    void SetCriteria(const ListFilter &criteria) { criteria_ = criteria; }

    void AddObserver(FilterBarObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(FilterBarObserver *observer) { observers_.Remove(observer); }

  private:
    bool visible_ = false;
    ListFilter criteria_;
    controls::Observers<FilterBarObserver> observers_;
};

inline constexpr int ShownPanel = 3; // of StatusBar1
inline constexpr const char *FilterBarKey = "Software\\Pennaroc";
inline constexpr const char *FilterBarValue = "FilterBarShown";

// "1,234 of 100,000 documents shown".
std::string ShownDocumentsText(int shown, int total);

// Shows or hides the bar: the menu's tick, the rows, the layout and the count follow.
void ShowFilterBar(frmMain &form, bool shown);
// "&Filter": the other state, remembered for the next run.
void ToggleFilterBar(frmMain &form);
// The state the last run left; hidden when none is remembered.
void RestoreFilterBar(frmMain &form);
// New criteria from the bar. Whatever shows other rows than before makes the list unsaved.
void ChangeFilter(frmMain &form, const ListFilter &criteria);
// Tests every row again, after rows changed (a reservation run).
void Refilter(frmMain &form);
// The bar at the top of PBoxRight and the list below it; after ArrangeControls.
void ArrangeFilterBar(frmMain &form);
// Panel 3: the count while the bar is shown, empty otherwise.
void UpdateShownPanel(frmMain &form);

// Keeps panel 3 right whatever changes the list's rows.
class ShownCountKeeper : private controls::ListViewObserver {
  public:
    explicit ShownCountKeeper(frmMain &form);
    ~ShownCountKeeper() override;
    ShownCountKeeper(const ShownCountKeeper &) = delete;
    ShownCountKeeper &operator=(const ShownCountKeeper &) = delete;

  private:
    void OnReset() override;
    void OnRowsRemoved(int first, int count) override;
    void OnLayoutChanged(const std::vector<int> &moved) override;

    frmMain &form_;
};
