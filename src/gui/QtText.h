// SPDX-License-Identifier: MIT
#pragma once
// The one text rule at the Qt boundary. Inside the core a std::string holds bytes as the
// platform gives them, expected UTF-8. File names cross with the platform's file-name codec
// and come back with exactly the bytes they had, valid UTF-8 or not; texts for display show a
// U+FFFD for each sequence that is not UTF-8 and keep everything else.
#include <QString>
#include <string>

// Qt 6 decodes a byte that is not UTF-8 to U+FFFD, so such a byte travels as the lone low
// surrogate U+DC80 + (byte - 0x80), which no UTF-8 sequence decodes to and which a text
// field keeps.
QString QtFileName(const std::string &name);
std::string PlatformFileName(const QString &name);

QString ShownText(const std::string &text);
// What the user typed, as UTF-8.
std::string TypedText(const QString &text);
