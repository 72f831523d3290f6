#pragma once

#include "app/ReportWriter.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QString>
#include <QStringList>

namespace tarvelo {

struct ApplicationState;
class Clock;
class LocaleSource;

// The reports of tarvelo --report, one data file after another in one process: each file is opened
// as the main window's Open opens it and drawn on a chart of its own, against the settings in force
// (the state given, read from the application folder once for the whole batch).
class ReportBatch {
public:
    ReportBatch(ApplicationState& state, Clock& clock, LocaleSource& locale, ReportFormat format, QString note);

    // The report of input written to output. What went wrong, one line each naming the data file
    // or the report ("a.csv: Data File can not load."), as a message box would have said it; nothing
    // when the report was written.
    QStringList report(const QString& input, const QString& output);

private:
    // What would have been a message box, kept as a line about the file at hand.
    class Lines final : public MessageService {
    public:
        MsgAnswer answer(const MessageRequest& request) override;
        QString subject;
        QStringList lines;
    };
    // Nothing in a batch asks for a file.
    class NoFileDialogs final : public FileDialogService {
    public:
        std::optional<QString> choose(const FileDialogRequest&) override { return std::nullopt; }
    };

    ApplicationState& m_state;
    Lines m_lines;
    NoFileDialogs m_fileDialogs;
    Platform m_platform;
    ReportFormat m_format;
    QString m_note;
};

}  // namespace tarvelo
