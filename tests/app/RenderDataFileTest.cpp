/*
 * Checks that tarvelo --render turns measurement files into PNG, JPEG, SVG or PDF charts, or ends
 * with a fitting exit code and message. The tests write a data file into a private application
 * folder, then render it either in this process through RunRender or by starting the built
 * command. The resulting image is then decoded and its line pixels counted, or it is compared with
 * a reference: the chart drawn through the window's own classes, a file's single render, or a
 * recorded image. Graph and language settings reach the render through files in that folder, so
 * they must be saved before the render starts.
 */
#include "app/RenderDataFile.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "files/DefaultData.h"
#include "views/LoadedDataView.h"
#include "i18n/Language.h"
#include "widgets/LanguageFonts.h"
#include "i18n/Locale.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "files/SettingsFile.h"
#include "chart/Chart.h"
#include "widgets/Grid.h"
#include "i18n/StringTable.h"
#include "support/DataFileTexts.h"
#include "support/PdfPage.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTime>

#include <cmath>

#include <optional>
#include <string>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The title lines are shared with other test support; these names just shorten them for the file
// builders below.
const QByteArray& kSevenTitles = test::kSevenColumnTitles;
const QByteArray& kFiveTitles = test::kFiveColumnTitles;

// Three samples across midnight, as the main window's Save writes them.
QByteArray SevenColumnFile(const QByteArray& date = "2019/05/10", const QByteArray& count = "3",
                           const QByteArray& lastTime = "0:00:00")
{
    // The columns after the time agree with each other, so a changed row needs the rows after it
    // changed too. The second row's running count is 120 + 130 = 250 and its running mass 0.052 +
    // 0.061 = 0.113, which gives the average 0.113 / 2 = 0.0565. The third has 360 and 0.16, with
    // 0.16 / 3 = 0.0533. The three parameters go in unchecked, so that a test can announce a wrong
    // count or give an impossible date or time.
    return "Program Ver.,Tarvelo_Ver.2020\r\nDate," + date + "\r\nData," + count + "\r\nK Factor,0.0013\r\n" +
           kSevenTitles +
           "\r\n"
           "23:59:58,120,0.052,0.052,0.052,120,0.052\r\n"
           "23:59:59,130,0.061,0.0565,0.0565,250,0.113\r\n" +
           lastTime + ",110,0.047,0.0533,0.0533,360,0.16\r\n";
}

// The same samples as the stored-data readout writes them.
const QByteArray kFiveColumnFile = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2019/05/10\r\nData,3\r\nK Factor,0.0013\r\n" +
                                   kFiveTitles +
                                   "\r\n"
                                   "23:59:58,120,0.052,120,0.052\r\n"
                                   "23:59:59,130,0.061,250,0.113\r\n"
                                   "0:00:00,110,0.047,360,0.16\r\n";

// Taken from the chart's own style table, so a new colour there needs no change here. A new order
// of the styles does, since entry 1 has to stay the mass series.
const QColor kMassLine = Chart::Styles()[1].color;
// The legend shows a short stroke of each series; a line drawn across the chart is far longer.
constexpr int kDrawnLinePixels = 300;

// Counts the pixels whose red, green and blue each differ from the colour by at most the
// tolerance. With 64, a red of 100 matches 36 to 164; with 0 the match must be exact. A null image
// has no rows and counts 0.
int PixelsOf(const QImage& image, const QColor& colour, int tolerance = 0)
{
    // Brings palette, grey and alpha images to one format, so that decoders which choose different
    // formats give comparable colours.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// Sets an environment variable, or removes it with nullopt, for one scope.
class ScopedVariable {
public:
    // The old value is read in the initializer list, before set() overwrites it. Asking first
    // whether the variable is set keeps one that is set but empty apart from one that is absent,
    // which qgetenv alone would not.
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_before(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    // Also undoes a change made by the code under test during the scope. A variable that was
    // absent before is removed again, not left empty.
    ~ScopedVariable() { set(m_before); }
    // A copy would restore the old value a second time, at the end of its own scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<QByteArray>& value) const
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    // Not copied, so the name must outlive the object; the callers pass string literals.
    const char* m_name;
    // nullopt means that the variable was not set before.
    std::optional<QByteArray> m_before;
};

// What one in-process render leaves to check: its exit code and the text it wrote to its error
// stream.
struct Rendered {
    int exitCode;
    QString err;
};

// A render from the command line, in a private application folder.
class RenderTest : public ::testing::Test {
protected:
    // tarvelo --render input and the further arguments.
    Rendered renderArguments(const QString& input, const QStringList& more)
    {
        // The error stream is a string here, so a test can compare the messages without starting a
        // process. The further arguments follow the input directly, which lets the batch test put
        // more input files in front of its options.
        QString err;
        QTextStream stream(&err);
        const int code =
            RunRender(ParseCommandLine(QStringList{"tarvelo", "--render", input} + more), stream, env.locale);
        return {code, err};
    }

    // A data file of the given bytes, rendered to out(extension) with the further options.
    Rendered renderFile(const QByteArray& file, const QString& extension, const QStringList& options = {})
    {
        // Replaces the data file of an earlier call in the same test, so one test can render
        // several files in turn.
        WriteAll(in(), file);
        return renderArguments(in(), QStringList{"--out", out(extension)} + options);
    }

    // The folder belongs to one test, so this file does not exist until the test writes it. The
    // cases for a missing file rely on that.
    QString in() const { return env.path("data.csv"); }
    // The extension includes its dot and may be empty, which gives a path that ends in "chart".
    QString out(const QString& extension) const { return env.path("chart" + extension); }

    // Graph settings of the application folder, the others at their defaults.
    void saveGraphSettings(Flag relative, Flag mass)
    {
        // The flags are set after SetAllDefaults, which would otherwise put its own values over
        // them. A failed ASSERT in here leaves just this helper; the calling test is marked as
        // failed but runs on.
        ApplicationState settings;
        settings.AppPath = env.dir.path();
        SetAllDefaults(settings, env.platform);
        settings.RelativeCFlg = settings.RelativeIntegratedFlg = relative;
        settings.MassCFlg = settings.MassTWAFlg = settings.MassSTELFlg = settings.MassIntegratedFlg = mass;
        ASSERT_TRUE(SaveSettings(settings));
    }

    // Must stay declared before appFolder, whose initializer reads the folder's path. Members are
    // destroyed in reverse order, so the variable is restored before the folder object goes.
    TestEnvironment env;
    // Points both the in-process render and started commands at the private folder, so that a
    // user's own settings neither influence a test nor are changed by it.
    ScopedVariable appFolder{"TARVELO_APP_DIR", env.dir.path().toLocal8Bit()};
};

// One successful render: the name becomes part of the test's name, and the size is what the
// decoded image must have, whether asked for in the options or left to the default.
struct ImageCase {
    const char* name;
    QString extension;
    QStringList options;
    QSize size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ImageCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderImageTest : public RenderTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(RenderImageTest, DrawsTheMeasurementAtTheAskedSize)
{
    const ImageCase& c = GetParam();
    const Rendered result = renderFile(SevenColumnFile(), c.extension, c.options);
    // A render that failed stops the test here with its message, before the image is looked for.
    ASSERT_EQ(result.exitCode, kRenderDone) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    const QImage image(out(c.extension));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.size);
    // JPEG blurs the line's colour a little.
    EXPECT_GT(PixelsOf(image, kMassLine, c.extension == ".png" ? 0 : 64), kDrawnLinePixels);
}

// The first case has no --size and so pins the default of 1200 by 700. The JPEG case has its
// extension and the x of its size in capitals, which checks that neither depends on case.
INSTANTIATE_TEST_SUITE_P(Formats, RenderImageTest,
                         ::testing::Values(ImageCase{"PngAtTheDefaultSize", ".png", {}, QSize(1200, 700)},
                                           ImageCase{"PngAtAGivenSize", ".png", {"--size", "640x480"}, QSize(640, 480)},
                                           ImageCase{"Jpeg", ".JPG", {"--size", "800X600"}, QSize(800, 600)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chart as the main window draws it after Open, with its table, and Qt's own PNG writer: what a
// render wrote before it drew the chart alone and encoded the image itself. The settings are those of
// the application folder, read as the render reads them.
QImage ChartOfTheWindow(TestEnvironment& env, const QString& input, const QSize& size)
{
    // Follows the order of a program start: folder and language, date format, settings, fonts, and
    // then the chart and the file. It reads the settings from disk, so saveGraphSettings must have
    // run before if a test wants other ones.
    ApplicationState state;
    state.AppPath = env.dir.path();
    state.SystemLanguageName = env.locale.languageName();
    LoadDateFormat(state, env.locale, env.clock);
    ChooseLanguageOffset(state);
    LoadSettings(state, env.platform);
    RegisterFontSubstitutions();
    Chart chart;
    Grid grid;
    // Built from the state, chart and grid, and declared after them, so it is destroyed before
    // them.
    LiveView view(state, chart, grid);
    ApplyChartLayout(state, chart, grid, env.clock);
    // A file that does not load gives a null image, which the callers assert against; otherwise a
    // comparison could end up between two null images.
    if (!LoadDataFile(state, env.platform, input)) return {};
    ShowLoadedData(state, env.platform, view, state.LoadedDataDate);
    // The chart goes through PNG in memory, so that the reference, like the file it is compared
    // with, is a decoded image. PNG is lossless, so this step changes no colour.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!chart.renderImage(size).save(&png, "PNG")) return {};
    return QImage::fromData(png.data(), "PNG");
}

// A day's measurement of each kind of series, with a swell and a ripple, so that every line,
// the bars and both axes have something to draw.
QByteArray DayFile(int samples)
{
    // The header announces exactly the number of rows the loop writes; a higher number would make
    // the render refuse the file.
    QByteArray file = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2019/05/10\r\nData," + QByteArray::number(samples) +
                      "\r\nK Factor,0.0013\r\n" + kSevenTitles + "\r\n";
    double integrated = 0;
    for (int i = 0; i < samples; ++i) {
        // Stays between 0.05 - 0.04 = 0.01 and 0.05 + 0.04 = 0.09, so the mass is positive in
        // every row and the running sum always grows.
        const double mass = 0.05 + 0.03 * std::sin(i / 300.0) + 0.01 * std::sin(i / 17.0);
        integrated += mass;
        // One sample every 10 seconds, so 8640 samples fill a day and the time wraps round to
        // 0:00:00 beyond that. The longest file used here has 8600 samples and ends at 23:53:10.
        const QByteArray time = QTime(0, 0).addSecs(i * 10).toString("H:mm:ss").toLatin1();
        // The first row, with a mass of 0.05, reads 0:00:00,100,0.050,0.0450,0.0550,100,0.050. The
        // counts use the default number format with six significant digits, so a running count of
        // a million or more would come out with an exponent. With 8600 samples it ends near
        // 895000.
        file += time + ',' + QByteArray::number(std::round(mass * 2000)) + ',' + QByteArray::number(mass, 'f', 3) +
                ',' + QByteArray::number(mass * 0.9, 'f', 4) + ',' + QByteArray::number(mass * 1.1, 'f', 4) + ',' +
                QByteArray::number(std::round(integrated * 2000)) + ',' + QByteArray::number(integrated, 'f', 3) +
                "\r\n";
    }
    return file;
}

TEST_F(RenderTest, WritesThePixelsOfTheWindowsChart)
{
    // The two cases switch on opposite groups of series and use different sizes, so both halves of
    // the settings are compared. The 2000 samples outnumber the pixel columns of either image.
    const struct {
        const char* name;
        Flag relative, mass;
        QSize size;
    } cases[] = {{"mass series", kFalse, kTrue, QSize(1200, 700)}, {"relative series", kTrue, kFalse, QSize(640, 480)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before both drawings: the render and ChartOfTheWindow each read these settings
        // from the folder.
        saveGraphSettings(c.relative, c.mass);
        WriteAll(in(), DayFile(2000));
        const QString size = QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height());
        const Rendered result = renderArguments(in(), {"--out", out(".png"), "--size", size});
        ASSERT_EQ(result.exitCode, kRenderDone) << result.err.toStdString();
        const QImage reference = ChartOfTheWindow(env, in(), c.size);
        ASSERT_FALSE(reference.isNull());
        const QImage written(out(".png"));
        ASSERT_EQ(written.size(), c.size);
        // QImage counts images of different formats as unequal, even where their pixels agree, so
        // both sides are converted first.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(RenderTest, WritesAPdf)
{
    const Rendered result = renderFile(SevenColumnFile(), ".pdf");
    ASSERT_EQ(result.exitCode, kRenderDone) << result.err.toStdString();
    const QByteArray pdf = ReadAll(out(".pdf"));
    // Checks just the frame of the file, its header and its end marker; trimmed() drops a line
    // break after the marker. What the page shows is compared in RenderPixelsTest.
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
}

TEST_F(RenderTest, DrawsAFiveColumnFileOfTheReadout)
{
    // This layout lacks the two columns of averages after the mass, so the mass line must come
    // from a file with five columns as well.
    const Rendered result = renderFile(kFiveColumnFile, ".png");
    ASSERT_EQ(result.exitCode, kRenderDone) << result.err.toStdString();
    EXPECT_GT(PixelsOf(QImage(out(".png")), kMassLine), kDrawnLinePixels);
}

TEST_F(RenderTest, ShowsTheSeriesOfTheGraphSettings)
{
    // The two cases are opposites, so that neither a render that ignores the settings nor one that
    // draws every series passes both.
    const struct {
        Flag relative, mass;
        bool massLine;
    } cases[] = {{kFalse, kTrue, true}, {kTrue, kFalse, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.massLine);
        saveGraphSettings(c.relative, c.mass);
        ASSERT_EQ(renderFile(SevenColumnFile(), ".png").exitCode, kRenderDone);
        const int massPixels = PixelsOf(QImage(out(".png")), kMassLine);
        // PNG keeps the exact colour, so the second case can demand 0: even the short stroke in
        // the legend would count.
        if (c.massLine)
            EXPECT_GT(massPixels, kDrawnLinePixels);
        else
            EXPECT_EQ(massPixels, 0) << "relative concentrations only, the mass series neither drawn nor listed";
    }
}

TEST_F(RenderTest, AnEmptyMeasurementGivesAnEmptyChart)
{
    // The three sample lines are still in the file. The 0 in its header alone makes the
    // measurement empty, so lines beyond the announced count are no error.
    const Rendered result = renderFile(SevenColumnFile("2019/05/10", "0"), ".png");
    ASSERT_EQ(result.exitCode, kRenderDone) << result.err.toStdString();
    const int massPixels = PixelsOf(QImage(out(".png")), kMassLine);
    EXPECT_GT(massPixels, 0) << "the legend lists the series";
    EXPECT_LT(massPixels, kDrawnLinePixels) << "no line is drawn";
}

// One render that must be refused. The message is a part of the error text, not the whole of it,
// and the exit code tells a mistake in the command line from a file that could not be drawn.
struct FailureCase {
    const char* name;
    QByteArray file;  // empty: no data file at all
    QString extension;
    QStringList options;
    int exitCode;
    QString message;  // what the error stream holds
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderFailureTest : public RenderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RenderFailureTest, ExplainsAndWritesNoImage)
{
    const FailureCase& c = GetParam();
    // Without file bytes nothing is written, so in() names a file that does not exist.
    const Rendered result = c.file.isEmpty() ? renderArguments(in(), QStringList{"--out", out(c.extension)} + c.options)
                                             : renderFile(c.file, c.extension, c.options);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(result.err.startsWith("tarvelo: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    // Covers the options as well as the data: a refused render must not leave a partial or empty
    // image behind.
    EXPECT_FALSE(QFileInfo::exists(out(c.extension)));
}

// Bad data ends with kRenderFailed, bad options with kRenderUsage. The short file announces 4
// samples but holds 3. The date has a month 13 and the time an hour 24, both one past the last
// valid value, and each message repeats the offending text after an arrow. The usage cases use a
// valid data file, so nothing but the option can be the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", {}, ".png", {}, kRenderFailed, EnglishText(236)},
        FailureCase{"FewerSamplesThanAnnounced",
                    SevenColumnFile("2019/05/10", "4"),
                    ".png",
                    {},
                    kRenderFailed,
                    "data.csv: " + EnglishText(236)},
        FailureCase{
            "BadDate", SevenColumnFile("2019/13/01"), ".png", {}, kRenderFailed, EnglishText(264) + "-->2019/13/01"},
        FailureCase{"BadTime",
                    SevenColumnFile("2019/05/10", "3", "24:00:00"),
                    ".pdf",
                    {},
                    kRenderFailed,
                    EnglishText(265) + "-->24:00:00"},
        FailureCase{"ZeroWidth", SevenColumnFile(), ".png", {"--size", "0x700"}, kRenderUsage, "--size 0x700"},
        FailureCase{"OneNumberOnly", SevenColumnFile(), ".png", {"--size", "1200"}, kRenderUsage, "--size 1200"},
        FailureCase{"TooLarge", SevenColumnFile(), ".png", {"--size", "10001x700"}, kRenderUsage, "--size"},
        FailureCase{"NotANumber", SevenColumnFile(), ".png", {"--size", "widexhigh"}, kRenderUsage, "--size"},
        FailureCase{
            "UnknownExtension", SevenColumnFile(), ".bmp", {}, kRenderUsage, "must be .png, .jpg, .svg or .pdf"},
        FailureCase{"NoExtension", SevenColumnFile(), "", {}, kRenderUsage, "must be .png, .jpg, .svg or .pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, NeedsAnImageToWrite)
{
    // The data file is valid, so the missing --out is the one thing to complain about.
    WriteAll(in(), SevenColumnFile());
    const Rendered result = renderArguments(in(), {});
    EXPECT_EQ(result.exitCode, kRenderUsage);
    EXPECT_TRUE(result.err.contains("--render needs --out")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("tarvelo --help")) << result.err.toStdString();
}

TEST_F(RenderTest, KeepsAnEarlierImageWhenTheNewOneCannotBeWritten)
{
    // Stands in for the image of an earlier run. The bad date then makes the new render fail, and
    // the old bytes must still be there.
    WriteAll(out(".png"), "earlier");
    EXPECT_EQ(renderFile(SevenColumnFile("2019/13/01"), ".png").exitCode, kRenderFailed);
    EXPECT_EQ(ReadAll(out(".png")), "earlier");

    // Replaces the file with the bad date, so the second failure can come just from the output
    // path, whose folder does not exist.
    WriteAll(in(), SevenColumnFile());
    const QString unreachable = env.path("no-such-folder/chart.png");
    const Rendered result = renderArguments(in(), {"--out", unreachable});
    EXPECT_EQ(result.exitCode, kRenderFailed);
    EXPECT_TRUE(result.err.contains(unreachable + ": the image cannot be written.")) << result.err.toStdString();
}

TEST_F(RenderTest, SpeaksTheLanguageOfTheApplicationFolder)
{
    // The test's locale reports Japanese as the system's language. No data file is ever written,
    // so each render fails with text 236, and the language of that text shows which one was
    // chosen. Only the third case departs from the system's language, which proves that the file
    // decides over it.
    env.locale.setLanguageName("Japanese");
    const struct {
        std::optional<QByteArray> languageFile;
        QString message;
    } cases[] = {
        {std::nullopt, JapaneseText(236)},  // the system's language until the user has chosen
        {"Language = 0\r\n", JapaneseText(236)},
        {"Language = 1\r\n", EnglishText(236)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString languageFile = env.path("Language.dat");
        // Clears the file of the previous case, so that a case without one really starts without
        // it.
        QFile::remove(languageFile);
        if (c.languageFile) WriteAll(languageFile, *c.languageFile);
        const Rendered result = renderArguments(in(), {"--out", out(".png")});
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        // A render must not create the language file where there was none, as that would settle
        // the choice in the user's place.
        EXPECT_EQ(QFileInfo::exists(languageFile), c.languageFile.has_value()) << "a render asks nothing";
    }
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// DISPLAY and WAYLAND_DISPLAY tell of a display on these systems only, so the test is not built
// for others.
TEST(PrepareRender, DrawsOffscreenOnlyWithoutADisplay)
{
    // Offscreen is chosen when a render is asked for and neither a display nor a platform is set.
    // Incomplete options count as a render too, so their error can be reported without a display.
    // A platform that is already chosen stays, and without --render nothing is changed.
    const struct {
        const char* name;
        QStringList arguments;
        std::optional<QByteArray> display, wayland, platform;
        bool render;
        std::optional<QByteArray> platformAfter;
    } cases[] = {
        {"no display", {"--render", "a.csv", "--out", "a.png"}, {}, {}, {}, true, "offscreen"},
        {"bad options", {"--render", "a.csv"}, {}, {}, {}, true, "offscreen"},
        {"X11", {"--render", "a.csv", "--out", "a.png"}, ":0", {}, {}, true, {}},
        {"Wayland", {"--render", "a.csv", "--out", "a.png"}, {}, "wayland-0", {}, true, {}},
        {"platform chosen", {"--render", "a.csv", "--out", "a.png"}, {}, {}, "minimal", true, "minimal"},
        {"no render", {"--size", "10x10"}, {}, {}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional removes the variable, so the display of the machine that runs the
        // tests cannot decide a case. At the end of each turn the old values return, including a
        // QT_QPA_PLATFORM that PrepareRender has set.
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        std::vector<QByteArray> arguments{"tarvelo"};
        for (const QString& argument : c.arguments) arguments.push_back(argument.toUtf8());
        // Holds pointers into the bytes of arguments, which must therefore stay alive and
        // unchanged during the call. There is no closing null pointer; the count passed along is
        // the bound.
        std::vector<const char*> argv;
        for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
        EXPECT_EQ(PrepareRender(static_cast<int>(argv.size()), argv.data()), c.render);
        EXPECT_EQ(
            qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? std::optional(qgetenv("QT_QPA_PLATFORM")) : std::nullopt,
            c.platformAfter);
    }
}
#endif

// The tarvelo command of this build, with the test's application folder.
void StartCommand(QProcess& process, const QStringList& arguments, QProcessEnvironment environment,
                  const QString& appFolder)
{
    // The environment is passed by value, so this entry does not reach the caller's copy.
    environment.insert("TARVELO_APP_DIR", appFolder);
    process.setProcessEnvironment(environment);
    // Returns without waiting, so the caller has to wait before it reads the exit code or the
    // image. TARVELO_BUILD_DIR must name the folder that holds the program.
    process.start(QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath("tarvelo"), arguments);
}

// tarvelo itself, started the way a batch job starts it: no display, no Qt platform chosen.
TEST_F(RenderTest, RunsAsAProcessWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Captures the environment by reference, so the variables removed further down are also gone
    // for the processes started after that.
    const auto start = [&](QProcess& process, const QStringList& arguments) {
        StartCommand(process, arguments, environment, env.dir.path());
    };

    QProcess help;
    start(help, {"--help"});
    // waitForFinished also returns false when the program could not be started, so the message
    // names the path that was tried.
    ASSERT_TRUE(help.waitForFinished(30000)) << help.program().toStdString();
    EXPECT_TRUE(help.readAllStandardOutput().contains("--render")) << "tarvelo --help names --render";
    // A tarvelo that opens its window instead of rendering does not end on its own.
    QProcess probe;
    // The size 0x0 is a usage error, so a command that handles --render ends quickly without
    // reading a file.
    start(probe, {"--render", "a.csv", "--out", "a.png", "--size", "0x0"});
    if (!probe.waitForFinished(10000)) {
        probe.kill();
        // Waits for the killed process to be gone, so that no running process is left when the
        // QProcess object is destroyed.
        probe.waitForFinished();
        FAIL() << "tarvelo --render did not end";
    }
    EXPECT_EQ(probe.exitCode(), kRenderUsage);

    // From here on the command finds neither a display nor a chosen platform and has to pick one
    // without a display itself.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    // The process reads the fonts, and a long file, on threads of their own while it starts; the
    // image comes out the same.
    for (const QByteArray& file : {SevenColumnFile(), DayFile(8000)}) {
        WriteAll(in(), file);
        QProcess drawn;
        start(drawn, {"--render", in(), "--out", out(".png")});
        ASSERT_TRUE(drawn.waitForFinished(30000));
        // An exit code has a meaning only after a normal end; a crash has to be told apart first.
        EXPECT_EQ(drawn.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(drawn.exitCode(), kRenderDone) << drawn.readAllStandardError().toStdString();
        const QImage reference = ChartOfTheWindow(env, in(), QSize(1200, 700));
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(QImage(out(".png")).convertToFormat(QImage::Format_RGB32),
                  reference.convertToFormat(QImage::Format_RGB32))
            << file.size() << " bytes";
    }

    // Announces 4 samples but holds 3, so the started command must fail with the same text as the
    // in-process render.
    WriteAll(in(), SevenColumnFile("2019/05/10", "4"));
    QProcess refused;
    start(refused, {"--render", in(), "--out", out(".pdf")});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_EQ(refused.exitCode(), kRenderFailed);
    EXPECT_TRUE(refused.readAllStandardError().contains(EnglishText(236).toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(out(".pdf")));
}

// The pixels the command drew for every image type when the render's tuning was taken out; any later
// change to how a chart is drawn or encoded that changes a pixel shows here. The images are kept in
// tests/app/rendered/; TARVELO_RECORD_RENDERED_IMAGES=1 writes them anew (and fails, so that a
// recording never passes for a check).
struct RecordedImage {
    // Also the name of the recorded PNG, so renaming a case means renaming its image.
    const char* name;
    QByteArray file;
    Flag relative, mass;
    QString extension;
    QSize size;
};

void PrintTo(const RecordedImage& c, std::ostream* os)
{
    *os << c.name;
}

class RenderPixelsTest : public RenderTest, public ::testing::WithParamInterface<RecordedImage> {};

// The image as a reader shows it: a PNG or JPEG decoded, an SVG drawn on white, a PDF's page. An
// SVG names its fonts, which this process finds with the program's substitutions whichever test ran
// before.
QImage PixelsOfImageFile(const QString& path, const QString& extension, const QSize& size)
{
    // The size is not used here: the page comes at the resolution PdfPage gives it.
    if (extension == ".pdf") return PdfPage(path).convertToFormat(QImage::Format_RGB32);
    if (extension != ".svg") return QImage(path).convertToFormat(QImage::Format_RGB32);
    RegisterFontSubstitutions();
    QSvgRenderer svg(path);
    if (!svg.isValid()) return {};
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined contents, and where the SVG paints nothing the pixels would
    // differ from run to run.
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

TEST_P(RenderPixelsTest, KeepsThePixelsOfEveryImageType)
{
    // The command runs as its own process, so what is compared is what a user gets, with the
    // settings just saved to the folder.
    const RecordedImage& c = GetParam();
    saveGraphSettings(c.relative, c.mass);
    WriteAll(in(), c.file);
    QProcess command;
    StartCommand(command,
                 {"--render", in(), "--out", out(c.extension), "--size",
                  QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height())},
                 QProcessEnvironment::systemEnvironment(), env.dir.path());
    ASSERT_TRUE(command.waitForFinished(30000));
    ASSERT_EQ(command.exitCode(), kRenderDone) << command.readAllStandardError().toStdString();
    const QImage drawn = PixelsOfImageFile(out(c.extension), c.extension, c.size);
    // Stands before the recording step, so an unreadable result is never stored as a reference.
    ASSERT_FALSE(drawn.isNull());

    const QString recorded =
        QStringLiteral(TARVELO_SOURCE_DIR "/tests/app/rendered/%1.png").arg(QString::fromLatin1(c.name));
    if (qEnvironmentVariableIsSet("TARVELO_RECORD_RENDERED_IMAGES")) {
        ASSERT_TRUE(drawn.save(recorded, "PNG"));
        FAIL() << "recorded " << recorded.toStdString();
    }
    const QImage expected(recorded);
    // A new case fails here until its image has been recorded; the message names the path it
    // needs.
    ASSERT_FALSE(expected.isNull()) << recorded.toStdString();
    EXPECT_EQ(drawn, expected.convertToFormat(QImage::Format_RGB32)) << recorded.toStdString();
}

// Covers the four file types, both groups of series, a nearly full day of 8600 samples and a file
// with five columns. References are stored as PNG whatever the type, since it is the decoded
// pixels that are kept.
INSTANTIATE_TEST_SUITE_P(
    Images, RenderPixelsTest,
    ::testing::Values(RecordedImage{"png-mass-1200x700", DayFile(2000), kFalse, kTrue, ".png", QSize(1200, 700)},
                      RecordedImage{"png-relative-640x480", DayFile(2000), kTrue, kFalse, ".png", QSize(640, 480)},
                      RecordedImage{"png-long-file", DayFile(8600), kFalse, kTrue, ".png", QSize(1200, 700)},
                      RecordedImage{"png-readout-file", kFiveColumnFile, kTrue, kTrue, ".png", QSize(800, 600)},
                      RecordedImage{"jpg-mass-400x300", DayFile(1000), kFalse, kTrue, ".jpg", QSize(400, 300)},
                      RecordedImage{"svg-mass-1200x700", DayFile(1000), kFalse, kTrue, ".svg", QSize(1200, 700)},
                      RecordedImage{"pdf-mass-1200x700", DayFile(1000), kFalse, kTrue, ".pdf", QSize(1200, 700)}),
    [](const auto& info) {
        // GoogleTest does not accept hyphens in test names, so png-mass-1200x700 becomes
        // pngmass1200x700. Two names that differ in their hyphens alone would clash.
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

// Several data files into one folder: each image the one its file's own render draws, each failure
// named and the other files drawn all the same.
class RenderBatchTest : public RenderTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString outDir() const { return env.path("images"); }
};

TEST_P(RenderBatchTest, DrawsEachFileAsItsOwnRenderAndNamesTheFailures)
{
    const QString type = GetParam();
    // The format is called jpeg, but its files end in .jpg.
    const QString extension = "." + (type == "jpeg" ? QStringLiteral("jpg") : type);
    // The render does not create the folder; a missing one is a usage error.
    ASSERT_TRUE(QDir().mkpath(outDir()));
    WriteAll(env.path("first.csv"), DayFile(1000));
    WriteAll(env.path("short.csv"), SevenColumnFile("2019/05/10", "4"));
    // The extra dot checks that just the last suffix is replaced: readout.v2.csv must give
    // readout.v2.png, not readout.png.
    WriteAll(env.path("readout.v2.csv"), kFiveColumnFile);
    const Rendered result =
        renderArguments(env.path("first.csv"), {env.path("short.csv"), env.path("missing.csv"),
                                                env.path("readout.v2.csv"), "--out-dir", outDir(), "--format", type});
    // One failed file is enough for the failure code, even though two of the four are drawn.
    EXPECT_EQ(result.exitCode, kRenderFailed);
    // Each failure is the message's text and the line with the file and its cause, each its own line.
    EXPECT_EQ(result.err,
              "tarvelo: " + env.path("short.csv") + ": " + EnglishText(236) + "\ntarvelo: " + env.path("short.csv") +
                  ": it holds fewer than the 4 samples it announces.\ntarvelo: " + env.path("missing.csv") + ": " +
                  EnglishText(236) + "\ntarvelo: " + env.path("missing.csv") + ": No such file or directory\n");
    // Shows that the failures left no files and that the file after them was still drawn.
    // entryList sorts by name, so the order is fixed.
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files), QStringList({"first" + extension, "readout.v2" + extension}));

    for (const QString name : {"first", "readout.v2"}) {
        SCOPED_TRACE(name.toStdString());
        const Rendered alone = renderArguments(env.path(name + ".csv"), {"--out", out(extension)});
        ASSERT_EQ(alone.exitCode, kRenderDone) << alone.err.toStdString();
        // Pixels are compared, not bytes, because a PDF also carries its creation time. Without
        // --size both renders use kDefaultRenderSize.
        const QImage drawn =
            PixelsOfImageFile(QDir(outDir()).filePath(name + extension), extension, kDefaultRenderSize);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, PixelsOfImageFile(out(extension), extension, kDefaultRenderSize));
    }

    // The folder already holds the image of this file from the run above, so this also shows that
    // a batch replaces an earlier image without complaint.
    const Rendered clean = renderArguments(env.path("first.csv"), {"--out-dir", outDir(), "--format", type});
    EXPECT_EQ(clean.exitCode, kRenderDone);
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderBatchTest, ::testing::Values("png", "jpeg", "svg", "pdf"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(RenderTest, ABatchIntoAFolderThatIsNotThereIsAMistakeOfTheCommandLine)
{
    // The data is valid, so the missing folder alone decides, and it counts as a usage error
    // rather than a failed render.
    WriteAll(in(), SevenColumnFile());
    const Rendered result = renderArguments(in(), {"--out-dir", env.path("nowhere")});
    EXPECT_EQ(result.exitCode, kRenderUsage);
    EXPECT_TRUE(result.err.startsWith("tarvelo: --out-dir " + env.path("nowhere") + ": no such folder."))
        << result.err.toStdString();
}

// The command as a batch job runs it: one process for every file, the first read while the process
// starts, no display; an option it does not know starts nothing.
TEST_F(RenderTest, TheCommandDrawsABatchInOneProcessAndRefusesAnUnknownOption)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    const QString images = env.path("images");
    ASSERT_TRUE(QDir().mkpath(images));
    // The long file comes first on the command line, as the first one is read while the process is
    // still starting. The failing file stands between two good ones, so the last image proves that
    // the batch went on.
    WriteAll(env.path("long.csv"), DayFile(8000));
    WriteAll(env.path("short.csv"), SevenColumnFile("2019/05/10", "4"));
    WriteAll(env.path("small.csv"), SevenColumnFile());
    QProcess batch;
    StartCommand(batch,
                 {"--render", env.path("long.csv"), env.path("short.csv"), env.path("small.csv"), "--out-dir", images},
                 environment, env.dir.path());
    ASSERT_TRUE(batch.waitForFinished(30000));
    EXPECT_EQ(batch.exitCode(), kRenderFailed);
    const QString err = QString::fromLocal8Bit(batch.readAllStandardError());
    EXPECT_TRUE(err.contains("tarvelo: " + env.path("short.csv") + ": " + EnglishText(236) + "\n"))
        << err.toStdString();
    // The escape character starts terminal control sequences; here the error stream is a pipe, so
    // none may appear in it.
    EXPECT_FALSE(err.contains("\x1b")) << "no progress where the error stream is no terminal";
    for (const QString name : {"long", "small"}) {
        SCOPED_TRACE(name.toStdString());
        // No --format is given, so the images must be PNG files at the default size, equal to the
        // window's chart.
        const QImage reference = ChartOfTheWindow(env, env.path(name + ".csv"), kDefaultRenderSize);
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(QImage(QDir(images).filePath(name + ".png")).convertToFormat(QImage::Format_RGB32),
                  reference.convertToFormat(QImage::Format_RGB32));
    }

    // The second case is a misspelt --render with otherwise valid arguments. It must be refused,
    // not taken as a plain start that opens the window and never ends.
    for (const QStringList& arguments : {QStringList{"--bogus"}, QStringList{"--rendr", in(), "--out", out(".png")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess refused;
        StartCommand(refused, arguments, environment, env.dir.path());
        ASSERT_TRUE(refused.waitForFinished(30000));
        EXPECT_EQ(refused.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(refused.exitCode(), 2);
        const QString message = QString::fromLocal8Bit(refused.readAllStandardError());
        EXPECT_TRUE(message.contains("tarvelo: unknown option '" + arguments.constFirst() + "'"))
            << message.toStdString();
        EXPECT_TRUE(message.contains("Usage: tarvelo")) << message.toStdString();
    }
}

}  // namespace
