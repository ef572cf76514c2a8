// SPDX-License-Identifier: MIT
#include "platform/Error.h"
#include "platform/win32/Win32Files.h"
#include "standin/SettledFile.h"

namespace cad {

namespace {
// 100 ns ticks since 1601 as ns since 1970, the real-time clock's.
long long Ns(LARGE_INTEGER ticks) {
    constexpr long long TicksFrom1601To1970 = 116'444'736'000'000'000LL;
    // One second after the start of 1970 is 116'444'736'010'000'000 ticks: the difference of
    // 10'000'000 times 100 gives 1'000'000'000 ns.
    return (ticks.QuadPart - TicksFrom1601To1970) * 100;
}
} // namespace

std::optional<SettledFile::Status> SettledFile::StatusOf(const std::string &path) {
    std::wstring wide;
    try {
        wide = platform::WidePath(path);
    } catch (const platform::Failure &) { // a name no file can have
        return std::nullopt;
    }
    // Access 0 asks for attributes alone and every kind of sharing is granted, so the query does
    // not get in the way of programs that read, write or delete the file.
    // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened.
    const platform::Handle file(
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION identity{};
    FILE_BASIC_INFO times{};
    if (!file.Valid() || !::GetFileInformationByHandle(file.Get(), &identity) ||
        !::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    // Joins two 32-bit halves. The cast must come before the shift, as a DWORD cannot be shifted
    // by 32: upper 1 and lower 5 give 4'294'967'301.
    const auto high = [](DWORD upper, DWORD lower) {
        return static_cast<unsigned long long>(upper) << 32 | lower;
    };
    // The volume's serial number and the file index identify the file, in the places where the
    // POSIX version puts device and inode.
    return Status{
        path, identity.dwVolumeSerialNumber, high(identity.nFileIndexHigh, identity.nFileIndexLow),
        static_cast<long long>(high(identity.nFileSizeHigh, identity.nFileSizeLow)),
        // A volume that keeps no change time gives 0 for it.
        Ns(times.ChangeTime.QuadPart > times.LastWriteTime.QuadPart ? times.ChangeTime
                                                                    : times.LastWriteTime),
        Ns(times.LastWriteTime)};
}

} // namespace cad
