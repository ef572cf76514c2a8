// SPDX-License-Identifier: MIT
#include "cad/com/ComReleaseRecord.h"

namespace cad {

ReleaseRecord ReadReleaseRecord(const LateBound &record) {
    return ReleaseRecord{record.Int32("MajorNumber"), record.Text("ReleaseText")};
}

} // namespace cad
