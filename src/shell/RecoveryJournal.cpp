// SPDX-License-Identifier: MIT
#include "shell/RecoveryJournal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace platform {

namespace {

const char *const FirstLine = "PennarocJournal 2";
const char *const EndKey = "End";
constexpr std::size_t ShownLineLength = 80;

// One value per line, so line breaks, the field separator and the escape character are
// escaped.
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
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// FNV-1a: enough to tell a damaged byte, which is all the end line has to prove.
std::uint64_t Checksum(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string EndLine(std::string_view before) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Checksum(before)));
    return std::string(EndKey) + "=" + std::to_string(before.size()) + " " + hex + "\n";
}

std::string Shown(const std::string &line) {
    return line.size() <= ShownLineLength ? line : line.substr(0, ShownLineLength) + "...";
}

const char *ActionKey(JournalAction action) {
    return action == JournalAction::CheckedOut ? "CheckedOut" : "CheckedIn";
}

// Reads the lines of one journal into content, stopping at the first that does not fit.
class Parser {
  public:
    Parser(const std::string &path, const std::string &text) : path_(path), text_(text) {}

    JournalReading Parse() {
        JournalReading reading;
        try {
            ParseInto(reading.Content);
        } catch (const Failure &damage) {
            reading.Damage = damage;
        }
        return reading;
    }

  private:
    [[noreturn]] void Damaged(const std::string &why) const {
        throw Failure(RecoveryJournal::ErrJournalDamaged,
                      "The recovery journal " + path_ + " cannot be read: " + why);
    }

    std::string Unescape(const std::string &value) const {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '\\') {
                out += value[i];
                continue;
            }
            const char next = i + 1 < value.size() ? value[++i] : '\0';
            switch (next) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                Damaged("the value \"" + Shown(value) + "\" holds an unknown escape");
            }
        }
        return out;
    }

    std::int32_t Number(const std::string &text) const {
        std::int32_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            Damaged("\"" + Shown(text) + "\" is not a number");
        }
        return number;
    }

    void Once(const std::string &key) {
        if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) {
            Damaged("the entry \"" + key + "\" appears twice");
        }
        seen_.push_back(key);
    }

    void CheckEnd(const std::string &value, std::size_t lineStart) const {
        if (value + "\n" != EndLine(std::string_view(text_).substr(0, lineStart)).substr(4)) {
            Damaged("its length or checksum does not match its content: it was cut or changed");
        }
    }

    void ParseInto(JournalContent &content) {
        std::size_t start = 0;
        bool first = true;
        bool ended = false;
        std::optional<std::string> registryKey;
        std::optional<std::int32_t> registryValue;
        auto startValues = [&content]() -> JournalStartValues & {
            if (!content.Start) {
                content.Start.emplace();
            }
            return *content.Start;
        };
        while (start < text_.size()) {
            const std::size_t newline = text_.find('\n', start);
            if (newline == std::string::npos) {
                Damaged("its last line is cut");
            }
            const std::string line = text_.substr(start, newline - start);
            const std::size_t lineStart = start;
            start = newline + 1;
            if (ended) {
                Damaged("there is text after its end line");
            }
            if (first) {
                if (line != FirstLine) {
                    Damaged("it does not start with \"" + std::string(FirstLine) + "\"");
                }
                first = false;
                continue;
            }
            const auto equals = line.find('=');
            if (equals == std::string::npos) {
                Damaged("the line \"" + Shown(line) + "\" has no \"=\"");
            }
            const std::string key = line.substr(0, equals);
            const std::string raw = line.substr(equals + 1);
            if (key == EndKey) {
                CheckEnd(raw, lineStart);
                ended = true;
                continue;
            }
            if (key == "CheckedOut" || key == "CheckedIn") {
                // The separator is a raw tab: one inside a value is escaped.
                const auto tab = raw.find('\t');
                if (tab == std::string::npos) {
                    Damaged("the line \"" + Shown(line) + "\" has no user and path");
                }
                content.Documents.push_back(
                    {key == "CheckedOut" ? JournalAction::CheckedOut : JournalAction::CheckedIn,
                     Unescape(raw.substr(0, tab)), Unescape(raw.substr(tab + 1))});
                continue;
            }
            const std::string value = Unescape(raw);
            if (key == "TemporaryFile") {
                content.TemporaryFiles.push_back(value);
                continue;
            }
            Once(key);
            if (key == "ServerSwitch") {
                if (value != "0" && value != "1") {
                    Damaged("\"" + Shown(value) + "\" is not 0 or 1");
                }
                startValues().ServerSwitch = value == "1";
            } else if (key == "RegistryKey") {
                if (value.empty()) {
                    Damaged("the registry key is empty");
                }
                registryKey = value;
            } else if (key == "SemiIsolatedCreate") {
                registryValue = Number(value);
            } else if (key == "StartProjectPath") {
                startValues().StartProjectPath = value;
            } else if (key == "StartReservationUser") {
                startValues().StartReservationUser = value;
            } else if (key == "UnrecordedRows") {
                content.UnrecordedRows = Number(value);
                if (content.UnrecordedRows < 0) {
                    Damaged("\"" + Shown(value) + "\" is not a count of rows");
                }
            } else {
                Damaged("unknown entry \"" + Shown(key) + "\"");
            }
            if (registryKey && registryValue) {
                startValues().RegistryKey = *registryKey;
                startValues().SemiIsolatedCreate = *registryValue;
            }
        }
        if (first) {
            Damaged("it is empty");
        }
        if (!ended) {
            Damaged("it has no end line: it was cut");
        }
        if (registryKey.has_value() != registryValue.has_value()) {
            Damaged("it holds the registry key or its value, not both");
        }
    }

    const std::string &path_;
    const std::string &text_;
    std::vector<std::string> seen_;
};

} // namespace

RecoveryJournal::RecoveryJournal(FileSystem &fileSystem, const std::string &platformHome)
    : fileSystem_(fileSystem), path_(PathIn(platformHome)) {}

std::string RecoveryJournal::PathIn(const std::string &platformHome) {
    return (std::filesystem::path(platformHome) / "pennaroc.journal").string();
}

std::string RecoveryJournal::Sealed(const std::string &text) {
    return text + EndLine(text);
}

bool RecoveryJournal::Exists() {
    return fileSystem_.FileExists(path_);
}

JournalReading RecoveryJournal::ReadWhatItCan() {
    return Parser(path_, fileSystem_.ReadFile(path_)).Parse();
}

JournalContent RecoveryJournal::Read() {
    JournalReading reading = ReadWhatItCan();
    if (reading.Damage) {
        throw *reading.Damage;
    }
    return std::move(reading.Content);
}

JournalContent RecoveryJournal::ReadOrEmpty() {
    return Exists() ? Read() : JournalContent{};
}

void RecoveryJournal::Write(const JournalContent &content) {
    std::string text = std::string(FirstLine) + "\n";
    auto raw = [&text](const std::string &key, const std::string &escaped) {
        text += key + "=" + escaped + "\n";
    };
    auto line = [&raw](const std::string &key, const std::string &value) {
        raw(key, Escape(value));
    };
    if (content.Start) {
        const JournalStartValues &start = *content.Start;
        if (start.ServerSwitch) {
            line("ServerSwitch", *start.ServerSwitch ? "1" : "0");
        }
        if (start.RegistryOwed()) {
            line("RegistryKey", start.RegistryKey);
            line("SemiIsolatedCreate", std::to_string(start.SemiIsolatedCreate));
        }
        if (start.StartProjectPath) {
            line("StartProjectPath", *start.StartProjectPath);
        }
        if (start.StartReservationUser) {
            line("StartReservationUser", *start.StartReservationUser);
        }
    }
    for (const std::string &file : content.TemporaryFiles) {
        line("TemporaryFile", file);
    }
    if (content.UnrecordedRows != 0) {
        line("UnrecordedRows", std::to_string(content.UnrecordedRows));
    }
    for (const JournalDocument &document : content.Documents) {
        raw(ActionKey(document.Action), Escape(document.User) + "\t" + Escape(document.Path));
    }
    fileSystem_.WriteFile(path_, Sealed(text));
}

void RecoveryJournal::WriteStart(const JournalStartValues &start) {
    JournalContent content{start, {}, {}, 0};
    if (Exists()) {
        // A journal that cannot be read has nothing to keep; the write says why it fails.
        JournalReading old = ReadWhatItCan();
        if (!old.Damage) {
            content.Documents = std::move(old.Content.Documents);
            content.UnrecordedRows = old.Content.UnrecordedRows;
        }
    }
    Write(content);
}

void RecoveryJournal::KeepOnly(const JournalStartValues &owed) {
    if (owed.Empty()) {
        const JournalContent content = ReadOrEmpty();
        if (content.Documents.empty() && content.UnrecordedRows == 0) {
            Remove();
            return;
        }
    }
    WriteStart(owed);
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
    if (std::erase(content.TemporaryFiles, path) == 0) {
        return;
    }
    Write(content);
}

std::size_t RecoveryJournal::AddDocuments(const std::vector<JournalDocument> &documents,
                                          int unrecordedRows) {
    JournalContent content = ReadOrEmpty();
    content.Documents.insert(content.Documents.end(), documents.begin(), documents.end());
    content.UnrecordedRows = unrecordedRows;
    Write(content);
    return content.Documents.size();
}

void RecoveryJournal::RemoveDocuments(std::size_t keptDocuments, int keptRows) {
    if (!Exists()) {
        return;
    }
    JournalContent content = Read();
    if (content.Documents.size() <= keptDocuments && content.UnrecordedRows == keptRows) {
        return;
    }
    content.Documents.resize(std::min(content.Documents.size(), keptDocuments));
    content.UnrecordedRows = keptRows;
    Write(content);
}

void RecoveryJournal::Remove() {
    if (Exists()) {
        fileSystem_.DeleteFile(path_);
    }
}

std::string RecoveryJournal::SetAside() {
    std::string damaged = (std::filesystem::path(path_).parent_path() / DamagedName).string();
    fileSystem_.ReplaceWith(path_, damaged);
    return damaged;
}

JournalDocumentBatch::JournalDocumentBatch(RecoveryJournal &journal, int batchSize)
    : journal_(journal), batchSize_(static_cast<std::size_t>(std::max(batchSize, 1))) {}

std::size_t JournalDocumentBatch::BatchAfter(std::size_t recorded) const {
    return std::max(batchSize_, recorded / GrowthDivisor);
}

void JournalDocumentBatch::Begin() {
    const JournalContent content = journal_.Exists() ? journal_.Read() : JournalContent{};
    recorded_ = keptDocuments_ = content.Documents.size();
    keptRows_ = content.UnrecordedRows;
    Write(true);
}

void JournalDocumentBatch::Add(JournalDocument document) {
    pending_.push_back(std::move(document));
    if (pending_.size() >= BatchAfter(recorded_)) {
        Write(true);
    }
}

void JournalDocumentBatch::Flush() {
    Write(false);
}

void JournalDocumentBatch::Clear() {
    journal_.RemoveDocuments(keptDocuments_, keptRows_);
}

void JournalDocumentBatch::Write(bool rowsToCome) {
    // The rows to come are the batch that follows this write, so it is sized by the record
    // as it will be once the pending documents are in it.
    const int unrecorded =
        keptRows_ + (rowsToCome ? static_cast<int>(BatchAfter(recorded_ + pending_.size())) : 0);
    recorded_ = journal_.AddDocuments(pending_, unrecorded);
    pending_.clear();
}

} // namespace platform
