// SPDX-License-Identifier: MIT
#pragma once
// The calling thread's single-threaded apartment, entered for as long as any object of the
// server lives: each object holds it, so COM is left only after the last one is released.
// With it goes the server's module where the program loaded it itself (PerUserClass.h).
#include <memory>

#include "platform/win32/WindowsApi.h"

namespace cad {

class ComApartment {
  public:
    // Failure when the thread is already in the multi-threaded apartment.
    static std::shared_ptr<ComApartment> Enter();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
    ~ComApartment();

    // Freed after the last object, before COM is left.
    void HoldModule(HMODULE module) { module_ = module; }

  private:
    ComApartment() = default;

    HMODULE module_ = nullptr;
};

} // namespace cad
