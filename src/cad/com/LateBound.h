// SPDX-License-Identifier: MIT
#pragma once
// An automation object called by member name (GetIDsOfNames, then Invoke), on the apartment's
// thread. It keeps the apartment for as long as it holds the object.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cad/Server.h"
#include "cad/com/ComApartment.h"
#include "platform/win32/ComValues.h"
// after windows.h, which they need
#include <oaidl.h>
#include <wrl/client.h>

namespace cad {

class LateBound {
  public:
    // object must not be null.
    LateBound(Microsoft::WRL::ComPtr<IDispatch> object, std::shared_ptr<ComApartment> apartment);

    void Get(const char *member, platform::Variant &result) const;
    void Put(const char *member, VARIANT value) const;
    // arguments in the member's order; by-reference ones give what the member wrote.
    void Call(const char *member, std::span<VARIANT> arguments, platform::Variant &result) const;
    // Invokes a member by its number (for _NewEnum), as a method or a property.
    void Invoke(DISPID member, const char *name, platform::Variant &result) const;
    // A property that holds an object; failure 91 when it holds none.
    LateBound Object(const char *member) const;

    // Properties converted as the server interface gives them (VariantValues.h).
    std::string Text(const char *member) const;
    std::int32_t Int32(const char *member) const;
    bool Bool(const char *member) const;
    DateTime Date(const char *member) const;
    void PutText(const char *member, const std::string &text) const;
    void PutBool(const char *member, bool flag) const;

    const std::shared_ptr<ComApartment> &Apartment() const { return apartment_; }

  private:
    DISPID IdOf(const char *member) const;
    void Invoke(DISPID member, const char *name, WORD flags, DISPPARAMS &parameters,
                VARIANT *result) const;

    std::shared_ptr<ComApartment> apartment_; // first in, last out
    Microsoft::WRL::ComPtr<IDispatch> object_;
};

} // namespace cad
