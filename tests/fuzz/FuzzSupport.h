#pragma once

#include "common/ApplicationState.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace tarvelo::fuzz {

// Answers every message box with Ok and keeps its text, so a target can tell how often a reader
// spoke to the user and what it said.
class CountingMessages final : public MessageService {
public:
    MsgAnswer answer(const MessageRequest& request) override;
    qsizetype count() const { return m_texts.size(); }
    const QStringList& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
};

// No reader may ask for a file; a request is a fault.
class RefusingFileDialogs final : public FileDialogService {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
};

// One private application folder for the whole run, and the fixed clock and locale of the tests.
// Every input starts from a fresh state whose AppPath is that folder.
struct FuzzEnvironment {
    FuzzEnvironment();

    // A fresh state and no messages; the files in the folder stay.
    ApplicationState& reset();
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ApplicationState state;
    CountingMessages messages;
    RefusingFileDialogs fileDialogs;
    ManualClock clock;
    FixedLocaleSource locale;
    Platform platform{messages, fileDialogs, clock, locale};
};

// The environment of this process, made on first use (a fuzz target has no main of its own).
FuzzEnvironment& Environment();

QByteArray InputBytes(const std::uint8_t* data, std::size_t size);
// Writes the bytes as they are; aborts when the folder cannot take them, which is no finding.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// A broken invariant: says which and what input, then aborts so libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const QString& detail = {});
inline void Check(bool holds, const char* what, const QString& detail = {})
{
    if (!holds) Fail(what, detail);
}

}  // namespace tarvelo::fuzz
