#pragma once

#include <QByteArrayView>

#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// The fields of one line of a comma-separated file, taken one at a time without a copy. A field that
// opens with a double quote, as spreadsheets write them, gives the text inside the quotes ("" standing
// for one quote) and whatever follows the closing quote up to the next comma; every other field is
// the bytes up to the next comma as they stand. A line holds one field more than it has separators.
class CsvFields {
public:
    // Starts on a new line; the splitter is kept from line to line so that unquoting does not
    // allocate for every line.
    void reset(QByteArrayView line);

    // The next field, valid until the next call; std::nullopt after the last one.
    std::optional<std::string_view> next();
    // The line from the next field on, for a caller that reads a plain field itself and then skips
    // its length; empty after the last field.
    std::string_view rest() const { return m_done ? std::string_view() : m_line.substr(m_pos); }
    // Passes over the next length bytes, which end at a comma or at the end of the line.
    void skip(std::size_t length);
    // Whether only empty fields follow, the trailing columns a spreadsheet may add.
    bool onlyEmptyFieldsLeft() const;

private:
    std::string_view unquoted();

    std::string_view m_line;
    std::size_t m_pos = 0;
    bool m_done = true;
    std::string m_unquoted;
};

}  // namespace tarvelo
