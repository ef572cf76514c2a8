// SPDX-License-Identifier: MIT
#include "gui/QtText.h"

#include <QByteArray>
#include <QFile>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is none there.
std::size_t SequenceLength(const std::string &text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

bool IsEscape(const QString &name, qsizetype at) {
    const char16_t unit = name[at].unicode();
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF &&
           (at == 0 || !name[at - 1].isHighSurrogate());
}

} // namespace

QString QtFileName(const std::string &name) {
    QString result;
    std::size_t run = 0;
    const auto flush = [&](std::size_t end) {
        result +=
            QFile::decodeName(QByteArray(name.data() + run, static_cast<qsizetype>(end - run)));
    };
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = SequenceLength(name, at)) {
            at += length;
            continue;
        }
        flush(at);
        result += QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(name[at])));
        run = ++at;
    }
    flush(name.size());
    return result;
}

std::string PlatformFileName(const QString &name) {
    std::string result;
    qsizetype run = 0;
    const auto flush = [&](qsizetype end) {
        result += QFile::encodeName(name.mid(run, end - run)).toStdString();
    };
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (IsEscape(name, at)) {
            flush(at);
            result += static_cast<char>(name[at].unicode() - EscapeBase);
            run = at + 1;
        }
    }
    flush(name.size());
    return result;
}

bool IsUtf8(const std::string &name) {
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = SequenceLength(name, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

QString ShownText(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string TypedText(const QString &text) {
    return text.toUtf8().toStdString();
}
