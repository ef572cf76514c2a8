// SPDX-License-Identifier: MIT
#include "platform/posix/ProfileFile.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/FolderLock.h"
#include "platform/ProfileEntry.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8Text.h"

namespace platform {

namespace {

enum class LineKind { Blank, Comment, Section, Entry, Bare };

struct Line {
    std::size_t begin = 0; // first byte
    std::size_t end = 0;   // end of the text, before the line break
    std::size_t next = 0;  // first byte of the next line
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section name or key
    std::string_view value; // after the first "="
    std::string_view text;  // the whole line without surrounding blanks

    bool Content() const { return kind == LineKind::Entry || kind == LineKind::Bare; }
    bool Terminated() const { return next > end; }
};

Line ParseLine(std::string_view file, std::size_t pos) {
    Line line;
    line.begin = pos;
    const TextLine text = LineAt(file, pos);
    line.end = pos + text.Content.size();
    line.next = text.Next;
    line.text = TrimBlanks(text.Content);
    if (line.text.empty()) {
        line.kind = LineKind::Blank;
    } else if (line.text.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (line.text.front() == '[') {
        line.kind = LineKind::Section;
        line.name = TrimBlanks(line.text.substr(1, line.text.find(']') - 1));
    } else if (const auto eq = line.text.find('='); eq != std::string_view::npos) {
        line.kind = LineKind::Entry;
        line.name = TrimBlanks(line.text.substr(0, eq));
        line.value = TrimBlanks(line.text.substr(eq + 1));
    } else {
        line.kind = LineKind::Bare;
    }
    return line;
}

// The first section of that name: its header and the lines up to the next header.
struct Section {
    bool found = false;
    Line header;
    std::vector<Line> lines;
    std::size_t end = 0;       // where the next header (or the file) begins
    bool lastLineBlank = true; // of the whole file, when the section is missing
};

Section FindSection(std::string_view file, std::string_view name) {
    Section section;
    for (std::size_t pos = 0; pos < file.size();) {
        const Line line = ParseLine(file, pos);
        pos = line.next;
        if (section.found) {
            if (line.kind == LineKind::Section)
                break;
            section.lines.push_back(line);
            continue;
        }
        section.lastLineBlank = line.kind == LineKind::Blank;
        if (line.kind == LineKind::Section && EqualNoCase(line.name, name)) {
            section.found = true;
            section.header = line;
        }
    }
    section.end = section.lines.empty() ? section.header.next : section.lines.back().next;
    return section;
}

const Line *FindKey(const Section &section, std::string_view key) {
    for (const auto &line : section.lines)
        if (line.kind == LineKind::Entry && EqualNoCase(line.name, key))
            return &line;
    return nullptr;
}

// As a buffer of size UTF-16 units holds the text with its NUL.
std::string Cut(std::string_view text, std::size_t size) {
    return std::string(text.substr(0, Utf16PrefixBytes(text, size == 0 ? 0 : size - 1)));
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The first line's break; CR LF for a file without one.
std::string LineBreakOf(std::string_view file) {
    const Line first = ParseLine(file, 0);
    return first.Terminated() ? std::string(file.substr(first.end, first.next - first.end))
                              : "\r\n";
}

// Where a deleted section ends: comments after its last entry stay, since they usually
// describe the section that follows.
std::size_t DeletionEnd(const Section &section) {
    auto lastContent = std::find_if(section.lines.rbegin(), section.lines.rend(),
                                    [](const Line &line) { return line.Content(); });
    auto comment = std::find_if(lastContent.base(), section.lines.end(),
                                [](const Line &line) { return line.kind == LineKind::Comment; });
    return comment == section.lines.end() ? section.end : comment->begin;
}

// The edited file, or nullopt when there is nothing to change.
std::optional<std::string> Edit(std::string file, const std::string &sectionName,
                                const std::optional<std::string> &key,
                                const std::optional<std::string> &value) {
    const Section section = FindSection(file, sectionName);
    if (!key || !value) {
        if (!section.found)
            return std::nullopt;
        if (!key)
            return file.erase(section.header.begin, DeletionEnd(section) - section.header.begin);
        const Line *line = FindKey(section, TrimBlanks(*key));
        if (!line)
            return std::nullopt;
        return file.erase(line->begin, line->next - line->begin);
    }

    const std::string eol = LineBreakOf(file);
    if (!section.found) {
        if (!file.empty() && file.back() != '\n' && file.back() != '\r')
            file += eol;
        if (!file.empty() && !section.lastLineBlank)
            file += eol;
        return file + "[" + sectionName + "]" + eol + *key + "=" + *value + eol;
    }
    if (const Line *line = FindKey(section, TrimBlanks(*key))) {
        // A value that already stands so leaves the file alone, as the platform does.
        if (line->value == TrimBlanks(*value))
            return std::nullopt;
        return file.replace(line->begin, line->end - line->begin,
                            std::string(line->name) + "=" + *value);
    }
    auto lastContent = std::find_if(section.lines.rbegin(), section.lines.rend(),
                                    [](const Line &line) { return line.Content(); });
    const Line &after = lastContent == section.lines.rend() ? section.header : *lastContent;
    const std::string entry = *key + "=" + *value;
    return after.Terminated() ? file.insert(after.next, entry + eol)
                              : file.insert(after.next, eol + entry);
}

} // namespace

ProfileFile::ProfileFile(std::shared_ptr<FileSystem> fs, std::chrono::milliseconds lockTimeout)
    : fs_(std::move(fs)), lockTimeout_(lockTimeout) {}

std::optional<std::string> ProfileFile::ReadText(const std::string &path) {
    try {
        return DecodeTextFile(fs_->ReadFile(path)).Utf8;
    } catch (...) {
        return std::nullopt; // missing or unreadable: read as absent, like the platform
    }
}

std::string ProfileFile::GetString(const std::string &section, const std::string &key,
                                   const std::string &def, std::size_t size,
                                   const std::string &path) {
    const auto file = ReadText(path);
    if (!file)
        return Cut(def, size);
    const Section found = FindSection(*file, section);
    const Line *line = FindKey(found, TrimBlanks(key));
    return line ? Cut(Unquoted(line->value), size) : Cut(def, size);
}

std::string ProfileFile::GetSection(const std::string &section, std::size_t size,
                                    const std::string &path) {
    const auto file = ReadText(path);
    if (!file)
        return {};
    std::string entries;
    for (const auto &line : FindSection(*file, section).lines) {
        if (line.kind == LineKind::Entry)
            entries.append(line.name).append("=").append(line.value).push_back('\0');
        else if (line.kind == LineKind::Bare)
            entries.append(line.text).push_back('\0');
    }
    // The platform needs a unit to spare beside the final NUL, else it cuts.
    if (Utf16PrefixBytes(entries, size < 2 ? 0 : size - 2) == entries.size())
        return entries;
    return entries.substr(0, Utf16PrefixBytes(entries, size < 2 ? 0 : size - 2));
}

bool ProfileFile::WriteString(const std::string &section, const std::optional<std::string> &key,
                              const std::optional<std::string> &value, const std::string &path) {
    try {
        if (!ReadsBackAsWritten(section, key, value))
            return false;
        auto folder = fs_->GetParentFolderName(path);
        const auto lock = FolderLock::Acquire(folder.empty() ? "." : folder, lockTimeout_);
        if (!lock)
            return false;
        DecodedText file;
        try {
            file = DecodeTextFile(fs_->ReadFile(path));
        } catch (const Failure &failure) {
            if (failure.Number() != ErrFileNotFound)
                throw; // a file that exists but cannot be read is never replaced
        }
        const auto edited = Edit(file.Utf8, section, key, value);
        if (!edited)
            return true;
        const auto bytes = file.Exact ? EncodeTextFile(*edited, file.Encoding) : std::nullopt;
        if (!bytes)
            return false; // it could not be written back in its own encoding
        fs_->WriteFile(path, *bytes);
        return true;
    } catch (...) {
        return false; // the platform refused: the file is as it was
    }
}

} // namespace platform
