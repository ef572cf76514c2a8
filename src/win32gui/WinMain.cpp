// SPDX-License-Identifier: MIT
// The composition on Windows: the Win32 ports, the form and its native view.
#include <exception>
#include <memory>
#include <string>

#include "form/RememberedWindow.h"
#include "form/frmMain.h"
#include "platform/Error.h"
#include "platform/PlatformHome.h"
#include "platform/SingleInstance.h"
#include "platform/win32/MsxmlDom.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSearch.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32PrivateProfile.h"
#include "platform/win32/Win32RegistryHive.h"
#include "platform/win32/WindowsSpreadsheet.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "win32gui/MainWindow.h"
#include "win32gui/ShownText.h"
#include "win32gui/Win32Gui.h"
#include "win32gui/Win32MessagePump.h"
#include "win32gui/Win32MousePointer.h"

namespace {

// Starts the program and keeps it running: Run claims the single instance, builds the ports, then
// the form on them and the window on the form, and enters the message loop. The dialogs are made
// first because the instance check already reports through them; their owner and the pump's filter
// can follow only once the window exists. A failed or refused claim is shown in Run and ends it
// with 1. What is thrown elsewhere in Run reaches WinMain, which shows it in a box of its own.
constexpr const char *Title = "Corvane Pennaroc";

// Until the dialogs port is composed here: message boxes, and the other dialogs refusing so
// that the user is told rather than seeing a Cancel nobody chose.
class PlaceholderDialogs : public platform::Dialogs {
  public:
    // Before this call boxes have no owner, which is how those of the instance check appear.
    void SetOwner(HWND owner) { owner_ = owner; }

    platform::Answer MessageBox(const std::string &text, const std::string &title,
                                platform::Buttons buttons, platform::Icon icon) override {
        // Lines arrive parted by a bare CR, and each gets an LF added: "a\rb" is shown from
        // "a\r\nb".
        std::wstring lines;
        for (wchar_t c : ShownText(text)) {
            lines += c;
            if (c == L'\r')
                lines += L'\n';
        }
        // Both tables are indexed by the enumerators' values, so they must change along with
        // platform::Buttons and platform::Icon.
        const UINT kinds[] = {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL};
        const UINT icons[] = {0, MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION};
        // An owner destroyed in the meantime is replaced by none, as MessageBoxW fails on an
        // invalid owner handle.
        const int answer = MessageBoxW(
            IsWindow(owner_) ? owner_ : nullptr, lines.c_str(), ShownText(title).c_str(),
            kinds[static_cast<int>(buttons)] | icons[static_cast<int>(icon)]);
        switch (answer) {
        case IDCANCEL:
            return platform::Answer::Cancel;
        case IDYES:
            return platform::Answer::Yes;
        case IDNO:
            return platform::Answer::No;
        default:
            return platform::Answer::OK;
        }
    }
    std::string InputBox(const std::string &, const std::string &, const std::string &, int,
                         int) override {
        Refuse();
    }
    platform::FileDialogResult OpenFile(const platform::FileDialogSettings &) override { Refuse(); }
    platform::FileDialogResult SaveFile(const platform::FileDialogSettings &) override { Refuse(); }
    std::string BrowseForFolder(const std::string &, const std::string &) override { Refuse(); }

  private:
    // Being noreturn, it lets the methods that call it end without returning a value.
    [[noreturn]] static void Refuse() {
        throw platform::Failure(445, "This dialog is not in this build of the program yet");
    }
    HWND owner_ = nullptr;
};

std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that was cut returns the full buffer size, so only a smaller length means it is
        // whole: with 260 characters, 259 fit, and a longer path is tried again with 520. A
        // failure returns 0 and ends the loop with an empty path.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return platform::Narrow(slash == std::wstring::npos ? path : path.substr(0, slash));
}

int Run(int show) {
    // The list view and status bar classes must be registered before the window creates such
    // controls.
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    auto dialogs = std::make_shared<PlaceholderDialogs>();
    Session session;
    // Set first, since both the instance claim and the log folder are derived from it.
    session.PlatformHome = platform::PlatformHomeFolder();
    // Before anything is read or switched: a second instance would restore the wrong values.
    std::unique_ptr<platform::SingleInstance> instance;
    try {
        // A throw means the claim itself failed, null that another instance holds it. The result
        // is declared outside the try block, so the claim lasts until Run returns.
        instance = platform::SingleInstance::Acquire(session.PlatformHome);
    } catch (const platform::Failure &failure) {
        dialogs->MessageBox(failure.Text(), Title, platform::Buttons::OK, platform::Icon::Critical);
        return 1;
    }
    if (!instance) {
        dialogs->MessageBox(std::string(Title) + " is already running for " + session.PlatformHome +
                                ".",
                            Title, platform::Buttons::OK, platform::Icon::Exclamation);
        return 1;
    }
    session.ProgramFolder = ProgramFolder();
    session.LogFolder = platform::LogFolderOf(session.PlatformHome);
    // The pump and the file system get names because they are used again: the pump takes its
    // filter later, and the spreadsheet port shares the files.
    auto pump = std::make_shared<Win32MessagePump>();
    auto files = std::make_shared<platform::Win32FileSystem>();
    const Ports ports{
        .FileSystem = files,
        .Registry = std::make_shared<platform::Win32RegistryHive>(),
        .Profile = std::make_shared<platform::Win32PrivateProfile>(),
        .Search = std::make_shared<platform::Win32FileSearch>(),
        .Dialogs = dialogs,
        .Pump = pump,
        .Pointer = std::make_shared<Win32MousePointer>(),
        .Spreadsheet = platform::MakeWindowsSpreadsheet(files, platform::DefaultSpreadsheetProgId),
        .Xml = std::make_shared<platform::MsxmlDom>(),
        // Until the COM client is composed here, start-up reports the server missing as it
        // does on a machine without one.
        .CreateServer = []() -> std::shared_ptr<cad::Server> {
            throw platform::Failure(429, "ActiveX component can't create object");
        },
        .AuditFolder = [](const std::string &logFolder) { return logFolder; },
    };

    // Locals are destroyed in reverse order, so the window goes before the form it was built on,
    // and the form before its ports and session.
    frmMain form(ports, session);
    MainWindow window(form);
    dialogs->SetOwner(window.Handle());
    pump->SetFilter(&window);
    // Loading comes after the owner and the filter are set, so that dialogs and pumped messages
    // during it already have them.
    form.Form_Load();
    // Ending here leaves the window unrestored and the remembered placement unwritten.
    if (form.EndProgram)
        return 1;
    // Restored before it is shown, so that it first appears in its remembered place.
    window.Restore(ReadRememberedWindow(*ports.Registry));
    window.Show(show);
    const int exitCode = RunMessageLoop(&window);
    // Reached only when the loop ends normally; an exception from it skips the write.
    WriteRememberedWindow(*ports.Registry, window.Remembered());
    return exitCode;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    try {
        return Run(show);
    } catch (...) {
        // What escapes the window's entries (each shows its own failures) ends the program
        // with its reason shown, once the window is gone.
        const platform::Failure failure = platform::CurrentFailure(std::current_exception());
        // The dialogs made in Run are gone by now, so a temporary object without an owner shows
        // the box; its "\r" puts the error number on a line of its own.
        PlaceholderDialogs().MessageBox(failure.Text() + "\r(error " +
                                            std::to_string(failure.Number()) + ")",
                                        Title, platform::Buttons::OK, platform::Icon::Critical);
        return 1;
    }
}
