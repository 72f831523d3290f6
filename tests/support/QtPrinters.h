#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure output for Qt's strings: GoogleTest would otherwise show them code unit by code
// unit. Qt's classes live in the global namespace, so argument-dependent lookup finds these.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}
