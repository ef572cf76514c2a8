// SPDX-License-Identifier: MIT
#include "documents/PositionTree.h"

#include <bit>

namespace {
// Counts live slots in a tree of partial sums, which Append and Vacate keep up to date and the
// lookups between slot and position read. LowBit(12) is 4, so node 12 covers the four slots 8 to
// 11.
std::uint32_t LowBit(std::uint32_t i) {
    return i & (~i + 1);
}
} // namespace

std::uint32_t PositionTree::Append() {
    const auto i = static_cast<std::uint32_t>(tree_.size()) + 1;
    // Node 4, for example, gets 1 for the new slot plus Prefix(3) - Prefix(0), the live ones among
    // the three before it.
    tree_.push_back(1 + Prefix(i - 1) - Prefix(i - LowBit(i)));
    ++live_;
    return i - 1;
}

// The slot must be live: a second call would count it out twice.
void PositionTree::Vacate(std::uint32_t slot) {
    for (std::uint32_t i = slot + 1; i <= tree_.size(); i += LowBit(i))
        --tree_[i - 1];
    --live_;
}

std::int32_t PositionTree::PositionOf(std::uint32_t slot) const {
    return Prefix(slot + 1);
}

std::uint32_t PositionTree::SlotAt(std::int32_t position) const {
    const auto size = static_cast<std::uint32_t>(tree_.size());
    std::uint32_t pos = 0;
    // Passes over each block that holds fewer live slots than are still wanted. With slots 0, 2
    // and 3 live and 1 vacated, position 2 skips the first two slots and ends at slot 2.
    for (std::uint32_t step = std::bit_floor(size); step != 0; step >>= 1) {
        if (pos + step <= size && tree_[pos + step - 1] < position) {
            pos += step;
            position -= tree_[pos - 1];
        }
    }
    return pos;
}

void PositionTree::Clear() {
    tree_.clear();
    live_ = 0;
}

std::int32_t PositionTree::Prefix(std::uint32_t count) const {
    std::int32_t sum = 0;
    for (std::uint32_t i = count; i != 0; i -= LowBit(i))
        sum += tree_[i - 1];
    return sum;
}
