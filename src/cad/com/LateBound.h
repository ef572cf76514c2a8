// SPDX-License-Identifier: MIT
#pragma once
// An automation object of the server, called by member name (platform/win32/Dispatch.h), on
// the apartment's thread, with its results converted as the server interface gives them. It
// keeps the apartment for as long as it holds the object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/Server.h"
#include "cad/com/ComApartment.h"
#include "platform/win32/Dispatch.h"

namespace cad {

class LateBound {
  public:
    LateBound(platform::DispatchObject object, std::shared_ptr<ComApartment> apartment)
        : apartment_(std::move(apartment)), object_(std::move(object)) {}

    platform::Variant Get(const wchar_t *member) const;
    // arguments in the member's order; by-reference ones give what the member wrote.
    platform::Variant Call(const wchar_t *member,
                           const std::vector<platform::Variant> &arguments = {}) const;
    // A property that holds an object; 424 when it holds none.
    LateBound Object(const wchar_t *member) const;
    // The same apartment for an object that came as a value (an enumerator's member).
    LateBound Sibling(platform::DispatchObject object) const {
        return {std::move(object), apartment_};
    }

    std::string Text(const wchar_t *member) const;
    std::int32_t Int32(const wchar_t *member) const;
    bool Bool(const wchar_t *member) const;
    DateTime Date(const wchar_t *member) const;
    // Failure 5 for a text that is not UTF-8, which no name on the platform could stand for.
    void PutText(const wchar_t *member, const std::string &text) const;
    void PutBool(const wchar_t *member, bool flag) const;

  private:
    std::shared_ptr<ComApartment> apartment_; // first in, last out
    platform::DispatchObject object_;
};

// A text argument, refused (5) where it is not UTF-8.
platform::Variant TextArgument(const std::string &text);

} // namespace cad
