// SPDX-License-Identifier: MIT
#include "platform/JsonText.h"

#include <charconv>
#include <cstdio>

#include "platform/Utf8Text.h"

namespace platform {

namespace {

// A reader that goes through the text once, from left to right. Each method starts at at_ and
// moves it past what it took; nullopt means the text is refused, and at_ may then stand in the
// middle of a value, so a Reader serves for one Object call.
class Reader {
  public:
    explicit Reader(const std::string &text) : text_(text) {}

    std::optional<JsonObject> Object() {
        JsonObject object;
        SkipBlanks();
        if (!Take('{'))
            return std::nullopt;
        SkipBlanks();
        // Only "{}" may go without members. After a comma the loop demands another key, so
        // {"a":1,} is refused.
        if (!Take('}')) {
            do {
                SkipBlanks();
                std::optional<std::string> key = String();
                SkipBlanks();
                if (!key || !Take(':'))
                    return std::nullopt;
                SkipBlanks();
                std::optional<JsonValue> value = Value();
                // emplace reports false for a key already present, so {"a":1,"a":2} is refused
                // rather than one value silently winning.
                if (!value || !object.emplace(*key, *value).second)
                    return std::nullopt;
                SkipBlanks();
            } while (Take(','));
            if (!Take('}'))
                return std::nullopt;
        }
        SkipBlanks();
        // Anything but blanks after the closing brace, such as a second object, makes the whole
        // text invalid.
        if (at_ != text_.size())
            return std::nullopt;
        return object;
    }

  private:
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\r' || text_[at_] == '\n'))
            ++at_;
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool TakeWord(const std::string &word) {
        // Close to the end of the text compare sees a shorter piece, which is unequal, so no
        // length check is needed. at_ never exceeds the size, which compare would answer with an
        // exception.
        if (text_.compare(at_, word.size(), word) != 0)
            return false;
        at_ += word.size();
        return true;
    }

    // The first character decides: a quote starts a string, then null is tried, and the rest must
    // be a whole number. Nested objects, arrays, true and false fail in from_chars, as they do not
    // start with a digit or a minus.
    std::optional<JsonValue> Value() {
        if (at_ < text_.size() && text_[at_] == '"') {
            std::optional<std::string> text = String();
            return text ? std::optional<JsonValue>(*text) : std::nullopt;
        }
        if (TakeWord("null"))
            return JsonValue(nullptr);
        std::int64_t number = 0;
        auto [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + text_.size(), number);
        // Also refuses a number that does not fit 64 bits, for which from_chars sets an error.
        if (error != std::errc() || end == text_.data() + at_)
            return std::nullopt;
        at_ = static_cast<std::size_t>(end - text_.data());
        // from_chars stops at the first character that is not a digit, so 1.5 would come out as 1;
        // fractions and exponents are refused here instead.
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            return std::nullopt;
        return JsonValue(number);
    }

    std::optional<std::uint32_t> Hex4() {
        if (at_ + 4 > text_.size())
            return std::nullopt;
        std::uint32_t value = 0;
        auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        // from_chars is content with fewer digits: "00g1" would give 0 after two. Comparing end
        // insists on all four.
        if (error != std::errc() || end != text_.data() + at_ + 4)
            return std::nullopt;
        at_ += 4;
        return value;
    }

    // Returns the decoded content without its quotes. Bytes from 0x80 up are copied as they are; a
    // raw control character, an unknown escape or a missing closing quote gives nullopt.
    std::optional<std::string> String() {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return std::nullopt;
            const char escaped = text_[at_++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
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
            case 'u': {
                std::optional<std::uint32_t> code = Hex4();
                if (!code)
                    return std::nullopt;
                if (*code >= 0xD800 && *code <= 0xDBFF && TakeWord("\\u")) {
                    std::optional<std::uint32_t> low = Hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return std::nullopt;
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*code >= 0xD800 && *code <= 0xDFFF) {
                    // Half a pair, either a low half first or a high half with no escape after it,
                    // is no character and has no valid UTF-8 form.
                    return std::nullopt;
                }
                AppendUtf8(out, *code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // A reference, not a copy: the text must outlive the Reader, as it does in
    // ParseFlatJsonObject.
    const std::string &text_;
    std::size_t at_ = 0;
};

} // namespace

std::string JsonString(const std::string &text) {
    std::string json = "\"";
    for (char c : ValidUtf8(text)) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            // The cast matters where char is signed: bytes of a multi-byte character would be
            // negative, pass as below 0x20 and be escaped one by one.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

std::optional<JsonObject> ParseFlatJsonObject(const std::string &text) {
    return Reader(text).Object();
}

} // namespace platform
