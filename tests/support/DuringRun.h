// SPDX-License-Identifier: MIT
#pragma once
// Runs a step when a list row first changes, that is in the middle of a reservation run.
#include <functional>
#include <utility>

#include "controls/ListView.h"

class DuringRun : public controls::ListViewObserver {
  public:
    explicit DuringRun(std::function<void()> step) : step_(std::move(step)) {}
    void OnRowChanged(int) override {
        if (step_)
            std::exchange(step_, nullptr)();
    }

  private:
    std::function<void()> step_;
};
