// SPDX-License-Identifier: MIT
#include "platform/posix/ZipDirectory.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/Spreadsheet.h"

namespace platform {

namespace {

// Lists the entries of a zip archive and checks on the way that the archive is whole.
// ReadZipDirectory opens the file through Archive, finds the end record in the last bytes, follows
// it back to the directory and walks that record by record, comparing each with the local header
// it points to. Archive bounds its reads by the size taken at opening, and Little decodes the
// numbers. A contradiction ends in Archive::Damaged, which throws, so a caller gets the whole list
// or a Failure.
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t EntrySignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::size_t EndSize = 22;
constexpr std::size_t EntrySize = 46;
constexpr std::size_t LocalSize = 30;
// The comment length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557 bytes
// before the end of the file.
constexpr std::size_t MaxComment = 0xFFFF;

// Works down from the highest byte, so the bytes 50 4b 05 06 give 0x06054b50. The caller must have
// checked that width bytes lie at that place.
std::uint32_t Little(const std::string &bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

class Archive {
  public:
    explicit Archive(const std::string &path) : path_(path) {
        do {
            // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which
            // S_ISREG then refuses; O_NOFOLLOW refuses a symbolic link as the last part of the
            // path.
            fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            Raise(errno == ENOENT ? ErrFileNotFound : ErrPermissionDenied, path);
        struct stat st;
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            Raise(ErrPermissionDenied, path);
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~Archive() { ::close(fd_); }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    std::uint64_t Size() const { return size_; }

    // length bytes at offset; the archive is damaged when they are not all there.
    std::string Read(std::uint64_t offset, std::size_t length) const {
        // The subtraction comes after the first test and so cannot wrap, as offset + length could:
        // with size 100, offset 90 and length 20, 20 > 10 is damage.
        if (offset > size_ || length > size_ - offset)
            Damaged();
        std::string bytes(length, '\0');
        std::size_t got = 0;
        while (got < length) {
            // pread may give fewer bytes than asked for, so the loop goes on from where it
            // stopped.
            const ssize_t n =
                ::pread(fd_, bytes.data() + got, length - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Raise(ErrPermissionDenied, path_);
            // The file has become shorter since its size was taken.
            if (n == 0)
                Damaged();
            got += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    [[noreturn]] void Damaged() const {
        throw Failure(ErrSpreadsheetOperation,
                      "The file written is not a complete zip archive: " + path_);
    }

  private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace

std::vector<ZipEntry> ReadZipDirectory(const std::string &path) {
    const Archive archive(path);
    // The search below subtracts EndSize from the tail's size, which must not wrap.
    if (archive.Size() < EndSize)
        archive.Damaged();
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(archive.Size(), EndSize + MaxComment));
    const std::uint64_t tailStart = archive.Size() - tailSize;
    const std::string tail = archive.Read(tailStart, tailSize);

    // The end record whose comment runs exactly to the end of the file.
    std::size_t end = std::string::npos;
    // The test comes before the decrement, so the unsigned index visits tailSize - 22 down to 0: a
    // tail of 100 bytes is tried at 78 first.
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
    // The entries on this disk must be all entries, which refuses a split archive, and the
    // directory must end just where the end record begins.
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
        // The name, the extra field and the comment follow the fixed part.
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
        // The local header has its own name and extra lengths, which may differ from the
        // directory's. At offset 0, a name of 5 and 10 packed bytes end at 30 + 5 + 0 + 10 = 45.
        const std::uint64_t dataEnd = static_cast<std::uint64_t>(local) + LocalSize +
                                      Little(header, 26, 2) + Little(header, 28, 2) + compressed;
        if (Little(header, 0, 4) != LocalSignature || dataEnd > directoryStart ||
            archive.Read(local + LocalSize, nameLength) != entry.Name)
            archive.Damaged();
        entries.push_back(std::move(entry));
        at += EntrySize + skipped;
    }
    // Bytes left over mean that the count and the directory's size disagree.
    if (at != directory.size())
        archive.Damaged();
    return entries;
}

} // namespace platform
