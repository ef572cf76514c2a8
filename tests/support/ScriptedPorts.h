// SPDX-License-Identifier: MIT
#pragma once
// Test stand-ins for the message pump and the mouse pointer: the pump runs a step of the
// test's choosing at each call (a stop request after N entries, a command during a walk),
// the pointer records every change.
#include <functional>
#include <vector>

#include "platform/MessagePump.h"
#include "platform/MousePointer.h"

class ScriptedPump : public platform::MessagePump {
  public:
    int Runs = 0;
    std::function<void(int run)> OnRun;
    void DoEvents() override {
        ++Runs;
        if (OnRun)
            OnRun(Runs);
    }
};

class RecordedPointer : public platform::MousePointer {
  public:
    std::vector<platform::Pointer> Changes;
    void Set(platform::Pointer pointer) override { Changes.push_back(pointer); }
    platform::Pointer Current() const override {
        return Changes.empty() ? platform::Pointer::Default : Changes.back();
    }
};
