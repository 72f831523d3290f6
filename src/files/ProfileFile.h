#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

// A small reader and writer of profile (INI) files: "[section]" lines, "key=value" entries, and
// whatever else a user or another program put in between, which is kept. Section and key names
// compare without regard to case; blanks around keys, "=" and values are not part of them.

// Sets one entry, creating the file when it is absent, adding the section or the key when missing
// and replacing the entry's value otherwise; every other line stays as it was. The file is written
// with CR LF line ends and replaced only once the new one is complete. False when the file cannot
// be read or written, or when a name or the value holds a line break.
bool WriteProfileEntry(const QString& section, const QString& key, const QString& value, const QString& path);
// As above; on a failure, failure holds the system's reason, or is empty for a line break.
bool WriteProfileEntry(const QString& section, const QString& key, const QString& value, const QString& path,
                       QString& failure);

// The entry's value, at most 1023 characters; empty when the file, the section or the key is absent.
QString ReadProfileEntry(const QString& section, const QString& key, const QString& path);

// As ReadProfileEntry, but std::nullopt when the file exists and cannot be read.
std::optional<QString> TryReadProfileEntry(const QString& section, const QString& key, const QString& path);
// As above; when the file cannot be read, failure holds the system's reason.
std::optional<QString> TryReadProfileEntry(const QString& section, const QString& key, const QString& path,
                                           QString& failure);

}  // namespace tarvelo
