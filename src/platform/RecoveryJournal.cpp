/*
 * Keeps start-up values and a list of temporary files as text: a fixed first line, then one
 * "key=value" entry per line. Read raises ErrJournalDamaged on an entry it does not know, so a key
 * that Write puts out needs its branch in Read. Adding or removing a file reads the whole content,
 * changes it in memory and writes all of it back, which carries the start-up values along.
 */
#include "platform/RecoveryJournal.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/Error.h"

namespace platform {

namespace {

// Read compares this line exactly, so changing it makes journals already on disk count as damaged.
const char *const FirstLine = "PennarocJournal 1";

// One value per line, so line breaks and the escape character are escaped.
std::string Escape(const std::string &value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string &value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing after it to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // A doubled backslash comes back as one here: C:\new is stored as C:\\new, and since the
        // pair is consumed together, the n after it stays a letter.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

[[noreturn]] void Damaged(const std::string &path, const std::string &why) {
    throw Failure(RecoveryJournal::ErrJournalDamaged,
                  "The recovery journal " + path + " cannot be read: " + why);
}

std::int32_t ParseNumber(const std::string &path, const std::string &text) {
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that does not fit, so "12x" would pass as 12 without
    // the comparison of end. Empty text and values beyond 32 bits are refused through error.
    if (error != std::errc() || end != text.data() + text.size()) {
        Damaged(path, "\"" + text + "\" is not a number");
    }
    return number;
}

} // namespace

RecoveryJournal::RecoveryJournal(FileSystem &fileSystem, const std::string &platformHome)
    : fileSystem_(fileSystem), path_(PathIn(platformHome)) {}

std::string RecoveryJournal::PathIn(const std::string &platformHome) {
    return (std::filesystem::path(platformHome) / "pennaroc.journal").string();
}

bool RecoveryJournal::Exists() {
    return fileSystem_.FileExists(path_);
}

JournalContent RecoveryJournal::Read() {
    std::istringstream in(fileSystem_.ReadFile(path_));
    std::string line;
    // An empty file fails here too, as there is no first line to get.
    if (!std::getline(in, line) || line != FirstLine) {
        Damaged(path_, "it does not start with \"" + std::string(FirstLine) + "\"");
    }
    JournalContent content;
    // Creates the start-up values at the first entry that belongs to them, so a journal with only
    // TemporaryFile lines leaves Start empty. Entries that are absent keep their defaults.
    auto start = [&content]() -> JournalStartValues & {
        if (!content.Start) {
            content.Start.emplace();
        }
        return *content.Start;
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        // Only the first "=" separates, so a value may hold others: "RegistryKey=a=b" gives "a=b".
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            Damaged(path_, "the line \"" + line + "\" has no \"=\"");
        }
        const std::string key = line.substr(0, equals);
        const std::string value = Unescape(line.substr(equals + 1));
        if (key == "ServerSwitch") {
            start().ServerSwitch = ParseNumber(path_, value) != 0;
        } else if (key == "RegistryKey") {
            start().RegistryKey = value;
        } else if (key == "SemiIsolatedCreate") {
            start().SemiIsolatedCreate = ParseNumber(path_, value);
        } else if (key == "StartProjectPath") {
            start().StartProjectPath = value;
        } else if (key == "StartReservationUser") {
            start().StartReservationUser = value;
        } else if (key == "TemporaryFile") {
            content.TemporaryFiles.push_back(value);
        } else {
            Damaged(path_, "unknown entry \"" + key + "\"");
        }
    }
    return content;
}

JournalContent RecoveryJournal::ReadOrEmpty() {
    return Exists() ? Read() : JournalContent{};
}

void RecoveryJournal::Write(const JournalContent &content) {
    std::string text = std::string(FirstLine) + "\n";
    auto line = [&text](const std::string &key, const std::string &value) {
        text += key + "=" + Escape(value) + "\n";
    };
    // Without start-up values none of their lines is written, so that Start is empty again when
    // read back.
    if (content.Start) {
        const JournalStartValues &start = *content.Start;
        line("ServerSwitch", start.ServerSwitch ? "1" : "0");
        line("RegistryKey", start.RegistryKey);
        line("SemiIsolatedCreate", std::to_string(start.SemiIsolatedCreate));
        line("StartProjectPath", start.StartProjectPath);
        line("StartReservationUser", start.StartReservationUser);
    }
    for (const std::string &file : content.TemporaryFiles) {
        line("TemporaryFile", file);
    }
    fileSystem_.WriteFile(path_, text);
}

void RecoveryJournal::WriteStart(const JournalStartValues &start) {
    Write(JournalContent{start, {}});
}

void RecoveryJournal::AddTemporaryFile(const std::string &path) {
    JournalContent content = ReadOrEmpty();
    if (std::find(content.TemporaryFiles.begin(), content.TemporaryFiles.end(), path) !=
        content.TemporaryFiles.end()) {
        return;
    }
    content.TemporaryFiles.push_back(path);
    Write(content);
}

void RecoveryJournal::RemoveTemporaryFile(const std::string &path) {
    if (!Exists()) {
        return;
    }
    JournalContent content = Read();
    // std::erase returns how many entries went; when that is none, the file on disk is already
    // right.
    if (std::erase(content.TemporaryFiles, path) == 0) {
        return;
    }
    // The journal is written back even when its last temporary file has gone, since it may still
    // hold the start-up values; only Remove deletes it.
    Write(content);
}

void RecoveryJournal::Remove() {
    if (Exists()) {
        fileSystem_.DeleteFile(path_);
    }
}

} // namespace platform
