// SPDX-License-Identifier: MIT
#include "gui/QtText.h"

#include <QByteArray>
#include <QFile>

#include "platform/Utf8Text.h"

namespace {

// Carries names and texts between byte strings and QString. QtFileName decodes well-formed runs
// with Qt's file-name codec and turns each byte of an ill-formed sequence into an escape;
// PlatformFileName finds the escapes through IsEscape and puts the bytes back, so the two have to
// change together. ShownText and TypedText use no escapes.
constexpr char16_t EscapeBase = 0xDC00;

// A low surrogate right after a high one is half of a real character and is left to the codec.
bool IsEscape(const QString &name, qsizetype at) {
    const char16_t unit = name[at].unicode();
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF &&
           (at == 0 || !name[at - 1].isHighSurrogate());
}

} // namespace

QString QtFileName(const std::string &name) {
    QString result;
    std::size_t run = 0;
    const auto decodeRun = [&](std::size_t end) {
        result +=
            QFile::decodeName(QByteArray(name.data() + run, static_cast<qsizetype>(end - run)));
    };
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        // Moves at past the sequence even when it is ill-formed, while run stays at the first byte
        // not yet decoded.
        if (platform::NextCodePoint(name, at)) {
            continue;
        }
        // The bytes of an ill-formed sequence are all 0x80 or above.
        decodeRun(start);
        // Byte 0xE9 becomes 0xDCE9, and PlatformFileName subtracts 0xDC00 to get 0xE9 again.
        for (std::size_t i = start; i < at; ++i) {
            result +=
                QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(name[i])));
        }
        run = at;
    }
    decodeRun(name.size());
    return result;
}

std::string PlatformFileName(const QString &name) {
    std::string result;
    qsizetype run = 0;
    const auto encodeRun = [&](qsizetype end) {
        result += QFile::encodeName(name.mid(run, end - run)).toStdString();
    };
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (IsEscape(name, at)) {
            encodeRun(at);
            result += static_cast<char>(name[at].unicode() - EscapeBase);
            run = at + 1;
        }
    }
    encodeRun(name.size());
    return result;
}

QString ShownText(const std::string &text) {
    const std::string valid = platform::ValidUtf8(text);
    return QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
}

std::string TypedText(const QString &text) {
    return text.toUtf8().toStdString();
}
