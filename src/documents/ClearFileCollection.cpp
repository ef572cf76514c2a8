// SPDX-License-Identifier: MIT
#include "documents/ClearFileCollection.h"

#include "documents/clsFiles.h"

void ClearFileCollection(App &app) {
    if (!app.Files) {
        return;
    }
    app.Files->Clear();
}
