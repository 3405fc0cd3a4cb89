// A program's options read from its command line by a table: a row for each
// option, with its spellings, the value it takes and what it does. The
// programs read their options this way and word their own messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace options {

// How a program's words name its options.
struct Spelling {
    // "-root" names "--root" too, as X11 screen-saver hosts pass options.
    bool oneDash = false;
    // The next word is the value whatever it is ("--idle --saver" gives
    // --idle "--saver"); else a word starting with "--" is the next option,
    // and the value is missing.
    bool anyWordIsAValue = false;
    // A word starting with '/' is an option word too, as on Windows.
    bool slash = false;
};

// An option: what a reader needs to know of it.
struct Option {
    std::string_view name{};                    // "--idle"
    std::array<std::string_view, 3> aliases{};  // other whole words for it ("-h"), or empty
    // What its value is, for "needs ..." ("a number of seconds"); empty
    // when it takes none.
    std::string_view value{};
    bool repeatable = false;
};

// An option as the command line gave it.
struct Given {
    std::size_t row = 0;               // its option's place in the table
    std::string_view name;             // its option's name: "--idle"
    std::size_t at = 0;                // its word's place among the arguments
    std::string_view word;             // the word as given: "-idle=5"
    std::optional<std::string> value;  // after '=' or the next word
};

// Why a word was not read as an option.
struct Fault {
    enum class Kind : std::uint8_t {
        UnknownOption,       // starts with '-' (or '/'), names no option
        UnexpectedArgument,  // a word that is no option and no option's value
        GivenTwice,          // an option that is not repeatable, again
        TakesNoValue,        // "--root=1"
        NeedsValue,          // an option that takes a value, at the end
        NotAlone,            // `word` beside `other`, one of which is an option given alone
    };
    Kind kind;
    std::string_view word;   // the word as given
    std::string name;        // its option name: without "=VALUE", with two dashes where one was spelt
    const Option* option;    // the option it names; nullptr for the first two kinds
    std::string_view other;  // NotAlone: the word beside it
};

// The options given in `words`, one at a time, against `table`.
class Reader {
public:
    Reader(std::span<const std::string> words, std::span<const Option> table, Spelling spelling);

    bool AtEnd() const { return next_ >= words_.size(); }
    // The next option and its value, past them; or why its word is none,
    // after which reading ends.
    std::variant<Given, Fault> Next();

private:
    std::optional<std::size_t> Find(std::string_view name) const;

    std::span<const std::string> words_;
    std::span<const Option> table_;
    Spelling spelling_;
    std::vector<bool> seen_;
    std::size_t next_ = 0;
};

// A row of a program's table: an option, and what it does with `choices`
// when given. `take` returns what is wrong with it, in a line, or nullopt.
template <class Choices>
struct Row {
    Option option;
    std::optional<std::string> (*take)(const Given& given, Choices& choices) = nullptr;
    // Nothing after it is read: --help whatever follows.
    bool ends = false;
    // It is the whole command line: beside any other word, the later of
    // the two is the mistake (NotAlone; GivenTwice where it is the same
    // option again), unless that word is no option.
    bool alone = false;
};

// Reads `words` into `choices` by `rows`, in order: the first fault, in
// the words `say` gives it, or the first thing that an option's `take`
// finds wrong; nullopt when every word was taken.
template <class Choices, std::size_t N>
std::optional<std::string> Read(std::span<const std::string> words, const std::array<Row<Choices>, N>& rows,
                                Spelling spelling, std::string (*say)(const Fault&), Choices& choices)
{
    std::array<Option, N> table;
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = rows[i].option;
    }
    Reader reader(words, table, spelling);
    while (!reader.AtEnd()) {
        const auto next = reader.Next();
        if (const Fault* fault = std::get_if<Fault>(&next)) {
            return say(*fault);
        }
        const auto& given = std::get<Given>(next);
        if (rows[given.row].alone && words.size() > 1) {
            if (given.at > 0) {
                return say(Fault{Fault::Kind::NotAlone, given.word, {}, &table[given.row], words[0]});
            }
            const auto after = reader.Next();
            if (const Fault* fault = std::get_if<Fault>(&after)) {
                return say(*fault);
            }
            const auto& beside = std::get<Given>(after);
            // "--help --help" is the one option twice, not two that clash.
            const Fault::Kind kind = beside.row == given.row ? Fault::Kind::GivenTwice : Fault::Kind::NotAlone;
            return say(Fault{kind, beside.word, {}, &table[beside.row], given.word});
        }
        if (std::optional<std::string> wrong = rows[given.row].take(given, choices)) {
            return wrong;
        }
        if (rows[given.row].ends) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace options
