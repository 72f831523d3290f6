/*
 * Keeps short time texts inside the object and longer ones in a QString; view() reads whichever is
 * held.
 */
#include "common/TimeText.h"

#include <algorithm>

namespace tarvelo {

TimeText::TimeText(QStringView text)
{
    if (static_cast<std::size_t>(text.size()) > kInPlaceLength) {
        m_text = text.toString();
        return;
    }
    // std::get throws unless a newly built m_text starts out as InPlace.
    InPlace& inPlace = std::get<InPlace>(m_text);
    std::copy(text.utf16(), text.utf16() + text.size(), inPlace.characters.begin());
    inPlace.length = static_cast<unsigned char>(text.size());
}

TimeText TimeText::fromLatin1(std::string_view bytes)
{
    TimeText time;
    if (bytes.size() > kInPlaceLength) {
        time.m_text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return time;
    }
    InPlace& inPlace = std::get<InPlace>(time.m_text);
    // Going through unsigned char keeps high bytes Latin-1: 0xE9 becomes U+00E9, not U+FFE9 where
    // char is signed.
    std::transform(bytes.begin(), bytes.end(), inPlace.characters.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    inPlace.length = static_cast<unsigned char>(bytes.size());
    return time;
}

QStringView TimeText::view() const
{
    // The view points into this object's own storage, so it must not outlive the object.
    if (const auto* inPlace = std::get_if<InPlace>(&m_text))
        return QStringView(inPlace->characters.data(), static_cast<qsizetype>(inPlace->length));
    return QStringView(std::get<QString>(m_text));
}

}  // namespace tarvelo
