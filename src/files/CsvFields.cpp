/*
 * Splits a line in place, moving one position from comma to comma. Plain fields are views into the
 * caller's bytes, which must outlive them; quoted ones are views into a buffer that the next
 * quoted field overwrites.
 */
#include "files/CsvFields.h"

#include <algorithm>

namespace tarvelo {

void CsvFields::reset(QByteArrayView line)
{
    m_line = std::string_view(line.data(), static_cast<std::size_t>(line.size()));
    m_pos = 0;
    m_done = false;
}

std::optional<std::string_view> CsvFields::next()
{
    if (m_done) return std::nullopt;
    if (m_pos < m_line.size() && m_line[m_pos] == '"') return unquoted();
    const std::size_t comma = m_line.find(',', m_pos);
    const std::size_t end = std::min(comma, m_line.size());
    const std::string_view field = m_line.substr(m_pos, end - m_pos);
    // Only a missing comma ends the line, so "a," gives "a" and then one empty field.
    m_done = comma == std::string_view::npos;
    m_pos = end + 1;
    return field;
}

std::string_view CsvFields::unquoted()
{
    m_unquoted.clear();
    std::size_t i = m_pos + 1;
    // An unclosed quote runs to the end of the line.
    while (i < m_line.size()) {
        const char c = m_line[i++];
        if (c != '"') {
            m_unquoted += c;
        } else if (i < m_line.size() && m_line[i] == '"') {
            m_unquoted += '"';
            ++i;
        } else {
            break;
        }
    }
    const std::size_t comma = m_line.find(',', i);
    const std::size_t end = std::min(comma, m_line.size());
    // Text after the closing quote is kept: "ab"c,d gives abc, then d.
    m_unquoted.append(m_line.substr(std::min(i, end), end - std::min(i, end)));
    m_done = comma == std::string_view::npos;
    m_pos = end + 1;
    return m_unquoted;
}

void CsvFields::skip(std::size_t length)
{
    m_pos += length + 1;
    // After the 1 of "1," the position equals the size, leaving one empty field; after a lone "1"
    // it passes the size.
    m_done = m_pos > m_line.size();
}

bool CsvFields::onlyEmptyFieldsLeft() const
{
    return m_done || m_line.find_first_not_of(',', m_pos) == std::string_view::npos;
}

}  // namespace tarvelo
