#include "app/ReportBatch.h"

#include "chart/Chart.h"
#include "common/ApplicationState.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"

namespace tarvelo {

MsgAnswer ReportBatch::Lines::answer(const MessageRequest& request)
{
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << subject + QLatin1String(": ") + text;
    return MsgAnswer::Ok;
}

ReportBatch::ReportBatch(ApplicationState& state, Clock& clock, LocaleSource& locale, ReportFormat format, QString note)
    : m_state(state), m_platform{m_lines, m_fileDialogs, clock, locale}, m_format(format), m_note(std::move(note))
{
}

QStringList ReportBatch::report(const QString& input, const QString& output)
{
    m_lines.subject = input;
    m_lines.lines.clear();
    // A chart of its own for each file, laid out as the window lays out its chart for an opened file.
    Chart chart;
    LiveView view(m_state, chart);
    ApplyChartLayout(m_state, chart, m_platform.clock);
    const auto made = ReportOfDataFile(m_state, m_platform, view, input, m_note);
    // A file that cannot be shown has had its message; one that can gets its report, or the word
    // that the report could not be written.
    if (made && !WriteReportFile(m_state, *made, chart, output, m_format)) {
        m_lines.subject = output;
        ShowMessage(m_lines, ResString(m_state, kStrReportNotWritten), MsgButtons::Ok, MsgIcon::Exclamation,
                    MessageBoxTitle(m_state));
    }
    return m_lines.lines;
}

}  // namespace tarvelo
