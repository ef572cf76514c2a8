// SPDX-License-Identifier: MIT
// Wine starts a Linux program as it starts a Windows one, but hands it neither the pipes nor
// a process handle that waits for it: a wrapper runs the script with its output going into a
// file, and ends that file with a line that says how the script ended.
#include "support/PythonScript.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

namespace {

constexpr const char *Finished = "\nfinished\n";
constexpr const char *Failed = "\nfailed\n";
// Long enough for openpyxl on any workbook of the tests, on a loaded machine.
constexpr DWORD PatienceMilliseconds = 120000;

// python3 wrapper script workbook output
constexpr const char *Wrapper = R"PY(
import sys, runpy, traceback
out = open(sys.argv[3], 'w', encoding='utf-8')
sys.stdout = sys.stderr = out
sys.argv = sys.argv[1:3]
try:
    runpy.run_path(sys.argv[0], run_name='__main__')
    end = 'finished'
except BaseException:
    traceback.print_exc()
    end = 'failed'
print()
print(end)
out.close()
)PY";

std::string UnixPath(const std::wstring &path) {
    using Convert = char *(CDECL *)(LPCWSTR);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        throw std::runtime_error("not under Wine: there is no Linux python3 to run");
    char *unixPath = convert(path.c_str());
    if (!unixPath)
        throw std::runtime_error("no Linux name for " + platform::Narrow(path));
    std::string result(unixPath);
    ::HeapFree(::GetProcessHeap(), 0, unixPath);
    return result;
}

// A new empty file of its own, removed with the object.
struct Scratch {
    Scratch() {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        if (!::GetTempPathW(MAX_PATH + 1, folder) || !::GetTempFileNameW(folder, L"py", 0, name))
            throw std::runtime_error("no temporary file");
        Path = name;
    }
    ~Scratch() { ::DeleteFileW(Path.c_str()); }
    std::wstring Path;
};

std::string Contents(const std::wstring &path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::wstring Quoted(const std::string &text) {
    return L"\"" + platform::Wide(text) + L"\"";
}

} // namespace

std::string RunPython(const std::string &script, const std::string &path) {
    const Scratch wrapperFile, scriptFile, outputFile;
    std::ofstream(wrapperFile.Path.c_str(), std::ios::binary) << Wrapper;
    std::ofstream(scriptFile.Path.c_str(), std::ios::binary) << script;
    std::wstring command = L"/usr/bin/python3 " + Quoted(UnixPath(wrapperFile.Path)) + L" " +
                           Quoted(UnixPath(scriptFile.Path)) + L" " +
                           Quoted(UnixPath(platform::Wide(path))) + L" " +
                           Quoted(UnixPath(outputFile.Path));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\usr\\bin\\python3", command.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &process))
        throw std::runtime_error("cannot run /usr/bin/python3");
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);

    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        std::string output = Contents(outputFile.Path);
        if (EndsWith(output, Finished)) {
            output.resize(output.size() - std::string(Finished).size());
            return output;
        }
        if (EndsWith(output, Failed))
            throw std::runtime_error("python3 failed on " + path + ":\n" + output);
        if (::GetTickCount64() - start > PatienceMilliseconds)
            throw std::runtime_error("python3 did not finish on " + path + ":\n" + output);
        ::Sleep(20);
    }
}
