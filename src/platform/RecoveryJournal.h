#pragma once
// The recovery journal, <platform home>/pennaroc.journal: what start-up found before it
// switched anything, and the temporary files that a reservation run has made and not yet
// deleted. A start that finds it gives those values back, so a killed program costs nothing.
// Every change rewrites the whole file atomically through the file-system port.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

struct JournalStartValues {
    bool ServerSwitch = false;
    std::string RegistryKey; // the per-release key of the switched registry value
    std::int32_t SemiIsolatedCreate = 0;
    std::string StartProjectPath;
    std::string StartReservationUser;
};

struct JournalContent {
    std::optional<JournalStartValues> Start; // none when only a run wrote the journal
    std::vector<std::string> TemporaryFiles;
};

class RecoveryJournal {
  public:
    RecoveryJournal(FileSystem &fileSystem, const std::string &platformHome);

    static std::string PathIn(const std::string &platformHome);
    const std::string &Path() const { return path_; }

    bool Exists();
    // Raises 53 when there is no journal, and ErrJournalDamaged when the file is not one.
    JournalContent Read();
    // Replaces the whole journal: start-up's values and no temporary files.
    void WriteStart(const JournalStartValues &start);
    // Kept once however often it is added.
    void AddTemporaryFile(const std::string &path);
    void RemoveTemporaryFile(const std::string &path);
    // Deletes the journal; nothing happens when there is none.
    void Remove();

    static constexpr std::int32_t ErrJournalDamaged = static_cast<std::int32_t>(0x80040210);

  private:
    JournalContent ReadOrEmpty();
    void Write(const JournalContent &content);

    FileSystem &fileSystem_;
    std::string path_;
};

} // namespace platform
