// A text as error messages show it: in single quotes, with control and
// other non-printable bytes as \xNN and at most a few dozen bytes of it, so
// that a message stays one line whatever was typed.
#pragma once

#include <string>
#include <string_view>

inline std::string Quoted(std::string_view text)
{
    // A few dozen bytes, its start and its end (where a path keeps its
    // file's name), say which argument it was: a longer one is cut in the
    // middle, so that its message stays a line.
    constexpr std::size_t kKept = 28;
    const bool cut = text.size() > 2 * kKept + 3;
    const auto quote = [](std::string& quoted, std::string_view part) {
        static constexpr char digits[] = "0123456789abcdef";
        for (const char c : part) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F) {
                quoted += "\\x";
                quoted += digits[byte >> 4];
                quoted += digits[byte & 15];
            } else {
                quoted += c;
            }
        }
    };
    std::string quoted = "'";
    if (cut) {
        quote(quoted, text.substr(0, kKept));
        quoted += "...";
        quote(quoted, text.substr(text.size() - kKept));
    } else {
        quote(quoted, text);
    }
    return quoted + "'";
}
