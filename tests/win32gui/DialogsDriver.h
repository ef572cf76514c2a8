// SPDX-License-Identifier: MIT
#pragma once
// A user for the dialogs under test, on a second thread: it waits until the dialog that the
// test's thread opens shows, reads its controls and answers it through the controls' own
// messages. Whatever box comes after the answer (a question the dialog should not have asked)
// is noted and cancelled. A dialog that has not shown, or not closed, a minute after the driver
// started is given up, every window of the test's thread closed, so that a fault fails the
// test instead of hanging it.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/WindowsApi.h"

class DialogDriver {
  public:
    // isTheDialog picks the dialog among the visible top-level windows of the test's thread;
    // answer runs with it once, on the driver's thread.
    DialogDriver(std::function<bool(HWND)> isTheDialog, std::function<void(HWND)> answer);
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    // Called when the dialog's call has returned: whether the dialog was found and answered.
    bool Answered();
    // The texts of the boxes that showed after the answer (read once the driver has ended).
    std::vector<std::wstring> Unexpected();

  private:
    void Run();
    void Finish();

    const DWORD testThread_;
    std::function<bool(HWND)> isTheDialog_;
    std::function<void(HWND)> answer_;
    std::atomic<bool> returned_{false};
    bool answered_ = false;
    std::vector<std::wstring> unexpected_;
    std::thread thread_;
};

// The dialog whose caption is title.
std::function<bool(HWND)> Titled(const std::wstring &title);

// WM_GETTEXT of a window of any thread of this process.
std::wstring TextOf(HWND window);
// The descendants of parent of the window class, in the order of EnumChildWindows.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t *windowClass);
// The only visible edit of a dialog (the name field of the file dialogs).
HWND VisibleEdit(HWND dialog);
// A button pressed as the dialog manager reports a click: WM_COMMAND with its identifier.
void Press(HWND dialog, int id);
// Text typed into a control (WM_SETTEXT).
void Type(HWND control, const std::wstring &text);

// UTF-8 and UTF-16 for the tests' comparisons.
std::wstring WideOf(const std::string &text);
// A path of the test support ("C:/x/y") as the platform writes it ("C:\x\y").
std::string BackslashPath(std::string path);
