#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace tarvelo {

// A sample's time of day as the instrument, the live clock or a file wrote it ("14:05:30"). A table
// holds one per sample, up to 65,500 of them, and almost all are a few characters: those are kept in
// place, so reading a long file makes no heap block per sample. A longer text is kept as a QString.
// It reads and compares as the QString it holds.
class TimeText {
public:
    TimeText() = default;
    TimeText(QStringView text);
    TimeText(const QString& text) : TimeText(QStringView(text)) {}
    // Latin-1 bytes, as a data file's ASCII fields are.
    static TimeText fromLatin1(std::string_view bytes);

    TimeText& operator=(const QString& text) { return *this = TimeText(text); }

    QStringView view() const;
    QString toString() const { return view().toString(); }
    operator QString() const { return toString(); }
    std::string toStdString() const { return toString().toStdString(); }

    bool isEmpty() const { return view().isEmpty(); }
    bool contains(QChar c) const { return view().contains(c); }
    void clear() { *this = TimeText(); }

    friend bool operator==(const TimeText& a, const TimeText& b) { return a.view() == b.view(); }
    friend bool operator==(const TimeText& a, const QString& b) { return a.view() == QStringView(b); }

private:
    // The longest text kept in place: a 12-hour time with its AM/PM word ("11:59:59 PM") still fits,
    // and the whole object is no larger than a QString with its heap block would be.
    static constexpr std::size_t kInPlaceLength = 11;
    // Value-initialised, as the variant's first alternative is, it is the empty text.
    struct InPlace {
        std::array<char16_t, kInPlaceLength> characters;
        unsigned char length;
    };
    std::variant<InPlace, QString> m_text;
};

}  // namespace tarvelo
