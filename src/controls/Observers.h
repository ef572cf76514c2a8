// SPDX-License-Identifier: MIT
#pragma once
// The observers of one control model, notified in the order they subscribed.
#include <vector>

namespace controls {

template <class Observer> class Observers {
  public:
    void Add(Observer *observer) { list_.push_back(observer); }
    void Remove(Observer *observer) { std::erase(list_, observer); }

    template <class Notice> void Notify(Notice notice) const {
        // A copy, so that an observer may unsubscribe while being notified.
        const auto list = list_;
        for (Observer *observer : list) {
            notice(*observer);
        }
    }

  private:
    std::vector<Observer *> list_;
};

} // namespace controls
