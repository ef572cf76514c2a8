// SPDX-License-Identifier: MIT
#include "platform/xlsx/ZipDirectory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Error.h"
#include "platform/Spreadsheet.h"

namespace platform {

namespace {

// Lists a zip archive's entries and refuses the archive unless its records agree with each other.
// Archive owns the open file and does the bounds-checked reads; ReadZipDirectory finds the end
// record in the tail, loads the directory it points at, then checks each entry against its local
// header. Entry data is neither unpacked nor checksummed. A mismatch ends in Damaged, so no
// partial list is returned.
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t EntrySignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::size_t EndSize = 22;
constexpr std::size_t EntrySize = 46;
constexpr std::size_t LocalSize = 30;
constexpr std::size_t MaxComment = 0xFFFF;

// Zip numbers are stored lowest byte first, so the loop starts at the highest: 50 4b 05 06 becomes
// 0x06054b50. The unsigned cast stops bytes from 0x80 up from sign-extending. There is no bounds
// check here; callers make sure the bytes exist.
std::uint32_t Little(const std::string &bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

// The path as the platform names files: UTF-8 becomes the wide name on Windows, and stays
// the bytes it is elsewhere.
std::filesystem::path NativePath(const std::string &path) {
    return {std::u8string(path.begin(), path.end())};
}

class Archive {
  public:
    // The archive was written into a folder only this user can enter; a link there is refused
    // all the same, as nothing of ours ever puts one there.
    explicit Archive(const std::string &path) : path_(path) {
        std::error_code error;
        const std::filesystem::path native = NativePath(path);
        // Describes a link itself, not its target, so a link fails the regular-file test. A status
        // that cannot be obtained counts as not found.
        const std::filesystem::file_status status = std::filesystem::symlink_status(native, error);
        if (!std::filesystem::exists(status))
            Raise(ErrFileNotFound, path);
        if (!std::filesystem::is_regular_file(status))
            Raise(ErrPermissionDenied, path);
        file_.open(native, std::ios::binary);
        size_ = std::filesystem::file_size(native, error);
        if (!file_ || error)
            Raise(ErrPermissionDenied, path);
    }

    std::uint64_t Size() const { return size_; }

    // length bytes at offset; the archive is damaged when they are not all there.
    std::string Read(std::uint64_t offset, std::size_t length) {
        // Subtracting avoids a sum that could wrap: with size 100 and offset 90, a length of 20
        // exceeds the 10 bytes left.
        if (offset > size_ || length > size_ - offset)
            Damaged();
        std::string bytes(length, '\0');
        file_.seekg(static_cast<std::streamoff>(offset));
        file_.read(bytes.data(), static_cast<std::streamsize>(length));
        if (file_.gcount() != static_cast<std::streamsize>(length)) {
            if (file_.bad())
                Raise(ErrPermissionDenied, path_);
            Damaged();
        }
        return bytes;
    }

    [[noreturn]] void Damaged() const {
        throw Failure(ErrSpreadsheetOperation,
                      "The file written is not a complete zip archive: " + path_);
    }

  private:
    std::string path_;
    std::ifstream file_;
    std::uint64_t size_ = 0;
};

} // namespace

std::vector<ZipEntry> ReadZipDirectory(const std::string &path) {
    Archive archive(path);
    if (archive.Size() < EndSize)
        archive.Damaged();
    // A comment of up to 65535 bytes may follow the 22-byte end record, so the last 65557 bytes
    // are enough; a shorter file is read whole.
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(archive.Size(), EndSize + MaxComment));
    const std::uint64_t tailStart = archive.Size() - tailSize;
    const std::string tail = archive.Read(tailStart, tailSize);

    // The end record whose comment runs exactly to the end of the file.
    std::size_t end = std::string::npos;
    // Starts at the last position where a whole record fits; the size check above keeps this
    // subtraction from wrapping.
    for (std::size_t at = tailSize - EndSize + 1; at-- > 0;) {
        if (Little(tail, at, 4) == EndSignature &&
            at + EndSize + Little(tail, at + 20, 2) == tailSize) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos)
        archive.Damaged();
    const std::uint32_t count = Little(tail, end + 10, 2);
    const std::uint32_t directorySize = Little(tail, end + 12, 4);
    const std::uint32_t directoryStart = Little(tail, end + 16, 4);
    // The directory must stop exactly where the end record starts: start 100 and size 60 need the
    // record at 160.
    if (Little(tail, end + 8, 2) != count ||
        static_cast<std::uint64_t>(directoryStart) + directorySize != tailStart + end)
        archive.Damaged();

    const std::string directory = archive.Read(directoryStart, directorySize);
    std::vector<ZipEntry> entries;
    std::size_t at = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (at + EntrySize > directory.size() || Little(directory, at, 4) != EntrySignature)
            archive.Damaged();
        const std::uint32_t compressed = Little(directory, at + 20, 4);
        const std::size_t nameLength = Little(directory, at + 28, 2);
        const std::size_t skipped =
            nameLength + Little(directory, at + 30, 2) + Little(directory, at + 32, 2);
        const std::uint32_t local = Little(directory, at + 42, 4);
        if (at + EntrySize + skipped > directory.size())
            archive.Damaged();
        ZipEntry entry;
        entry.Name = directory.substr(at + EntrySize, nameLength);
        entry.Size = Little(directory, at + 24, 4);
        // Its data must lie whole before the directory, behind a local header of its name.
        const std::string header = archive.Read(local, LocalSize);
        // Uses the local header's own name and extra lengths, since its extra field may differ
        // from the directory's. A header at 0 with an 8-byte name, no extra field and 12
        // compressed bytes ends at 50.
        const std::uint64_t dataEnd = static_cast<std::uint64_t>(local) + LocalSize +
                                      Little(header, 26, 2) + Little(header, 28, 2) + compressed;
        if (Little(header, 0, 4) != LocalSignature || dataEnd > directoryStart ||
            archive.Read(local + LocalSize, nameLength) != entry.Name)
            archive.Damaged();
        entries.push_back(std::move(entry));
        at += EntrySize + skipped;
    }
    // Leftover bytes mean the count and the directory disagree. A zero count with an empty
    // directory passes and returns no entries.
    if (at != directory.size())
        archive.Damaged();
    return entries;
}

} // namespace platform
