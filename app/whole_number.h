// Numbers on command lines and in the environment, as every program here
// takes them: digits only, no sign, no space, nothing after them.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

// `text` read as a whole number in `base`; base 0 reads decimal, or
// hexadecimal after "0x" as window ids are written. Fails (nullopt) on an
// empty text, a sign, any other character, or a value past 64 bits.
inline std::optional<std::uint64_t> WholeNumber(std::string_view text, int base = 10)
{
    if (base == 0) {
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        base = hex ? 16 : 10;
        if (hex) {
            text.remove_prefix(2);
        }
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// WholeNumber's value where it is from `fewest` to `most`; nullopt when it
// is outside them or no whole number at all.
inline std::optional<std::uint64_t> WholeNumberIn(std::string_view text, std::uint64_t fewest, std::uint64_t most,
                                                  int base = 10)
{
    const std::optional<std::uint64_t> value = WholeNumber(text, base);
    if (!value || *value < fewest || *value > most) {
        return std::nullopt;
    }
    return value;
}

// Whether `text` is a run of decimal digits, however long: a number that
// WholeNumber refuses only for its size.
inline bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}
