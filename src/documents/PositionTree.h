// SPDX-License-Identifier: MIT
#pragma once
// Slots that are live or vacated, with the position of a live slot among the live ones and
// the slot at a position, both in O(log n) (a Fenwick tree over the live flags), so that a
// removal in the middle shifts every later position without touching it.
#include <cstdint>
#include <vector>

class PositionTree {
  public:
    // Appends a live slot; returns its number (from 0).
    std::uint32_t Append();
    void Vacate(std::uint32_t slot);
    // 1-based position of a live slot.
    std::int32_t PositionOf(std::uint32_t slot) const;
    // The live slot at a position from 1 to Live().
    std::uint32_t SlotAt(std::int32_t position) const;
    std::int32_t Live() const { return live_; }
    std::uint32_t Slots() const { return static_cast<std::uint32_t>(tree_.size()); }
    void Clear();

  private:
    std::int32_t Prefix(std::uint32_t count) const;

    std::vector<std::int32_t> tree_; // tree_[i - 1]: live slots in (i - lowbit(i), i]
    std::int32_t live_ = 0;
};
