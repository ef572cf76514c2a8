// SPDX-License-Identifier: MIT
#include "cad/com/ComReleaseRecord.h"

namespace cad {

ReleaseRecord ReadReleaseRecord(const LateBound &record) {
    // The braces fix the order: MajorNumber is fetched before ReleaseText.
    return ReleaseRecord{record.Int32(L"MajorNumber"), record.Text(L"ReleaseText")};
}

} // namespace cad
