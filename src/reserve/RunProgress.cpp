// SPDX-License-Identifier: MIT
#include "reserve/RunProgress.h"

#include <utility>

#include "shell/CountText.h"

// Puts the run's progress into the status bar and has the pump paint it, as the message loop does
// not turn meanwhile. Row limits how often it shows, by the injected clock; Waiting does not.
RunProgress::RunProgress(controls::StatusBar *statusBar, platform::MessagePump *pump, bool checkOut,
                         std::function<Clock::time_point()> now)
    : statusBar_(statusBar), pump_(pump), checkOut_(checkOut), now_(std::move(now)) {}

void RunProgress::Waiting(const std::string &folder) {
    Show(std::string("Waiting for another ") + (checkOut_ ? "check-out" : "check-in") + " in " +
         folder + " ...");
}

void RunProgress::Row(int number, int total, const std::string &fileName) {
    const Clock::time_point now = now_();
    // The time is taken from the last row shown, not the last call, so rows passed over do not
    // postpone the next one.
    if (shownRow_ && now - lastShown_ < Interval)
        return;
    shownRow_ = true;
    lastShown_ = now;
    Show(std::string(checkOut_ ? "Checking out " : "Checking in ") + CountText(number) + " of " +
         CountText(total) + ": " + fileName);
}

void RunProgress::Show(const std::string &text) {
    if (!statusBar_)
        return;
    statusBar_->SetText(1, text);
    if (pump_)
        pump_->PaintNow();
}
