// SPDX-License-Identifier: MIT
#include "documents/ClearFileCollection.h"

#include "documents/clsFiles.h"

// Clears the records in place, so the session keeps the same Files object.
void ClearFileCollection(Session &session) {
    if (!session.Files) {
        return;
    }
    session.Files->Clear();
}
