// SPDX-License-Identifier: MIT
#pragma once
// What a reservation run shows while it keeps the message loop stopped: the first status
// panel, painted at once through the pump, at most every 100 ms so that it costs nothing
// measurable per row.
#include <chrono>
#include <functional>
#include <string>

#include "controls/StatusBar.h"
#include "platform/MessagePump.h"

class RunProgress {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Interval{100};

    // statusBar or pump may be null: then nothing is shown.
    RunProgress(controls::StatusBar *statusBar, platform::MessagePump *pump, bool checkOut,
                std::function<Clock::time_point()> now = &Clock::now);

    // "Waiting for another check-out in <folder> ...", shown at once.
    void Waiting(const std::string &folder);
    // "Checking out 1,234 of 5,000: <file name>"; the first row always, then by the interval.
    void Row(int number, int total, const std::string &fileName);

  private:
    void Show(const std::string &text);

    controls::StatusBar *statusBar_;
    platform::MessagePump *pump_;
    bool checkOut_;
    std::function<Clock::time_point()> now_;
    bool shownRow_ = false;
    Clock::time_point lastShown_{};
};
