// SPDX-License-Identifier: MIT
#include "shell/RecoveryJournal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace platform {

namespace {

// Keeps start values, temporary files, documents and a count of unrecorded rows in a text file of
// key=value lines, sealed by an end line with the length and checksum of all text before it. Most
// changes read the journal and write it whole again; AddDocuments appends a sealed batch where the
// file's last line allows it. Parser reads the file up to its last complete end line.
// JournalDocumentBatch collects documents and announces the rows to come with each write, so a run
// that stops between writes leaves a count that covers them. Its Begin must come before Add, Flush
// and Clear.
const char *const FirstLine = "PennarocJournal 3";
// Read as well: the same lines, sealed once, without appended batches.
const char *const SealedOnceFirstLine = "PennarocJournal 2";
// CheckEnd cuts this key and its "=" off by a fixed length of 4, so a change here needs one there.
const char *const EndKey = "End";
constexpr std::size_t ShownLineLength = 80;

// One value per line, so line breaks, the field separator and the escape character are
// escaped.
std::string Escape(const std::string &value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            // The escape character is doubled so that Unescape can tell it from a real escape: the
            // path C:\new is written as C:\\new, and its "\n" does not come back as a line break.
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

constexpr std::uint64_t ChecksumStart = 0xcbf29ce484222325ULL;

// FNV-1a: enough to tell a damaged byte, which is all the end line has to prove. It goes on
// from the checksum of the text before, so an appended batch is sealed without reading back
// what the file already holds.
std::uint64_t Checksum(std::string_view text, std::uint64_t before = ChecksumStart) {
    std::uint64_t hash = before;
    // The bytes are taken as unsigned: a signed char above 127 would be sign-extended and change
    // the upper bits of the hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string EndLine(std::size_t length, std::uint64_t checksum) {
    // Sixteen digits and the closing null. The zero padding gives each checksum exactly one
    // spelling, which matters because end lines are compared as text.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(checksum));
    return std::string(EndKey) + "=" + std::to_string(length) + " " + hex + "\n";
}

std::string EndLine(std::string_view before) {
    return EndLine(before.size(), Checksum(before));
}

// The checksum of the whole text when it is a journal of this version whose last line seals
// it; none otherwise. What comes before the last line is not checked again: a damage there
// fails that line's own check when the journal is read.
std::optional<std::uint64_t> SealedChecksum(const std::string &text) {
    const std::size_t firstLength = std::string_view(FirstLine).size();
    // An empty text already fails the comparison, so back() is reached only on text that holds the
    // first line.
    if (text.compare(0, firstLength + 1, std::string(FirstLine) + "\n") != 0 ||
        text.back() != '\n') {
        return std::nullopt;
    }
    // The search starts before the final newline and finds the one that ends the line before. When
    // the text is the first line alone, rfind gives npos, the sum wraps to 0, and the check below
    // rejects it.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view last = std::string_view(text).substr(lastStart);
    const std::size_t space = last.find(' ');
    if (lastStart <= firstLength || space == std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t checksum = 0;
    const char *hex = last.data() + space + 1;
    const auto parsed = std::from_chars(hex, last.data() + last.size() - 1, checksum, 16);
    // Rebuilding the line from its own checksum and its position tests the key, the length, the
    // padding and the newline in one comparison.
    if (parsed.ec != std::errc() || last != EndLine(lastStart, checksum)) {
        return std::nullopt;
    }
    // The checksum in the line covers the text before it. Going on over the line itself gives that
    // of the whole file, which the seal of the next batch continues.
    return Checksum(last, checksum);
}

std::string Shown(const std::string &line) {
    return line.size() <= ShownLineLength ? line : line.substr(0, ShownLineLength) + "...";
}

const char *ActionKey(JournalAction action) {
    return action == JournalAction::CheckedOut ? "CheckedOut" : "CheckedIn";
}

std::string DocumentLine(const JournalDocument &document) {
    // The separator is a raw tab: one inside a value is escaped.
    return std::string(ActionKey(document.Action)) + "=" + Escape(document.User) + "\t" +
           Escape(document.Path) + "\n";
}

std::string RowsLine(int unrecordedRows) {
    return "UnrecordedRows=" + std::to_string(unrecordedRows) + "\n";
}

// Reads the lines of one journal into content, stopping at the first that does not fit.
class Parser {
  public:
    Parser(const std::string &path, const std::string &text) : path_(path), text_(text) {}

    // Only what the last complete end line seals is proven. What follows it holds no end
    // line: an append that was cut, by a kill or a lost write, whose rows the count before
    // it covers. It is left out; in a journal that is never appended to it is damage.
    JournalReading Parse() {
        JournalReading reading;
        try {
            const std::size_t sealed = SealedLength();
            // Without a complete end line the whole text is parsed all the same, so that ParseInto
            // can name the damage.
            ParseInto(reading.Content, sealed == 0 ? text_.size() : sealed);
            if (sealed != 0 && sealed < text_.size()) {
                // ParseInto has set appendable_ from the first line by now, so this test cannot
                // move before it.
                if (!appendable_) {
                    Damaged("there is text after its end line");
                }
                reading.TornTail = true;
            }
        } catch (const Failure &damage) {
            // Entries read before the damage stay in reading.Content, so a caller that can use
            // part of a journal gets both.
            reading.Damage = damage;
        }
        return reading;
    }

  private:
    // The length up to the end of the last end line that is complete; 0 when there is none.
    std::size_t SealedLength() const {
        // The leading newline ties the key to the start of a line. Line breaks in values are
        // escaped, so a value that contains "End=" cannot match.
        const std::string key = "\n" + std::string(EndKey) + "=";
        std::size_t line = text_.rfind(key);
        // A last end line without its newline was cut, so the one before it counts. One step back
        // is enough: an earlier match is closed at the latest by the newline that starts the later
        // one.
        if (line != std::string::npos && text_.find('\n', line + 1) == std::string::npos) {
            // At position 0 the subtraction would wrap to npos and find the same match again.
            line = line == 0 ? std::string::npos : text_.rfind(key, line - 1);
        }
        return line == std::string::npos ? 0 : text_.find('\n', line + 1) + 1;
    }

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
            // The increment consumes the escaped character as well. A lone backslash at the end of
            // the value gives '\0' and so ends as an unknown escape.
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
        // from_chars stops at the first character that does not fit, so the end is compared too:
        // "12x" is refused. A number too large for 32 bits comes back as an error, not wrapped.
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

    // Each end line seals all the text before it, which is hashed once however many batches
    // were appended.
    void CheckEnd(const std::string &value, std::size_t lineStart) {
        // With end lines at 200 and 260, the first call hashes bytes 0 to 199 and the second 200
        // to 259, which includes the first end line.
        checksum_ =
            Checksum(std::string_view(text_).substr(hashed_, lineStart - hashed_), checksum_);
        hashed_ = lineStart;
        // For a line at 200 the expected text is "200 ", sixteen hex digits and a newline.
        // Comparing text refuses any other spelling of the same numbers.
        if (value + "\n" != EndLine(lineStart, checksum_).substr(4)) {
            Damaged("its length or checksum does not match its content: it was cut or changed");
        }
    }

    // A batch appended after an end line holds documents and then the rows it leaves
    // unrecorded, which replace the count before.
    void ParseBatchLine(const std::string &key, const std::string &raw, JournalContent &content) {
        // The count closes a batch: the flag set below is cleared by the next end line alone, so
        // neither a document nor a second count may follow.
        if (batchRows_) {
            Damaged("the entry \"" + Shown(key) + "\" follows the count of unrecorded rows");
        }
        if (key == "UnrecordedRows") {
            content.UnrecordedRows = Rows(Unescape(raw));
            batchRows_ = true;
        } else if (key == "CheckedOut" || key == "CheckedIn") {
            content.Documents.push_back(Document(key, raw));
        } else {
            Damaged("the entry \"" + Shown(key) + "\" cannot be in an appended batch");
        }
    }

    JournalDocument Document(const std::string &key, const std::string &raw) const {
        // The line is split before its parts are unescaped; the other way round, an escaped tab in
        // the user name would become the separator.
        const auto tab = raw.find('\t');
        if (tab == std::string::npos) {
            Damaged("the line \"" + Shown(key + "=" + raw) + "\" has no user and path");
        }
        return {key == "CheckedOut" ? JournalAction::CheckedOut : JournalAction::CheckedIn,
                Unescape(raw.substr(0, tab)), Unescape(raw.substr(tab + 1))};
    }

    int Rows(const std::string &value) const {
        const int rows = Number(value);
        if (rows < 0) {
            Damaged("\"" + Shown(value) + "\" is not a count of rows");
        }
        return rows;
    }

    // Works in two stages. Up to the first end line every kind of entry is allowed; after it each
    // line goes to ParseBatchLine. seals counts the end lines met, while sealed tells whether the
    // line just read was one.
    void ParseInto(JournalContent &content, std::size_t length) {
        std::size_t start = 0;
        bool first = true;
        int seals = 0;
        bool sealed = false;
        std::optional<std::string> registryKey;
        std::optional<std::int32_t> registryValue;
        // Start is created by the first start entry, so a journal without one leaves it unset.
        auto startValues = [&content]() -> JournalStartValues & {
            if (!content.Start) {
                content.Start.emplace();
            }
            return *content.Start;
        };
        while (start < length) {
            const std::size_t newline = text_.find('\n', start);
            // Can happen only in text without a complete end line, as a sealed length ends just
            // after a newline.
            if (newline == std::string::npos) {
                Damaged("its last line is cut");
            }
            const std::string line = text_.substr(start, newline - start);
            const std::size_t lineStart = start;
            start = newline + 1;
            // Parse passes the text up to the last end line, so in the older format this catches
            // an earlier end line with more lines behind it.
            if (sealed && !appendable_) {
                Damaged("there is text after its end line");
            }
            if (first) {
                if (line != FirstLine && line != SealedOnceFirstLine) {
                    Damaged("it does not start with \"" + std::string(FirstLine) + "\"");
                }
                appendable_ = line == FirstLine;
                first = false;
                continue;
            }
            // The first "=" separates key and value; Escape leaves "=" as it is, so later ones
            // belong to the value.
            const auto equals = line.find('=');
            if (equals == std::string::npos) {
                Damaged("the line \"" + Shown(line) + "\" has no \"=\"");
            }
            const std::string key = line.substr(0, equals);
            const std::string raw = line.substr(equals + 1);
            if (key == EndKey) {
                // The first section may lack the count, because Write leaves out a zero. A batch
                // must have one, so two end lines in a row are damage as well.
                if (seals > 0 && !batchRows_) {
                    Damaged("an appended batch has no count of unrecorded rows");
                }
                CheckEnd(raw, lineStart);
                ++seals;
                sealed = true;
                batchRows_ = false;
                continue;
            }
            sealed = false;
            if (seals > 0) {
                ParseBatchLine(key, raw, content);
                continue;
            }
            if (key == "CheckedOut" || key == "CheckedIn") {
                content.Documents.push_back(Document(key, raw));
                continue;
            }
            const std::string value = Unescape(raw);
            if (key == "TemporaryFile") {
                content.TemporaryFiles.push_back(value);
                continue;
            }
            // Document and temporary file lines have left the loop body by now, as they may
            // repeat. Batch lines have too, which lets a later count replace the first.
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
                content.UnrecordedRows = Rows(value);
            } else {
                Damaged("unknown entry \"" + Shown(key) + "\"");
            }
            // The two registry values stand on separate lines and reach the start values together,
            // once both are read. A lone one is reported after the loop.
            if (registryKey && registryValue) {
                startValues().RegistryKey = *registryKey;
                startValues().SemiIsolatedCreate = *registryValue;
            }
        }
        if (first) {
            Damaged("it is empty");
        }
        if (seals == 0) {
            Damaged("it has no end line: it was cut");
        }
        if (registryKey.has_value() != registryValue.has_value()) {
            Damaged("it holds the registry key or its value, not both");
        }
    }

    const std::string &path_;
    const std::string &text_;
    std::vector<std::string> seen_;
    // Covers the text from the beginning up to hashed_; the two must move together.
    std::uint64_t checksum_ = ChecksumStart;
    std::size_t hashed_ = 0;
    bool batchRows_ = false;
    bool appendable_ = false;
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
    // The parser keeps references to the path and the text, so it is used up within this one
    // expression, while a temporary text still exists.
    return Parser(path_, fileSystem_.ReadFile(path_)).Parse();
}

JournalContent RecoveryJournal::Read() {
    JournalReading reading = ReadWhatItCan();
    // A cut append is no damage: Read returns the sealed content and does not tell its caller of
    // the torn tail.
    if (reading.Damage) {
        throw *reading.Damage;
    }
    return std::move(reading.Content);
}

JournalContent RecoveryJournal::ReadOrEmpty() {
    // A missing journal counts as empty, a damaged one raises.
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
        // The two lines are written together or not at all, since the parser takes one without the
        // other for damage.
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
    // A zero may be left out here, where no earlier count stands in the file. A batch has to write
    // it, to replace the count before.
    if (content.UnrecordedRows != 0) {
        text += RowsLine(content.UnrecordedRows);
    }
    for (const JournalDocument &document : content.Documents) {
        text += DocumentLine(document);
    }
    // The whole file is written anew, so batches appended earlier become part of the one first
    // section under a single end line.
    fileSystem_.WriteFile(path_, Sealed(text));
}

void RecoveryJournal::WriteStart(const JournalStartValues &start) {
    // Documents and their row count are carried over from the old journal below; its list of
    // temporary files is dropped.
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
        // Raises for a damaged journal, which is therefore not removed here. With values still
        // owed, WriteStart replaces such a journal instead.
        const JournalContent content = ReadOrEmpty();
        // Temporary files that are still listed do not keep the journal in place.
        if (content.Documents.empty() && content.UnrecordedRows == 0) {
            Remove();
            return;
        }
    }
    WriteStart(owed);
}

void RecoveryJournal::AddTemporaryFile(const std::string &path) {
    JournalContent content = ReadOrEmpty();
    // A path already listed needs no second entry, and the file is not written again.
    if (std::find(content.TemporaryFiles.begin(), content.TemporaryFiles.end(), path) !=
        content.TemporaryFiles.end()) {
        return;
    }
    content.TemporaryFiles.push_back(path);
    Write(content);
}

void RecoveryJournal::RemoveTemporaryFiles(const std::vector<std::string> &paths) {
    if (!Exists()) {
        return;
    }
    JournalContent content = Read();
    const std::size_t erased = std::erase_if(content.TemporaryFiles, [&](const std::string &file) {
        return std::find(paths.begin(), paths.end(), file) != paths.end();
    });
    if (erased == 0) {
        return;
    }
    Write(content);
}

void RecoveryJournal::AddDocuments(const std::vector<JournalDocument> &documents,
                                   int unrecordedRows) {
    // The text is read in full because its size and end line go into the new seal; nothing else
    // may change the file before the append.
    const std::string text = Exists() ? fileSystem_.ReadFile(path_) : std::string();
    const std::optional<std::uint64_t> checksum =
        text.empty() ? std::nullopt : SealedChecksum(text);
    if (!checksum) {
        // No journal, one of the previous version, or one whose end does not seal it: the
        // batch goes in by a whole write, which leaves out an append that was cut (never
        // appended after, where a later seal would take it in) and raises for damage.
        JournalContent content = ReadOrEmpty();
        content.Documents.insert(content.Documents.end(), documents.begin(), documents.end());
        // The count is replaced, not added to, just as the parser treats the count of an appended
        // batch.
        content.UnrecordedRows = unrecordedRows;
        Write(content);
        return;
    }
    std::string batch;
    for (const JournalDocument &document : documents) {
        batch += DocumentLine(document);
    }
    batch += RowsLine(unrecordedRows);
    // Documents, count and seal go out in one call. For a text of 200 bytes and a batch of 60 the
    // new end line gives the length 260, and its checksum goes on from that of the 200.
    fileSystem_.AppendFileDurably(
        path_, batch + EndLine(text.size() + batch.size(), Checksum(batch, *checksum)));
}

void RecoveryJournal::RemoveDocuments(std::size_t keptDocuments, int keptRows) {
    if (!Exists()) {
        return;
    }
    JournalContent content = Read();
    // Nothing to take back: the file is left untouched.
    if (content.Documents.size() <= keptDocuments && content.UnrecordedRows == keptRows) {
        return;
    }
    // New documents are added at the end, so the first keptDocuments entries are the older ones:
    // with 3 kept of 10, the last 7 go. The minimum prevents resize from adding blank entries to a
    // shorter list.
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
    // The new name lies in the journal's own folder and is returned so that the caller can tell
    // where the file went.
    std::string damaged = (std::filesystem::path(path_).parent_path() / DamagedName).string();
    fileSystem_.ReplaceWith(path_, damaged);
    return damaged;
}

// A size below 1 is raised to 1. A negative one would become huge as size_t, so Add would hold
// documents back without end; with zero, no rows to come would be announced at first.
JournalDocumentBatch::JournalDocumentBatch(RecoveryJournal &journal, int batchSize)
    : journal_(journal), batchSize_(static_cast<std::size_t>(std::max(batchSize, 1))) {}

std::size_t JournalDocumentBatch::BatchAfter(std::size_t recorded) const {
    // Each append reads the whole journal first, so batches that grow with the record keep the
    // number of these reads low in a long run.
    return std::max(batchSize_, recorded / GrowthDivisor);
}

void JournalDocumentBatch::Begin() {
    const JournalContent content = journal_.Exists() ? journal_.Read() : JournalContent{};
    // What the journal holds now is the state that Clear goes back to.
    recorded_ = keptDocuments_ = content.Documents.size();
    keptRows_ = content.UnrecordedRows;
    // Announces the first batch before any of its rows is recorded. With 2 rows unrecorded from
    // before and a batch of 20 the count becomes 22.
    Write(true);
}

void JournalDocumentBatch::Add(JournalDocument document) {
    pending_.push_back(std::move(document));
    // The same size was announced by the write before, because recorded_ has not changed since.
    // The pending documents therefore do not exceed the rows that the journal counts as
    // unrecorded.
    if (pending_.size() >= BatchAfter(recorded_)) {
        Write(true);
    }
}

void JournalDocumentBatch::Flush() {
    // Writes even when nothing is pending, since the count must fall back to the rows kept from
    // before.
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
    // Comes before the two updates below: if it raises, the documents stay pending and the next
    // write includes them.
    journal_.AddDocuments(pending_, unrecorded);
    recorded_ += pending_.size();
    pending_.clear();
}

} // namespace platform
