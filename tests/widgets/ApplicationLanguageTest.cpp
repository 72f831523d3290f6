#include "widgets/ApplicationLanguage.h"

#include "common/ApplicationState.h"
#include "widgets/LanguageFonts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tarvelo;

namespace {

// The face fontconfig gives for a name, as every program of the desktop would get it.
QString FontconfigFamily(const QString& face)
{
    QProcess fcMatch;
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}"), face});
    if (!fcMatch.waitForFinished() || fcMatch.exitCode() != 0) return QString();
    // fontconfig lists every name of the family, the Latin one first.
    return QString::fromUtf8(fcMatch.readAllStandardOutput()).split(u',').value(0);
}

class ApplicationLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFontSubstitutions(); }
    void TearDown() override
    {
        ApplyApplicationLanguage(ApplicationState{});  // no Japanese translation left for later tests
        QApplication::setFont(m_font);
    }

    static ApplicationState system(const char* language, qint16 offset)
    {
        ApplicationState state;
        state.SystemLanguageName = QString::fromLatin1(language);
        state.LanguageOffset = offset;
        return state;
    }

private:
    QFont m_font = QApplication::font();
};

TEST_F(ApplicationLanguageTest, QtsOwnButtonsFollowTheChosenTextsWhateverTheSystem)
{
    const struct {
        const char* system;
        qint16 offset;
        const char* yes;
        const char* cancel;
    } cases[] = {
        {"Japanese", 0, "はい(&Y)", "キャンセル"},
        {"Japanese", 10000, "&Yes", "Cancel"},  // English chosen on a Japanese system
        {"English", 0, "&Yes", "Cancel"},
        {"German", 10000, "&Yes", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " / offset " << c.offset);
        ApplyApplicationLanguage(system(c.system, c.offset));
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel));
    }
}

TEST_F(ApplicationLanguageTest, MessageBoxesAndEveryWindowUseTheProportionalJapaneseFace)
{
    // fonts-ipafont-gothic is a dependency of the project (scripts/install-deps.sh): the face we ask
    // Qt for must be the one the system really has, not a fallback chosen by fontconfig.
    EXPECT_EQ(FontconfigFamily(QStringLiteral("IPAPGothic")), "IPAPGothic");
    for (const char* language : {"Japanese", "English"}) {
        SCOPED_TRACE(language);
        ApplyApplicationLanguage(system(language, 0));
        QMessageBox box(QMessageBox::Critical, "title", QString::fromUtf8("データが保存されていません。保存しますか。"),
                        QMessageBox::Yes | QMessageBox::No);
        const QFontInfo face(box.font());
        EXPECT_EQ(face.family(), "IPAPGothic");
        EXPECT_FALSE(face.fixedPitch());
        EXPECT_EQ(QFontInfo(QApplication::font()).family(), "IPAPGothic");
        EXPECT_EQ(QApplication::font().pointSize(), 9);
    }
}

}  // namespace
