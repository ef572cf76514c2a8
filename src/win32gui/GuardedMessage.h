// SPDX-License-Identifier: MIT
#pragma once
// Nothing may unwind through the system's frames: what escapes a window's handling of a
// message is shown, and the program goes on.
#include <exception>

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "shell/FailureMessage.h"
#include "win32gui/Win32Gui.h"

template <class Handle> LRESULT HandleGuarded(platform::Dialogs &dialogs, Handle &&handle) {
    try {
        return handle();
    } catch (...) {
        ShowFailures(dialogs, {platform::CurrentFailure(std::current_exception())});
        return 0;
    }
}
