/*
 * Checks which face and point size ApplyLanguageFonts gives the controls of a window, and that the
 * face can draw Japanese through its substitutes. The first test builds a window with nested
 * controls for each language case and compares the fonts requested after the call. The second
 * registers the substitutions, which Qt keeps for the whole process, and looks at the face really
 * used.
 */
#include "widgets/LanguageFonts.h"

#include "common/ApplicationState.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tarvelo;

namespace {

// A window with controls at several depths and a dialog of its own.
struct SampleWindow {
    // Declared first because the members below name it as their parent. They are deleted with it;
    // nested gets a parent only when the layout takes it in.
    QWidget window;
    QLabel* label = new QLabel("label", &window);
    QGroupBox* frame = new QGroupBox("frame", &window);
    QLineEdit* text = new QLineEdit(frame);
    QTabWidget* tabs = new QTabWidget(&window);
    QCheckBox* nested = new QCheckBox("check");
    QDialog* ownDialog = new QDialog(&window);

    explicit SampleWindow(int pointSize)
    {
        auto* page = new QWidget;
        (new QVBoxLayout(page))->addWidget(nested);
        tabs->addTab(page, "page");
        QFont start = window.font();
        start.setPointSize(pointSize);
        // A size set on the control itself is not overridden by its parent's font in Qt, so a
        // changed size later shows that the call reached this control.
        for (QWidget* w : controls()) w->setFont(start);
        ownDialog->setFont(start);
    }
    QList<QWidget*> controls() { return {&window, label, frame, text, tabs, nested}; }
};

}  // namespace

TEST(ApplyLanguageFonts, GivesEveryControlTheFaceAndTheSizeOfTheRule)
{
    // The language number matters only in the Chinese cases: 0 gives 10 points, 1 gives 9, and 7
    // keeps the 14 while the face still changes.
    const struct {
        const char* system;
        qint16 languageNumber;
        int pointSize;  // from 14 points
    } cases[] = {
        {"Japanese", 0, 9}, {"Japanese", 1, 9}, {"Chinese", 0, 10}, {"Chinese", 1, 9}, {"Chinese", 7, 14},
        {"English", 0, 9},  {"English", 1, 9},  {"German", 7, 9},   {"", 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " / LanguageNumber " << c.languageNumber);
        ApplicationState state;
        state.SystemLanguageName = c.system;
        state.LanguageNumber = c.languageNumber;
        // A new window for each case starts from 14 points again, with no size left over from the
        // case before.
        SampleWindow sample(14);
        ApplyLanguageFonts(state, &sample.window);
        for (QWidget* w : sample.controls()) {
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_EQ(w->font().family(), "MS PGothic");
            EXPECT_EQ(w->font().pointSize(), c.pointSize);
        }
        EXPECT_EQ(sample.ownDialog->font().pointSize(), 14);  // not a control of this window
        EXPECT_NE(sample.ownDialog->font().family(), "MS PGothic");
    }
    ApplyLanguageFonts(ApplicationState{}, nullptr);  // no window, nothing to do
}

TEST(ApplyLanguageFonts, MsPGothicRendersJapaneseWithAnInstalledGothic)
{
    RegisterFontSubstitutions();
    const QStringList substitutes = QFont::substitutes("MS PGothic");  // Qt keeps them in lower case
    ASSERT_FALSE(substitutes.isEmpty());
    EXPECT_EQ(substitutes.first().compare("IPAPGothic", Qt::CaseInsensitive), 0);
    if (!QFontDatabase::families().contains("MS PGothic")) {
        // fonts-ipafont-gothic is a dependency of the project (scripts/install-deps.sh).
        const QFont font("MS PGothic", 9);
        // QFontInfo names the face really used, QFont only the one asked for.
        EXPECT_TRUE(substitutes.contains(QFontInfo(font).family(), Qt::CaseInsensitive))
            << QFontInfo(font).family().toStdString();
    }
    const QFontMetrics metrics(QFont("MS PGothic", 9));
    for (const char32_t c : {U'デ', U'粉', U'計'}) EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
}
