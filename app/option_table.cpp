// A command line's words read as the options of a table (option_table.h).
#include "option_table.h"

namespace options {

Reader::Reader(std::span<const std::string> words, std::span<const Option> table, Spelling spelling)
    : words_(words), table_(table), spelling_(spelling), seen_(table.size())
{
}

std::optional<std::size_t> Reader::Find(std::string_view name) const
{
    for (std::size_t row = 0; row < table_.size(); ++row) {
        if (table_[row].name == name) {
            return row;
        }
    }
    return std::nullopt;
}

std::variant<Given, Fault> Reader::Next()
{
    const std::size_t at = next_++;
    const std::string& word = words_[at];
    std::string name = word;
    std::optional<std::string> value;
    std::optional<std::size_t> row;
    for (std::size_t i = 0; i < table_.size() && !row; ++i) {
        for (const std::string_view alias : table_[i].aliases) {
            if (!alias.empty() && alias == word) {
                row = i;
                name = table_[i].name;
            }
        }
    }
    if (!row) {
        if (spelling_.oneDash && name.starts_with('-') && !name.starts_with("--")) {
            name.insert(0, "-");
        }
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        row = Find(name);
    }
    if (!row) {
        const bool optionWord = word.starts_with('-') || (spelling_.slash && word.starts_with('/'));
        const Fault::Kind kind = optionWord ? Fault::Kind::UnknownOption : Fault::Kind::UnexpectedArgument;
        return Fault{kind, word, name, nullptr, {}};
    }
    const Option& option = table_[*row];
    if (value && option.value.empty()) {
        return Fault{Fault::Kind::TakesNoValue, word, name, &option, {}};
    }
    if (seen_[*row] && !option.repeatable) {
        return Fault{Fault::Kind::GivenTwice, word, name, &option, {}};
    }
    seen_[*row] = true;
    if (!value && !option.value.empty()) {
        if (next_ >= words_.size() || (!spelling_.anyWordIsAValue && words_[next_].starts_with("--"))) {
            return Fault{Fault::Kind::NeedsValue, word, name, &option, {}};
        }
        value = words_[next_++];
    }
    return Given{*row, option.name, at, word, std::move(value)};
}

}  // namespace options
