// SPDX-License-Identifier: MIT
#include "cad/com/LateBound.h"

#include "cad/com/VariantValues.h"
#include "platform/win32/ComValues.h"

namespace cad {

// The typed readers below fetch through here and convert within the same expression, while the
// temporary variant still owns the text or object.
platform::Variant LateBound::Get(const wchar_t *member) const {
    return object_.Call(member, platform::DispatchKind::Get);
}

platform::Variant LateBound::Call(const wchar_t *member,
                                  const std::vector<platform::Variant> &arguments) const {
    return object_.Call(member, platform::DispatchKind::Method, arguments);
}

LateBound LateBound::Object(const wchar_t *member) const {
    // The new object shares this one's apartment, so it stays usable after this one is gone.
    return Sibling(object_.Object(member, platform::DispatchKind::Get));
}

std::string LateBound::Text(const wchar_t *member) const {
    return TextOf(Get(member).Value(), member);
}

std::int32_t LateBound::Int32(const wchar_t *member) const {
    return Int32Of(Get(member).Value(), member);
}

bool LateBound::Bool(const wchar_t *member) const {
    return BoolOf(Get(member).Value(), member);
}

DateTime LateBound::Date(const wchar_t *member) const {
    return DateTimeOf(Get(member).Value(), member);
}

void LateBound::PutText(const wchar_t *member, const std::string &text) const {
    // The argument is built before the call starts, so a refused text never reaches the server.
    object_.Call(member, platform::DispatchKind::Put, {TextArgument(text)});
}

void LateBound::PutBool(const wchar_t *member, bool flag) const {
    object_.Call(member, platform::DispatchKind::Put, {platform::Variant(flag)});
}

platform::Variant TextArgument(const std::string &text) {
    platform::Bstr value(text);
    platform::Variant argument;
    VARIANT *raw = argument.Out();
    raw->vt = VT_BSTR;
    // Detach hands the string over to the variant; if value kept it too, it would be freed twice.
    raw->bstrVal = value.Detach();
    return argument;
}

} // namespace cad
