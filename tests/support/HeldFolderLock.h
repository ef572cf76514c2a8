// SPDX-License-Identifier: MIT
#pragma once
// A folder's lock held by another thread for as long as this object lives: the thread that
// holds a folder lock may take it again, so a wait can only be shown from another one.
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/FolderLock.h"

class HeldFolderLock {
  public:
    explicit HeldFolderLock(const std::string &folder) {
        std::promise<bool> taken;
        std::future<bool> isTaken = taken.get_future();
        holder_ = std::thread([this, folder, taken = std::move(taken)]() mutable {
            const auto lock = platform::FolderLock::Acquire(folder, std::chrono::seconds(10));
            taken.set_value(lock != nullptr);
            release_.get_future().wait();
        });
        held_ = isTaken.get();
    }
    ~HeldFolderLock() {
        release_.set_value();
        holder_.join();
    }
    HeldFolderLock(const HeldFolderLock &) = delete;
    HeldFolderLock &operator=(const HeldFolderLock &) = delete;

    bool Held() const { return held_; }

  private:
    std::promise<void> release_;
    std::thread holder_;
    bool held_ = false;
};
