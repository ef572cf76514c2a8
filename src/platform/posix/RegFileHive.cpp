// SPDX-License-Identifier: MIT
#include "platform/posix/RegFileHive.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"

namespace platform {

namespace {

// Keeps a registry hive in one text file by parsing its bytes into a preamble and sections of
// entries, then writing those back. An entry read from the file keeps its physical lines, so an
// edit reformats just the entries it touches. Queries parse the file afresh and take no lock,
// while changes go through Modify, which locks, loads, runs the edit and writes the result. Key
// paths are brought to normal form before they are matched with section keys, and keys and value
// names are compared without regard to letter case.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
// How long Modify keeps trying for the lock before it gives up with ErrPermissionDenied.
constexpr auto kLockTimeout = std::chrono::seconds(30);

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// "A\\B\" and "a\b" name the same key: empty parts are dropped, letter case is ignored.
std::string NormalKey(std::string_view key) {
    // Letter case stays as given, so results must be compared with EqualNoCase; a new section is
    // written in the caller's spelling.
    std::string result;
    while (!key.empty()) {
        const auto cut = key.find('\\');
        const auto part = key.substr(0, cut);
        if (!part.empty()) {
            if (!result.empty())
                result += '\\';
            result += part;
        }
        // The last part needs its own case: npos + 1 wraps to 0, so substr would return the same
        // text and the loop would not end.
        key = cut == std::string_view::npos ? std::string_view() : key.substr(cut + 1);
    }
    return result;
}

// True when key is ancestor or the same key (both normal).
bool KeyCovers(std::string_view ancestor, std::string_view key) {
    // The empty key stands for the root, which lies above every other key.
    if (ancestor.empty())
        return true;
    if (key.size() < ancestor.size() || !EqualNoCase(key.substr(0, ancestor.size()), ancestor))
        return false;
    // A matching prefix counts only at the end of a part: "Soft" covers "Soft\A" but not
    // "Software", where the next character is "w".
    return key.size() == ancestor.size() || key[ancestor.size()] == '\\';
}

// A small reader over one logical line of the export format.
class Cursor {
  public:
    // Only a view is kept, so the text must outlive the cursor.
    explicit Cursor(std::string_view text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }
    // Moves past trailing blanks as a side effect, so a line that ends in spaces still counts as
    // used up.
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }
    // The match is exact, letter case included, and a failed match leaves the cursor where it was,
    // so callers can try one form after another.
    bool Take(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }
    // A quoted text with \\ and \" escapes; the cursor stands on the opening quote.
    bool Quoted(std::string &out) {
        if (!Take("\""))
            return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return true;
            // Whatever follows a backslash is taken literally, so C:\\dir reads as C:\dir. A
            // backslash with nothing after it fails, as does a text without its closing quote.
            if (c == '\\') {
                if (pos_ == text_.size())
                    return false;
                out += text_[pos_++];
            } else {
                out += c;
            }
        }
        return false;
    }
    // Up to maxDigits hex digits, at least one.
    bool Hex(std::uint64_t &out, std::size_t maxDigits) {
        std::size_t digits = 0;
        out = 0;
        // Digits past the limit stay unread. With eight allowed the number fits 32 bits, and a
        // ninth makes the caller's check for what comes next fail.
        while (pos_ < text_.size() && digits < maxDigits &&
               std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
            out = out * 16 + static_cast<std::uint64_t>(HexValue(text_[pos_++]));
            ++digits;
        }
        return digits > 0;
    }
    std::string_view Rest() const { return text_.substr(pos_); }

  private:
    static int HexValue(char c) {
        return std::isdigit(static_cast<unsigned char>(c))
                   ? c - '0'
                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// `"name"=` or `@=`; leaves the cursor on the data.
bool ParseName(Cursor &cursor, std::string &name) {
    // "@" leaves name empty, which is how the default value is known here and in FormatValue.
    // Quoted appends to name, so it must come in empty.
    cursor.SkipBlanks();
    if (!cursor.Take("@") && !cursor.Quoted(name))
        return false;
    cursor.SkipBlanks();
    if (!cursor.Take("="))
        return false;
    cursor.SkipBlanks();
    return true;
}

// "hex:" or "hex(N):" followed by comma-separated bytes.
bool ParseHexData(Cursor &cursor, RegValue &value) {
    if (!cursor.Take("hex"))
        return false;
    value.Type = RegType::Binary;
    if (cursor.Take("(")) {
        std::uint64_t type = 0;
        if (!cursor.Hex(type, 8) || !cursor.Take(")"))
            return false;
        // The number in brackets is hexadecimal. Types other than these two become Other: they can
        // be read, but FormatValue refuses to write them.
        value.Type = type == static_cast<std::uint64_t>(RegType::Binary)  ? RegType::Binary
                     : type == static_cast<std::uint64_t>(RegType::Dword) ? RegType::Dword
                                                                          : RegType::Other;
    }
    if (!cursor.Take(":"))
        return false;
    // "hex:" with nothing after it is a valid value of no bytes.
    if (cursor.AtEnd())
        return true;
    // A byte may have one or two digits. After a comma another byte must follow, so "01," is
    // refused and the line is kept as raw text.
    do {
        cursor.SkipBlanks();
        std::uint64_t byte = 0;
        if (!cursor.Hex(byte, 2))
            return false;
        value.Data.push_back(static_cast<std::uint8_t>(byte));
        cursor.SkipBlanks();
    } while (cursor.Take(","));
    return cursor.AtEnd();
}

// Tries the quoted, dword and hex forms in turn. On failure name and value may be partly filled,
// so they count only when the result is true.
bool ParseValueLine(std::string_view line, std::string &name, RegValue &value) {
    Cursor cursor(line);
    if (!ParseName(cursor, name))
        return false;
    value = RegValue();
    if (cursor.Rest().starts_with("\"")) {
        std::string text;
        if (!cursor.Quoted(text) || !cursor.AtEnd())
            return false;
        value = RegValue::Text(text);
        return true;
    }
    if (cursor.Take("dword:")) {
        std::uint64_t number = 0;
        // "dword:1f" gives 31; anything but blanks after the digits makes the line unparsed.
        if (!cursor.Hex(number, 8) || !cursor.AtEnd())
            return false;
        value = RegValue::Dword(static_cast<std::uint32_t>(number));
        return true;
    }
    return ParseHexData(cursor, value);
}

// A hex value is wrapped over several lines, each but the last ending in "\".
bool WantsNextLine(std::string_view line) {
    // The data must start with "hex", so that another kind of line that happens to end in a
    // backslash does not swallow the line below it.
    Cursor cursor(line);
    std::string name;
    return ParseName(cursor, name) && cursor.Rest().starts_with("hex") &&
           TrimBlanks(line).ends_with('\\');
}

// The inverse of Cursor::Quoted: a\b becomes "a\\b", which reads back as a\b.
std::string Escape(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string HexBytes(const std::vector<std::uint8_t> &data) {
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The comma goes before each byte but the first, as ParseHexData refuses one at the end:
        // bytes 1 and 255 give "01,ff".
        std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x", data[i]);
        out += byte;
    }
    return out;
}

// Gives one line without its break, which Serialize adds. Long hex data is not wrapped.
std::string FormatValue(const std::string &name, const RegValue &value) {
    std::string line = name.empty() ? "@=" : Escape(name) + "=";
    switch (value.Type) {
    case RegType::String:
        return line + Escape(std::string(value.Data.begin(), value.Data.end()));
    case RegType::Dword:
        // The bytes are stored lowest first, so the loop starts from the last: 01 02 00 00 gives
        // 0x201, written as dword:00000201.
        if (value.Data.size() == 4) {
            std::uint32_t number = 0;
            for (int i = 3; i >= 0; --i)
                number = number << 8 | value.Data[static_cast<std::size_t>(i)];
            char digits[16];
            std::snprintf(digits, sizeof digits, "dword:%08x", number);
            return line + digits;
        }
        // A Dword of another length has no dword form; as hex(4) it keeps both its bytes and its
        // type when read back.
        return line + "hex(4):" + HexBytes(value.Data);
    case RegType::Binary:
        return line + "hex:" + HexBytes(value.Data);
    case RegType::Other:
        break;
    }
    Raise(ErrInvalidArgument, "a registry value of this type cannot be written");
}

} // namespace

struct RegFileHive::Document {
    struct Entry {
        std::string raw; // the physical lines as read, terminators included; empty once changed
        // False for blank lines, comments, lines that did not parse and lines outside our
        // sections; those live on in raw alone.
        bool isValue = false;
        std::string name;
        RegValue value;
        // Its last line asks for a continuation that did not come (a blank line, a header or
        // the end of the file followed): a line put right after it would be taken in.
        bool dangling = false;

        static Entry Raw(std::string raw) { return {std::move(raw), false, {}, {}, false}; }
        static Entry Value(std::string name, RegValue value) {
            return {{}, true, std::move(name), std::move(value), false};
        }
    };
    struct Section {
        std::string rawHeader; // empty for a key this write adds
        bool ours = false;     // under HKEY_CURRENT_USER; other sections are kept as they stand
        std::string key;       // normal form, below the root
        std::vector<Entry> entries;

        // A key this write adds, ended by a blank line.
        static Section Added(std::string key, std::vector<Entry> entries) {
            return {{}, true, std::move(key), std::move(entries)};
        }
    };

    std::vector<Entry> preamble; // the header line and whatever precedes the first section
    std::vector<Section> sections;
    // The break for lines this code adds, taken from the first line of the file when that has one.
    std::string eol = "\r\n";
    TextFileEncoding encoding = TextFileEncoding::Plain;
    bool exact = true; // the file converts back to its bytes unchanged

    static Document Parse(std::string_view bytes);
    std::string Serialize() const;

    // The pointers lead into sections, so adding a section makes them invalid.
    std::vector<Section *> SectionsOf(const std::string &key);
};

RegFileHive::Document RegFileHive::Document::Parse(std::string_view bytes) {
    Document doc;
    // An empty or absent hive starts as the header line and a blank line, so the first write gives
    // a complete file.
    if (bytes.empty()) {
        doc.preamble.push_back(Entry::Raw(std::string(kHeader) + doc.eol));
        doc.preamble.push_back(Entry::Raw(doc.eol));
        return doc;
    }
    const DecodedText decoded = DecodeTextFile(bytes);
    doc.encoding = decoded.Encoding;
    doc.exact = decoded.Exact;
    const std::string_view text = decoded.Utf8;

    // Returns the line with its break and sets content to the line without it. It does not move
    // pos, so it also serves to look ahead.
    auto lineAt = [&](std::size_t at, std::string_view &content) {
        const TextLine line = LineAt(text, at);
        content = line.Content;
        return text.substr(at, line.Next - at);
    };
    std::string_view firstContent;
    const auto firstLine = lineAt(0, firstContent);
    // What the full line has beyond its content is the break itself; a single line without one
    // leaves CR LF in place.
    if (firstLine.size() > firstContent.size())
        doc.eol = std::string(firstLine.substr(firstContent.size()));

    std::size_t pos = 0;
    auto nextLine = [&](std::string_view &content) {
        const auto physical = lineAt(pos, content);
        pos += physical.size();
        return physical;
    };
    auto isHeader = [](std::string_view line) {
        const auto trimmed = TrimBlanks(line);
        return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
    };

    while (pos < text.size()) {
        std::string_view content;
        Entry entry = Entry::Raw(std::string(nextLine(content)));
        const auto trimmed = TrimBlanks(content);
        if (isHeader(content)) {
            Section section{entry.raw, false, {}, {}};
            const auto inner = trimmed.substr(1, trimmed.size() - 2);
            const auto cut = inner.find('\\');
            // [HKEY_CURRENT_USER\Software\A] gives the key Software\A, and the bare root gives an
            // empty key. Any other text before the first backslash leaves the section as one to be
            // copied only.
            if (EqualNoCase(inner.substr(0, cut), kRoot)) {
                section.ours = true;
                if (cut != std::string_view::npos)
                    section.key = NormalKey(inner.substr(cut + 1));
            }
            doc.sections.push_back(std::move(section));
            continue;
        }
        auto &entries = doc.sections.empty() ? doc.preamble : doc.sections.back().entries;
        // Values are parsed in our sections only; elsewhere each physical line becomes a raw
        // entry.
        if (!doc.sections.empty() && doc.sections.back().ours) {
            // A continuation never crosses a blank line, a section header or the end of the file.
            std::string logical(content);
            while (WantsNextLine(logical)) {
                std::string_view more;
                // The next line is looked at before it is taken, so a blank line or header that
                // ends the value is left for the outer loop to handle as its own line.
                lineAt(pos, more);
                if (pos == text.size() || TrimBlanks(more).empty() || isHeader(more)) {
                    entry.dangling = true;
                    break;
                }
                logical.erase(logical.find_last_of('\\'));
                entry.raw += nextLine(more);
                logical += TrimBlanks(more);
            }
            // A dangling value still ends in its backslash here, so it does not parse and stays
            // raw text.
            entry.isValue = ParseValueLine(logical, entry.name, entry.value);
        }
        entries.push_back(std::move(entry));
    }
    return doc;
}

std::string RegFileHive::Document::Serialize() const {
    std::string out;
    // Raw text already holds its own break, while formatted text gets eol. With both empty this
    // writes a blank line.
    auto put = [&](const std::string &raw, const std::string &formatted) {
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += eol; // the file's last line had no line break
        out += raw.empty() ? formatted + eol : raw;
    };
    auto putEntries = [&](const std::vector<Entry> &entries) {
        const Entry *previous = nullptr;
        for (const auto &entry : entries) {
            if (previous && previous->dangling && entry.raw.empty())
                put({}, {}); // so that the value is not taken into the one before
            put(entry.raw, entry.raw.empty() && entry.isValue ? FormatValue(entry.name, entry.value)
                                                              : std::string());
            previous = &entry;
        }
    };
    // A key this write adds is set apart by a blank line, as the editor exports them.
    auto separate = [&] {
        // One break is taken off the end to look at the last line itself. After a blank line
        // nothing is added, so repeated additions do not pile up empty lines.
        std::string_view body(out);
        if (body.ends_with("\r\n"))
            body.remove_suffix(2);
        else if (body.ends_with('\n') || body.ends_with('\r'))
            body.remove_suffix(1);
        const auto lastBreak = body.find_last_of("\r\n");
        if (!TrimBlanks(lastBreak == std::string_view::npos ? body : body.substr(lastBreak + 1))
                 .empty())
            put({}, {});
    };
    putEntries(preamble);
    for (const auto &section : sections) {
        if (section.rawHeader.empty() && !out.empty())
            separate();
        put(section.rawHeader,
            "[" + std::string(kRoot) + (section.key.empty() ? "" : "\\" + section.key) + "]");
        putEntries(section.entries);
    }
    return out;
}

std::vector<RegFileHive::Document::Section *>
RegFileHive::Document::SectionsOf(const std::string &key) {
    // A file may repeat a section, so there can be several, given in file order; QueryValue relies
    // on that order.
    std::vector<Section *> found;
    for (auto &section : sections)
        if (section.ours && EqualNoCase(section.key, key))
            found.push_back(&section);
    return found;
}

RegFileHive::RegFileHive(std::string hivePath, std::shared_ptr<FileSystem> fs)
    : hivePath_(std::move(hivePath)), fs_(std::move(fs)) {}

RegFileHive::Document RegFileHive::Load() {
    try {
        return Document::Parse(fs_->ReadFile(hivePath_));
    } catch (const Failure &failure) {
        // Only a missing file or folder counts as an empty hive. Other failures must go on to the
        // caller, or Modify would take an unreadable hive for an empty one and replace it.
        if (failure.Number() != ErrFileNotFound && failure.Number() != ErrPathNotFound)
            throw;
        return Document::Parse({});
    }
}

void RegFileHive::Modify(const std::function<bool(Document &)> &edit) {
    std::vector<std::string> missing;
    // Walks upwards to the first folder that exists. This comes before the lock because the lock
    // file lies beside the hive and needs the same folder.
    for (auto folder = fs_->GetParentFolderName(hivePath_);
         !folder.empty() && !fs_->FolderExists(folder); folder = fs_->GetParentFolderName(folder))
        missing.push_back(folder);
    std::reverse(missing.begin(), missing.end()); // outermost first
    for (const std::string &folder : missing) {
        try {
            fs_->CreateFolder(folder);
        } catch (const Failure &) {
            if (!fs_->FolderExists(folder)) // else another program made it first
                throw;
        }
    }

    const auto lock = FileLock::Acquire(hivePath_ + ".lock", kLockTimeout);
    if (!lock)
        Raise(ErrPermissionDenied, "the registry is locked by another program: " + hivePath_);
    // Loaded only once the lock is held, so the edit works on the last finished write and loses no
    // other writer's change.
    Document doc = Load();
    if (!edit(doc))
        return;
    // The bytes are complete before the file is touched, so a hive that cannot be encoded stays as
    // it was.
    const auto bytes = doc.exact ? EncodeTextFile(doc.Serialize(), doc.encoding) : std::nullopt;
    if (!bytes)
        Raise(ErrPathFileAccess,
              "the registry cannot be written back in its own encoding: " + hivePath_);
    fs_->WriteFile(hivePath_, *bytes);
}

bool RegFileHive::KeyExists(const std::string &key) {
    const auto wanted = NormalKey(key);
    const auto doc = Load();
    // A key also exists when just a key below it has a section: [HKEY_CURRENT_USER\A\B] makes A
    // exist. The root exists even in an empty hive.
    return wanted.empty() || std::any_of(doc.sections.begin(), doc.sections.end(),
                                         [&](const Document::Section &section) {
                                             return section.ours && KeyCovers(wanted, section.key);
                                         });
}

std::optional<RegValue> RegFileHive::QueryValue(const std::string &key, const std::string &name) {
    auto doc = Load();
    std::optional<RegValue> found;
    // As an import would apply them: a later line of the same name wins.
    for (auto *section : doc.SectionsOf(NormalKey(key)))
        for (const auto &entry : section->entries)
            if (entry.isValue && EqualNoCase(entry.name, name))
                found = entry.value;
    return found;
}

void RegFileHive::CreateKey(const std::string &key) {
    const auto wanted = NormalKey(key);
    // Spares the lock and the folder creation when the key is there already. The test is repeated
    // inside Modify, as another program may add the key in between.
    if (KeyExists(wanted))
        return;
    Modify([&](Document &doc) {
        if (std::any_of(doc.sections.begin(), doc.sections.end(), [&](const auto &section) {
                return section.ours && KeyCovers(wanted, section.key);
            }))
            return false;
        doc.sections.push_back(Document::Section::Added(wanted, {Document::Entry::Raw(doc.eol)}));
        return true;
    });
}

void RegFileHive::SetValue(const std::string &key, const std::string &name, const RegValue &value) {
    // The reader looks for the closing quote on the same line, so a break inside the string would
    // make the value unreadable.
    if (value.Type == RegType::String && std::any_of(value.Data.begin(), value.Data.end(),
                                                     [](auto c) { return c == '\n' || c == '\r'; }))
        Raise(ErrInvalidArgument, "a registry string with a line break cannot be written");
    FormatValue(name, value); // refuses a type without a text form before anything is written
    const auto wanted = NormalKey(key);
    Modify([&](Document &doc) {
        const auto changed = Document::Entry::Value(name, value);
        auto sections = doc.SectionsOf(wanted);
        bool replaced = false;
        for (auto *section : sections)
            for (auto &entry : section->entries)
                if (entry.isValue && EqualNoCase(entry.name, name)) {
                    // Every match is replaced, not just the one that wins on a read. The stored
                    // spelling of the name is kept, and the empty raw makes Serialize format the
                    // value anew.
                    entry = Document::Entry::Value(entry.name, value);
                    replaced = true;
                }
        if (replaced)
            return true;
        if (sections.empty()) {
            doc.sections.push_back(
                Document::Section::Added(wanted, {changed, Document::Entry::Raw(doc.eol)}));
            return true;
        }
        auto &entries = sections.back()->entries;
        auto lastValue = std::find_if(entries.rbegin(), entries.rend(),
                                      [](const auto &entry) { return entry.isValue; });
        // The new value goes after the last one and before the blank lines that end the section.
        // Without any values, base() is the beginning, right below the header.
        entries.insert(lastValue.base(), changed);
        return true;
    });
}

} // namespace platform
