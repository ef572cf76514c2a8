// SPDX-License-Identifier: MIT
#include "standin/com/AutomationReleaseRecord.h"

#include "standin/com/AutomationValues.h"

namespace cad {

// Reads from the record copied in at construction, so answers stay the same however the document
// or settings change later.
HRESULT AutomationReleaseRecord::get_MajorNumber(long *value) {
    return Give(value, [&] { return record_.MajorNumber; });
}

HRESULT AutomationReleaseRecord::get_ReleaseText(BSTR *value) {
    return Give(value, [&] { return TextValue(record_.ReleaseText); });
}

} // namespace cad
