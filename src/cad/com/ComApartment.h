// SPDX-License-Identifier: MIT
#pragma once
// The calling thread's single-threaded apartment, entered for as long as any object of the
// server lives: each object holds it, so COM is left only after the last one is released.
#include <memory>

namespace cad {

class ComApartment {
  public:
    // Failure when the thread is already in the multi-threaded apartment.
    static std::shared_ptr<ComApartment> Enter();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
    ~ComApartment();

  private:
    ComApartment() = default;
};

} // namespace cad
