/*
 * Checks exposure reports end to end: measurement files with known figures are turned into JSON,
 * PDF and HTML reports, which are read back and compared with the expected values, with the
 * messages and with the chart of the main window. A shared fixture holds the settings, messages,
 * chart and view, and its helpers make a report in process or collect what opening the same file
 * would say and draw. PDF pages are read through the poppler command line tools, so these must be
 * installed. The last tests start the built program itself and look at its exit code, error output
 * and files.
 */
#include "app/ReportWriter.h"

#include "app/ReportBatch.h"
#include "files/SettingsFile.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "files/DefaultData.h"
#include "i18n/Language.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "views/LoadedDataView.h"
#include "widgets/Grid.h"
#include "chart/Chart.h"
#include "support/FileSizeLimit.h"
#include "support/ReportCases.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

using namespace tarvelo;
using namespace tarvelo::test;

namespace tarvelo {
// GoogleTest finds a printer by argument-dependent lookup, so each PrintTo has to stand in the
// namespace of the type it prints. Without it a failing parameterised test would show the raw
// value or bytes.
void PrintTo(ReportFormat format, std::ostream* os)
{
    *os << ReportExtension(format).toStdString();
}
namespace test {
void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}
}  // namespace test
}  // namespace tarvelo

namespace {

enum class Speaks { English, Japanese };

// A report made as the program makes one: the settings of the application folder at their
// defaults with the cases' alarm values, the file opened and drawn on a chart of its own.
class ReportTest : public ::testing::Test {
protected:
    // Runs before each test, so a test starts in English; one that needs another language calls
    // speak again itself.
    void SetUp() override
    {
        RegisterFontSubstitutions();
        speak(Speaks::English);
    }

    // Sets the state up again from the defaults, so alarm values a test changed earlier are lost
    // when it is called. The order matters: the folder is set first, the cases' alarm values and
    // the language come after the defaults so that these do not overwrite them, and the chart is
    // laid out last, from the finished state.
    void speak(Speaks language)
    {
        ApplicationState& s = env.state;
        s.AppPath = env.dir.path();
        SetAllDefaults(s, env.platform);
        s.TWA_Alarm = kCaseTwaAlarm;
        s.STEL_Alarm = kCaseStelAlarm;
        s.C_Alarm = kCaseCeilingAlarm;
        s.SystemLanguageName = language == Speaks::English ? QStringLiteral("English") : QStringLiteral("Japanese");
        s.LanguageNumber = 0;
        ChooseLanguageOffset(s);
        ApplyChartLayout(s, chart, env.clock);
    }

    // The report of the file written to out; false, with the messages left to look at, when the
    // file gives none.
    bool report(const QString& input, const QString& out, ReportFormat format, const QString& note = {})
    {
        // An input that gives no report stops here, and WriteReportFile is not reached. A false
        // result can therefore mean either a file that was not loaded or a report that was not
        // written.
        const auto made = ReportOfDataFile(env.state, env.platform, view, input, note);
        return made && WriteReportFile(env.state, *made, chart, out, format);
    }

    QString caseFile(const ReportCase& c) { return WriteCaseFile(c, env.dir.path()); }

    // The messages the main window's Open shows for a file.
    QStringList OpenMessages(const QString& input)
    {
        // Messages go to a list of their own and the state is a copy, so asking what Open would
        // say leaves env.messages and env.state as the report under test left them. The two can
        // then be compared.
        ScriptedMessages messages;
        Platform platform{messages, env.fileDialogs, env.clock, env.locale};
        ApplicationState state = env.state;
        Chart shown;
        Grid grid;
        LiveView window(state, shown, grid);
        // The data are shown only after a successful load, but messages from either step end up in
        // the list.
        if (LoadDataFile(state, platform, input)) ShowLoadedData(state, platform, window, state.LoadedDataDate);
        return messages.takeTexts();
    }

    // The lines a batch writes for those messages: the first one names the file.
    QStringList BatchLines(const QString& input)
    {
        QStringList lines;
        // One message may span several lines. A message "A\nB" for x.csv becomes the two lines
        // "x.csv: A" and "B"; empty lines are dropped, and without messages the list stays empty.
        for (const QString& text : OpenMessages(input)) lines << text.split(u'\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty()) lines.first().prepend(input + QLatin1String(": "));
        return lines;
    }

    // The chart as the main window shows a file after Open, with its table, in a window of its own.
    QImage WindowChart(const QString& input, const QSize& size)
    {
        // Works on a copy of the state, so loading another file here does not disturb the
        // measurement held in env.state.
        ApplicationState state = env.state;
        Chart shown;
        Grid grid;
        LiveView window(state, shown, grid);
        ApplyChartLayout(state, shown, grid, env.clock);
        // A file that cannot be loaded or shown gives a null image of size 0 x 0, which the caller
        // has to check for, for example by comparing sizes.
        if (!LoadDataFile(state, env.platform, input) ||
            !ShowLoadedData(state, env.platform, window, state.LoadedDataDate))
            return {};
        return shown.renderImage(size);
    }

    // Members are built in the order of declaration, and view takes env.state and chart, so it has
    // to stay below both.
    TestEnvironment env;
    Chart chart;
    LiveView view{env.state, chart};
};

const ReportCase& CaseNamed(const char* name)
{
    for (const ReportCase& c : ReportCases())
        if (QLatin1String(c.name) == QLatin1String(name)) return c;
    // A misspelt case name ends the test with an exception instead of running it on some other
    // case.
    throw std::invalid_argument(name);
}

// Gives the text of the whole PDF. The -layout option keeps the cells of a table row on one line,
// and "-" sends the text to standard output. pdftotext ends each page with a form feed, which the
// callers count to get the number of pages.
QString PdfText(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot be used
    // in a function that returns one. After a failure the caller goes on with whatever text there
    // is.
    EXPECT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed to read the page";
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The page at a resolution given, by pdftoppm.
QImage PdfImage(const QString& pdf, int dpi)
{
    QProcess pdftoppm;
    // With -singlefile the tool writes one page and adds only ".png" to the base name, with no
    // page number, so the path read back below is known in advance. The image lies beside the PDF,
    // in the test's folder.
    const QString base = pdf + QStringLiteral("-page");
    pdftoppm.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base});
    EXPECT_TRUE(pdftoppm.waitForFinished(30000)) << "pdftoppm (poppler-utils) is needed to look at the page";
    EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    return QImage(base + QStringLiteral(".png"));
}

// Mean difference of two images of one size, channel by channel, 0 to 255, seen from a distance:
// the PDF reader and Qt smooth the edges of lines and letters each in their own way.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Each side shrinks to a tenth, so 900 x 480 becomes 90 x 48 and a pixel stands for about 10 x
    // 10 of the original. Both images are scaled to the size taken from a, so that the loops can
    // read the same coordinates in each; a has to be large enough to leave pixels after the
    // division.
    const QSize distant = a.size() / 10;
    const QImage x =
        a.scaled(distant, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y =
        b.scaled(distant, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The sum runs over three channels of each pixel, hence the factor 3. If every pixel differed
    // by 6 in red and by nothing in green and blue, the result would be 2.
    return sum / (3.0 * x.width() * x.height());
}

// A file that is missing or is not valid JSON fails the test here and gives an empty object. Later
// look-ups then find undefined values instead of crashing.
QJsonObject JsonOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// One test for each case of ReportCases(), with the set-up and helpers of ReportTest.
class ReportJsonTest : public ReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportJsonTest, HoldsTheFiguresWorkedOutByHand)
{
    const ReportCase& c = GetParam();
    const QString out = env.path("report.json");
    ASSERT_TRUE(report(caseFile(c), out, ReportFormat::Json, QStringLiteral("filter 3")));
    const QJsonObject json = JsonOf(out);
    const auto near = [](const QJsonValue& value, double expected, const char* what) {
        EXPECT_TRUE(value.isDouble()) << what;
        EXPECT_NEAR(value.toDouble(), expected, kFigureTolerance) << what;
    };
    // A key that is absent gives an empty object, so the figure asked of it is undefined and
    // near() reports it by name.
    const auto object = [&](const char* key) { return json[QLatin1String(key)].toObject(); };

    EXPECT_EQ(json["schema"].toInt(), 1);
    EXPECT_EQ(json["file"].toString(), QString::fromLatin1(c.name) + ".csv");
    EXPECT_EQ(json["date"].toString(), QLatin1String(c.date));
    EXPECT_EQ(json["start"].toString(), QLatin1String(c.start));
    EXPECT_EQ(json["end"].toString(), QLatin1String(c.end));
    EXPECT_EQ(json["duration_s"].toInteger(), c.durationSeconds);
    EXPECT_EQ(json["samples"].toInt(), c.samples);
    // A case whose interval is 0 or less has no sampling interval to state, and the report must
    // then hold null rather than a number.
    if (c.intervalSeconds > 0)
        EXPECT_EQ(json["interval_s"].toInt(), c.intervalSeconds);
    else
        EXPECT_TRUE(json["interval_s"].isNull());
    near(json["k_factor"], 0.0012, "k_factor");
    near(object("alarm_values_mg_m3")["twa"], kCaseTwaAlarm, "TLV-TWA");
    near(object("alarm_values_mg_m3")["stel"], kCaseStelAlarm, "TLV-STEL");
    near(object("alarm_values_mg_m3")["c"], kCaseCeilingAlarm, "TLV-C");
    // The report names the settings file its alarm values come from, here the one in the test's
    // application folder.
    EXPECT_EQ(json["alarm_values_source"].toString(), QDir(env.dir.path()).filePath("Tarvelo.ini"));
    EXPECT_EQ(json["averages_computed"].toBool(), c.averagesComputed);
    near(object("mass_mg_m3")["mean"], c.massMean, "mean");
    near(object("mass_mg_m3")["max"], c.massMax.value, "max");
    EXPECT_EQ(object("mass_mg_m3")["max_time"].toString(), QLatin1String(c.massMax.time));
    near(object("mass_mg_m3")["min"], c.massMin, "min");
    near(object("twa_mg_m3")["final"], c.twaFinal, "TWA at the end");
    near(object("twa_mg_m3")["max"], c.twaMax.value, "TWA max");
    EXPECT_EQ(object("twa_mg_m3")["max_time"].toString(), QLatin1String(c.twaMax.time));
    near(object("stel_mg_m3")["final"], c.stelFinal, "STEL at the end");
    near(object("stel_mg_m3")["max"], c.stelMax.value, "STEL max");
    EXPECT_EQ(object("stel_mg_m3")["max_time"].toString(), QLatin1String(c.stelMax.time));
    near(object("integrated_final")["relative_cpm"], c.relativeIntegratedFinal, "relative integrated");
    near(object("integrated_final")["mass_mg_m3"], c.massIntegratedFinal, "mass integrated");
    // The order has to match the order of c.above, which is read by the same index.
    const char* const alarms[] = {"twa", "stel", "c"};
    for (std::size_t a = 0; a < 3; ++a) {
        const QJsonObject above = object("above")[QLatin1String(alarms[a])].toObject();
        EXPECT_EQ(above["samples"].toInt(), c.above[a].samples) << alarms[a];
        EXPECT_EQ(above["seconds"].toInteger(), c.above[a].seconds) << alarms[a];
    }
    const QJsonArray events = json["alarm_events"].toArray();
    // ASSERT, because the loop below reads both lists by the same index and must not run past the
    // shorter one.
    ASSERT_EQ(events.size(), static_cast<qsizetype>(c.events.size()));
    for (std::size_t k = 0; k < c.events.size(); ++k) {
        const QJsonObject event = events[static_cast<qsizetype>(k)].toObject();
        EXPECT_EQ(event["alarm"].toString(), QLatin1String(c.events[k].alarm)) << k;
        EXPECT_EQ(event["raised"].toString(), QLatin1String(c.events[k].raised)) << k;
        // An event without a cleared time in the case was still raised when the measurement ended;
        // the report says so with null, not with an empty text.
        if (c.events[k].cleared)
            EXPECT_EQ(event["cleared"].toString(), QLatin1String(c.events[k].cleared)) << k;
        else
            EXPECT_TRUE(event["cleared"].isNull()) << k;
    }
    EXPECT_EQ(json["note"].toString(), "filter 3");
    EXPECT_EQ(json["clock"].toString(), "instrument");
}

// The case name becomes part of the test name, so it has to be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(HandWorkedFiles, ReportJsonTest, ::testing::ValuesIn(ReportCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct PageCase {
    const char* name;
    Speaks language;
    std::vector<QString> texts;  // each on the page, the blanks of the layout aside
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

// One test for each language, all on the same measurement, so that only the wording differs.
class ReportPageTest : public ReportTest, public ::testing::WithParamInterface<PageCase> {};

// Blanks and line ends as pdftotext lays them out say nothing about the texts.
QString Squeezed(QString text)
{
    // simplified() turns every run of blanks, line ends and form feeds into one blank, which is
    // then removed: "Mean   0.188" and "Mean 0.188" both become "Mean0.188". A text of several
    // cells thus checks that they follow each other in that order.
    return text.simplified().remove(u' ');
}

TEST_P(ReportPageTest, SaysWhatTheMeasurementShowedInTheUsersLanguage)
{
    const PageCase& c = GetParam();
    // Has to come before the report is made, as the texts are taken in the language the state
    // holds at that time.
    speak(c.language);
    const QString out = env.path("report.pdf");
    ASSERT_TRUE(report(caseFile(CaseNamed("SinglePeak")), out, ReportFormat::Pdf, QStringLiteral("Filter #3, hall B")));
    const QString page = Squeezed(PdfText(out));
    for (const QString& text : c.texts) EXPECT_TRUE(page.contains(Squeezed(text))) << text.toStdString();
    // Counted on the text as pdftotext gave it, since Squeezed has removed the form feeds from
    // page.
    EXPECT_EQ(PdfText(out).count(u'\f'), 1) << "one page";
}

// The single peak: 0.9 at 09:02:00, TWA 0.3067 at its maximum and 0.188 at the end, three minutes
// above TLV-TWA and one above TLV-C, the ceiling cleared at 09:03:00.
INSTANTIATE_TEST_SUITE_P(
    Languages, ReportPageTest,
    ::testing::Values(PageCase{"English",
                               Speaks::English,
                               {"Dust exposure report",
                                "Data file SinglePeak.csv",
                                "Date 2026/05/10",
                                "Start 09:00:00",
                                "End 09:04:00",
                                "Duration 0:04:00 (240 s)",
                                "Samples 5",
                                "Sampling interval 60 s",
                                "K-factor (mg/m3 per CPM) 0.0012",
                                "TLV-TWA 0.05",
                                "TLV-STEL 0.1",
                                "TLV-C 0.5",
                                "from the settings in force",
                                "Tarvelo.ini",
                                "Program Tarvelo",
                                "Mean 0.188",
                                "Mass concentration (mg/m3)",
                                "Maximum 0.9 at 09:02:00 0.3067 at 09:02:00 0.3067 at 09:02:00",
                                "Minimum 0.01 at 09:00:00",
                                "At the end - 0.188 0.188",
                                "Integrated values at the end: 940 CPM, 0.94 mg/m3",
                                "TLV-TWA 0.05 samples 3, time 0:03:00 (180 s)",
                                "TLV-STEL 0.1 samples 0, time 0:00:00 (0 s)",
                                "TLV-C 0.5 samples 1, time 0:01:00 (60 s)",
                                "Alarm events",
                                "TLV-TWA 09:02:00 still raised at the end",
                                "TLV-C 09:02:00 09:03:00",
                                "Times are the instrument's clock",
                                "Filter #3, hall B"}},
                      PageCase{"Japanese",
                               Speaks::Japanese,
                               {"粉じんばく露測定報告書", "データファイル SinglePeak.csv", "測定時間 0:04:00 (240 秒)",
                                "サンプリング間隔 60 秒", "平均 0.188", "最大 0.9 09:02:00",
                                "アラーム値(TWA) 0.05 データ数 3、時間 0:03:00 (180 秒)",
                                "アラーム値(C) 09:02:00 09:03:00", "終了時も継続", "Filter #3, hall B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, ThePageShowsTheChartTheWindowDraws)
{
    const QString out = env.path("report.pdf");
    const QString input = WriteCaseFile(CaseNamed("EveryLimitExceeded"), env.dir.path());
    ASSERT_TRUE(report(input, out, ReportFormat::Pdf));
    // The window's chart of the same file at the size the page lays it out at.
    const QSize layout(900, 480);
    // Drawn without going through the report at all, so it serves as the independent picture to
    // compare the page with.
    const QImage window = WindowChart(input, layout);
    // The chart spans the page's printable width, 180 mm of A4's 210, laid out 900 points wide.
    const int dpi = static_cast<int>(std::lround(900 / (180 / 25.4)));
    // 180 mm are about 7.087 inches, and 900 / 7.087 gives 127 dpi. At that resolution one pixel
    // of the page is one unit of the layout, so the chart can be cut out and compared without
    // scaling it first.
    const QImage page = PdfImage(out, dpi);
    ASSERT_FALSE(page.isNull());
    // Where the chart is: the first row from the top that is mostly the chart's panel colour.
    const QColor panel = Chart::PanelColour();
    // Stays at -1 until a row is found, which also ends the outer loop, so top is the first
    // matching row.
    int top = -1;
    for (int y = 0; y < page.height() && top < 0; ++y) {
        int hits = 0;
        for (int x = 0; x < page.width(); ++x)
            if (QColor(page.pixel(x, y)) == panel) ++hits;
        // At 127 dpi an A4 page is about 1050 pixels wide, so more than 525 pixels of exactly the
        // panel colour are needed. The chart's 900 can reach that.
        if (hits > page.width() / 2) top = y;
    }
    ASSERT_GE(top, 0) << "no chart on the page";
    // The chart is centred across the page: with 1050 pixels, (1050 - 900) / 2 leaves 75 on either
    // side, the 15 mm margin.
    const int left = (page.width() - layout.width()) / 2;
    const QImage drawn = page.copy(QRect(QPoint(left, top), layout));
    // Also stops the test when the window's chart could not be made, as its null image has another
    // size.
    ASSERT_EQ(window.size(), drawn.size());
    const double same = MeanDifference(drawn, window);
    // A limit of 2 on the scale of 0 to 255 leaves room for the different smoothing of the two
    // renderers, but not for a different curve.
    EXPECT_LT(same, 2) << "the page's chart is the window's";
    // Against another measurement's chart the difference is far larger: the comparison can tell.
    EXPECT_GT(MeanDifference(drawn, WindowChart(caseFile(CaseNamed("SinglePeak")), layout)), 3 * same);
}

// More alarm events than a page holds: the first are listed and the rest counted, on one page.
TEST_F(ReportTest, ManyAlarmEventsStayOnOnePage)
{
    constexpr int kSamples = 400;  // the ceiling rings at every other sample: 200 events
    // The number in the Data line has to agree with the rows that follow, or the file counts as
    // damaged.
    QByteArray file =
        "Program Ver.,x\r\nDate,2026/05/10\r\nData," + QByteArray::number(kSamples) + "\r\nK Factor,0.0012\r\nTime\r\n";
    for (int i = 0; i < kSamples; ++i) {
        // 0.6 is above the ceiling of 0.5 and 0.01 is below it, so each even sample raises the
        // alarm and the next one clears it. One sample a second runs from 08:00:00 to 08:06:39.
        const QByteArray mass = i % 2 == 0 ? "0.6" : "0.01";
        file += QTime(8, 0).addSecs(i).toString("HH:mm:ss").toLatin1() + ",1," + mass + ",0.01,0.01,1,1\r\n";
    }
    WriteAll(env.path("ringing.csv"), file);
    const QString out = env.path("ringing.pdf");
    ASSERT_TRUE(report(env.path("ringing.csv"), out, ReportFormat::Pdf, "the last line"));
    const QString text = PdfText(out);
    EXPECT_EQ(text.count(u'\f'), 1) << "one page";
    // Finds the line that counts the events left out, such as "... (+170)", and captures the
    // number.
    const QRegularExpressionMatch more = QRegularExpression(QStringLiteral("\\.\\.\\. \\(\\+(\\d+)\\)")).match(text);
    ASSERT_TRUE(more.hasMatch()) << text.toStdString();
    // "TLV-C " also stands in two rows that are not events, so these are taken off. If the text
    // held it 32 times, 30 events would be listed, and with "(+170)" the sum is the 200 expected.
    const int listed = static_cast<int>(text.count(QStringLiteral("TLV-C "))) - 2;  // the alarm values' rows
    EXPECT_EQ(listed + more.captured(1).toInt(), kSamples / 2);
    EXPECT_TRUE(text.contains("the last line")) << "the note is not pushed off the page";
}

// A file that declares 0 samples is valid, not damaged. Figures that cannot be worked out are null
// in the JSON, so a reader can tell them from a measured 0; the empty K Factor is null as well.
// The PDF has to be made from the same nothing.
TEST_F(ReportTest, AMeasurementWithoutSamplesGivesFiguresOfNothing)
{
    WriteAll(env.path("empty.csv"), "Program Ver.,x\r\nDate,2026/05/10\r\nData,0\r\nK Factor,\r\nTime\r\n");
    ASSERT_TRUE(report(env.path("empty.csv"), env.path("empty.json"), ReportFormat::Json));
    const QJsonObject json = JsonOf(env.path("empty.json"));
    EXPECT_EQ(json["samples"].toInt(), 0);
    EXPECT_TRUE(json["start"].isNull());
    EXPECT_TRUE(json["k_factor"].isNull());
    EXPECT_TRUE(json["mass_mg_m3"].toObject()["mean"].isNull());
    EXPECT_TRUE(json["alarm_events"].toArray().isEmpty());
    EXPECT_TRUE(report(env.path("empty.csv"), env.path("empty.pdf"), ReportFormat::Pdf));
}

TEST_F(ReportTest, TheHtmlPageHoldsTheTextsAndTheChart)
{
    const QString out = env.path("report.html");
    // The note holds markup on purpose: it must arrive as escaped text, not as bold type. The
    // chart is looked for as an SVG image embedded in the page, so that the HTML file needs no
    // other file beside it.
    ASSERT_TRUE(report(caseFile(CaseNamed("SinglePeak")), out, ReportFormat::Html, "<b>note</b>"));
    const QString html = QString::fromUtf8(ReadAll(out));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    for (const char* text : {"Dust exposure report", "SinglePeak.csv", "0.9 at 09:02:00", "still raised at the end",
                             "data:image/svg+xml;base64,", "&lt;b&gt;note&lt;/b&gt;"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
}

TEST_F(ReportTest, ADamagedFileGetsTheMessagesOfOpenAndNoReport)
{
    // Each case gives the file, the id of the message expected and the text that follows the
    // message directly. The first declares 3 samples but holds one row; the second has an hour
    // beyond 23, and its message must quote the time.
    const struct {
        const char* name;
        QByteArray file;
        int message;
        const char* after;
    } cases[] = {
        {"missing sample",
         "Program Ver.,x\r\nDate,2026/05/10\r\nData,3\r\nK Factor,0.0012\r\nTime\r\n10:00:00,1,0.1,0.1,0.1,1,0.1\r\n",
         kStrDataFileNotLoaded, ""},
        {"time out of range",
         "Program Ver.,x\r\nDate,2026/05/10\r\nData,1\r\nK Factor,0.0012\r\nTime\r\n25:00:00,1,0.1,0.1,0.1,1,0.1\r\n",
         kStrTimeProblem, "-->25:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(env.path("damaged.csv"), c.file);
        const QString out = env.path("damaged.pdf");
        EXPECT_FALSE(report(env.path("damaged.csv"), out, ReportFormat::Pdf));
        const QStringList open = OpenMessages(env.path("damaged.csv"));
        // ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(open.size(), 1);
        EXPECT_TRUE(open.first().startsWith(ResString(env.state, c.message) + QLatin1String(c.after)));
        // The report must raise exactly what Open raises for the file, with no message added or
        // left out.
        EXPECT_EQ(env.messages.takeTexts(), open);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// One form a test: the child process of the full disk runs its test up to the first such check.
class ReportFullDiskTest : public ReportTest, public ::testing::WithParamInterface<ReportFormat> {};

TEST_P(ReportFullDiskTest, LeavesNoPartialReport)
{
    // Written before the limit takes effect, so that only the report can run into it.
    const QString input = caseFile(CaseNamed("EveryLimitExceeded"));
    const QString out = env.path("full." + ReportExtension(GetParam()));
    EXPECT_TRUE(RunWithFileSizeLimit(200, [&] {
        // The outcome is returned as well as expected: what GoogleTest records in a child process
        // does not reach the parent, which sees only the result of RunWithFileSizeLimit.
        const bool written = report(input, out, GetParam());
        EXPECT_FALSE(written);
        // The pattern also takes in names that merely begin like the report's, such as a temporary
        // file "full.pdf" with something added.
        const QStringList left = QDir(env.dir.path()).entryList({"full*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList());
        return !written && left.isEmpty();
    }));
}

// The extension serves as the test name, which works because it comes without a dot.
INSTANTIATE_TEST_SUITE_P(Forms, ReportFullDiskTest,
                         ::testing::Values(ReportFormat::Pdf, ReportFormat::Html, ReportFormat::Json),
                         [](const auto& info) { return ReportExtension(info.param).toStdString(); });

TEST_F(ReportTest, ABatchTellsEachFileThatGivesNoReportAndGoesOn)
{
    const QString good = caseFile(CaseNamed("SinglePeak"));
    WriteAll(env.path("damaged.csv"), "Program Ver.,x\r\nDate,2026/05/10\r\nData,3\r\n");
    ReportRequest request;
    request.format = ReportFormat::Json;
    request.note = QStringLiteral("batch note");
    // An empty list means the report was written; otherwise it holds the lines for the user. One
    // state serves all the files, as in a batch, so data left from one file could show up in the
    // next.
    const auto reportOf = [&](const QString& input, const QString& output) {
        return ReportDataFile(env.state, env.clock, env.locale, request, FileJob{input, output});
    };
    EXPECT_EQ(reportOf(good, env.path("a.json")), QStringList());
    EXPECT_EQ(reportOf(env.path("damaged.csv"), env.path("b.json")), BatchLines(env.path("damaged.csv")));
    EXPECT_FALSE(QFile::exists(env.path("b.json")));
    // The folder "missing" does not exist, so the input loads but the report cannot be written.
    // The line then begins with the output path, not with the input as for a damaged file.
    const QString unwritable = env.path("missing/c.json");
    EXPECT_EQ(reportOf(good, unwritable), QStringList{unwritable + ": " + ResString(env.state, kStrReportNotWritten)});
    EXPECT_EQ(reportOf(caseFile(CaseNamed("OneSample")), env.path("d.json")), QStringList());
    EXPECT_EQ(JsonOf(env.path("a.json"))["note"].toString(), "batch note");
    // OneSample comes after both failures; a count of 1 shows that nothing of the files before it
    // is left in the shared state.
    EXPECT_EQ(JsonOf(env.path("d.json"))["samples"].toInt(), 1) << "a file after a failed one is its own";
}

// The tarvelo command of this build as a batch job starts it: no display, no Qt platform chosen, the
// test's application folder.
struct Command {
    int exitCode;
    QString err;
};

Command RunCommand(const QStringList& arguments, const QString& appFolder)
{
    // A copy of the environment is changed, so the variables are removed for the child only and
    // the other tests keep theirs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    environment.insert("TARVELO_APP_DIR", appFolder);
    QProcess process;
    process.setProcessEnvironment(environment);
    // TARVELO_BUILD_DIR has to be set where the tests run, as the program is looked for in that
    // folder.
    process.start(QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath("tarvelo"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // Tells a crash from an ordinary exit, whose code would otherwise be compared as if the
    // program had chosen it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST_F(ReportTest, TheCommandReportsManyFilesInOneProcessWithTheSettingsInForce)
{
    // The settings file of the application folder holds the alarm values the reports judge by.
    env.state.TWA_Alarm = 0.07;
    // The command is a process of its own and cannot see env.state; the 0.07 reaches it only
    // through the saved file, which therefore has to be written before the first run.
    ASSERT_TRUE(SaveSettings(env.state));
    const QString out = env.path("reports");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString first = caseFile(CaseNamed("SinglePeak"));
    const QString second = caseFile(CaseNamed("FiveColumnFile"));
    WriteAll(env.path("damaged.csv"), "Program Ver.,x\r\nDate,2026/05/10\r\nData,3\r\n");

    const Command pdf =
        RunCommand({"--report", first, env.path("damaged.csv"), second, "--out-dir", out}, env.dir.path());
    // One damaged file among three is enough for the failure code, even though the two others get
    // their reports.
    EXPECT_EQ(pdf.exitCode, kReportFailed);
    const QStringList lines = BatchLines(env.path("damaged.csv"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().endsWith(EnglishText(kStrDataFileNotLoaded)));
    // Each line carries the program's name in front: the lines A and B are expected as "tarvelo:
    // A", a line end, "tarvelo: B" and a line end.
    EXPECT_TRUE(pdf.err.contains("tarvelo: " + lines.join("\ntarvelo: ") + "\n")) << pdf.err.toStdString();
    EXPECT_EQ(pdf.err.count("tarvelo: "), lines.size()) << "the other files say nothing";
    // Compared in the order of the names, as entryList sorts them, not in the order of the command
    // line. This has to be checked before the second run, which writes its JSON files into the
    // same folder.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"FiveColumnFile.pdf", "SinglePeak.pdf"}));
    EXPECT_TRUE(PdfText(QDir(out).filePath("SinglePeak.pdf")).contains("Dust exposure report"));

    const Command json = RunCommand(
        {"--report", first, second, "--out-dir", out, "--format", "json", "--note", "hall B"}, env.dir.path());
    EXPECT_EQ(json.exitCode, kReportDone) << json.err.toStdString();
    const QJsonObject report = JsonOf(QDir(out).filePath("SinglePeak.json"));
    // The cases' own TLV-TWA is 0.05, so 0.07 can only have come from the settings file saved
    // above.
    EXPECT_DOUBLE_EQ(report["alarm_values_mg_m3"].toObject()["twa"].toDouble(), 0.07);
    EXPECT_EQ(report["note"].toString(), "hall B");
    // With TLV-TWA at 0.07 the TWA of 0.3067, 0.2325 and 0.188 is still above it, from 09:02:00 on.
    EXPECT_EQ(report["above"].toObject()["twa"].toObject()["samples"].toInt(), 3);
    EXPECT_TRUE(JsonOf(QDir(out).filePath("FiveColumnFile.json"))["averages_computed"].toBool());
}

TEST_F(ReportTest, TheCommandRefusesAWrongRequest)
{
    const QString input = caseFile(CaseNamed("OneSample"));
    // Each request is paired with a part of the message expected on standard error. In turn they
    // lack the output folder, name one that does not exist, ask for an unknown format, use an
    // option of --render, and ask for a report and a rendering at once.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--report", input}, "--report needs --out-dir"},
        {{"--report", input, "--out-dir", env.path("nowhere")}, "no such folder"},
        {{"--report", input, "--out-dir", env.dir.path(), "--format", "png"}, "a report is pdf, html or json"},
        {{"--report", input, "--out-dir", env.dir.path(), "--size", "10x10"}, "--size goes with --render"},
        {{"--report", input, "--render", input, "--out-dir", env.dir.path()}, "give one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Command refused = RunCommand(c.arguments, env.dir.path());
        // A wrong request has an exit code of its own, apart from the one for files that gave no
        // report.
        EXPECT_EQ(refused.exitCode, kReportUsage);
        EXPECT_TRUE(refused.err.contains(QLatin1String(c.says))) << refused.err.toStdString();
        // The input itself is good, so a PDF in the test's folder would mean that work had begun
        // in spite of the refusal.
        EXPECT_FALSE(QFile::exists(env.path("OneSample.pdf")));
    }
}

}  // namespace
