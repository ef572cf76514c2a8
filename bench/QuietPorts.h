// SPDX-License-Identifier: MIT
#pragma once
// The interactive ports of a benchmark that runs without a window: the pump and the pointer do
// nothing, and a message would mean the measured run went wrong, so it ends the benchmark.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/Dialogs.h"
#include "platform/MessagePump.h"
#include "platform/MousePointer.h"

class NoPump : public platform::MessagePump {
  public:
    void DoEvents() override {}
};

class NoPointer : public platform::MousePointer {
  public:
    void Set(platform::Pointer) override {}
    platform::Pointer Current() const override { return platform::Pointer::Default; }
};

class NoDialogs : public platform::Dialogs {
  public:
    platform::Answer MessageBox(const std::string &text, const std::string &, platform::Buttons,
                                platform::Icon) override {
        std::cerr << "unexpected message: " << text << "\n";
        std::abort();
    }
    std::string InputBox(const std::string &, const std::string &, const std::string &, int,
                         int) override {
        std::abort();
    }
    platform::FileDialogResult OpenFile(const platform::FileDialogSettings &) override {
        std::abort();
    }
    platform::FileDialogResult SaveFile(const platform::FileDialogSettings &) override {
        std::abort();
    }
    std::string BrowseForFolder(const std::string &, const std::string &) override { std::abort(); }
};
