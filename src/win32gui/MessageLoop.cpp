// SPDX-License-Identifier: MIT
#include "win32gui/MessageLoop.h"

// Pulls the thread's messages one at a time and gives the filter, if there is one, first refusal
// of each.
void DeliverMessage(MessageFilter *filter, MSG &message) {
    if (filter && filter->PreTranslate(message))
        return;
    // A key the filter took never gets here, so no WM_CHAR follows from it.
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunMessageLoop(MessageFilter *filter) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        DeliverMessage(filter, message);
    }
    return static_cast<int>(message.wParam);
}
