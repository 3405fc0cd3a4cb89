// A text as error messages show it: in single quotes, with control and
// other non-printable bytes as \xNN, so that a message stays one line
// whatever was typed.
#pragma once

#include <string>
#include <string_view>

inline std::string Quoted(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\x";
            quoted += digits[byte >> 4];
            quoted += digits[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}
