/*
 * Builds a JSON string literal byte by byte, giving quotes, backslashes and control characters an
 * escape and copying the rest.
 */
#include "Json.h"

#include <cstdio>

std::string JsonString(const std::string &text) {
    std::string json = "\"";
    for (char c : text) {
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
            // Without the cast, UTF-8 bytes would be negative where char is signed and be escaped
            // too.
            if (static_cast<unsigned char>(c) < 0x20) {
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
