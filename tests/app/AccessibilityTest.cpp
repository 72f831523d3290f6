#include "app/FrmMenu.h"
#include "dialogs/TarveloDialog.h"
#include "i18n/StringTable.h"
#include "support/TestEnvironment.h"
#include "FrmMenuFixture.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace tarvelo::test {
namespace {

QString AccessibleText(QObject* object, QAccessible::Text kind = QAccessible::Name)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QString();
}

bool IsField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

// What a screen reader says a control is for. On Linux a combo box's name is its choice: the
// label it is labelled by says what it is for, or else its description.
QString WhatItIsFor(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!qobject_cast<QComboBox*>(widget)) return face->text(QAccessible::Name);
    for (const auto& [label, relation] : face->relations(QAccessible::Label)) return label->text(QAccessible::Name);
    return face->text(QAccessible::Description);
}

// A widget a screen-reader user reaches with Tab, without the parts of a combo or spin box, which
// speak through their owner, and without a widget that hands its focus to another (a tab widget to
// its tab bar).
bool IsReachedByTab(const QWidget* widget, const QWidget& window)
{
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&window) || widget->focusProxy()) return false;
    const QWidget* parent = widget->parentWidget();
    return !qobject_cast<const QComboBox*>(parent) && !qobject_cast<const QAbstractSpinBox*>(parent);
}

// Every control Tab reaches says what it is, and no two fields of a window say the same: a field
// without a label of its own takes its frame's caption, shared by every field in it.
void ExpectEveryControlNamed(QWidget& window)
{
    SCOPED_TRACE(window.objectName().toStdString());
    std::map<QString, QString> fieldByName;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!IsReachedByTab(widget, window)) continue;
        const QString control =
            widget->objectName() + QLatin1Char(' ') + QLatin1String(widget->metaObject()->className());
        if (qobject_cast<QTabBar*>(widget)) {
            // A tab bar is a list of its tabs; each tab says its caption.
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(widget);
            for (int i = 0; i < bar->childCount(); ++i)
                EXPECT_FALSE(bar->child(i)->text(QAccessible::Name).isEmpty()) << control.toStdString() << " tab " << i;
            continue;
        }
        const QString name = WhatItIsFor(widget);
        EXPECT_FALSE(name.trimmed().isEmpty()) << control.toStdString() << " has no accessible name";
        if (!IsField(widget) || name.isEmpty()) continue;
        const auto [known, added] = fieldByName.emplace(name, control);
        EXPECT_TRUE(added) << control.toStdString() << " and " << known->second.toStdString() << " are both \""
                           << name.toStdString() << "\"";
    }
}

// The main window and every window it opens, in each language.
class Accessibility : public FrmMenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        env.state.SystemLanguageName = QString::fromLatin1(GetParam());
        env.state.LanguageNumber = 0;
        FrmMenuFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QString text(int id) const { return ResString(env.state, id); }
};

TarveloDialog* OpenDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TarveloDialog*>(top); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

TEST_P(Accessibility, EveryControlOfEveryWindowHasANameOfItsOwn)
{
    ExpectEveryControlNamed(*window);
    const char* commands[] = {"MenuRS232C",         "MenuOption",  "MenuGraphSetting", "MenuMeasureSetting",
                              "MenuTarveloSetting", "MenuVersion", "MenuNetwork",      "Command3"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        if (auto* item = window->findChild<QAction*>(QLatin1String(command)))
            item->trigger();
        else
            child<QPushButton>(command)->click();
        TarveloDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        ExpectEveryControlNamed(*dialog);
        delete dialog;
        window->setEnabled(true);
        env.messages.take();  // a missing serial port is not what this test is about
    }
}

TEST_P(Accessibility, AlarmValuesSayWhichLimitTheyHold)
{
    const std::pair<const char*, int> boxes[] = {
        {"Text1", kStrAccessibleTwaAlarmValue},
        {"Text2", kStrAccessibleStelAlarmValue},
        {"Text3", kStrAccessibleCeilingAlarmValue},
    };
    for (const auto& [name, id] : boxes) {
        SCOPED_TRACE(name);
        QLineEdit* box = child<QLineEdit>(name);
        EXPECT_EQ(AccessibleText(box), text(id));
        EXPECT_EQ(AccessibleText(box, QAccessible::Description), text(kStrAccessibleAlarmValueHelp));
        // The value itself is what the reader reads and the user sets.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face->textInterface(), nullptr);
        EXPECT_EQ(face->text(QAccessible::Value), box->text());
    }
}

TEST_P(Accessibility, AlarmLampsSayWhetherTheirAlarmIsOn)
{
    const std::array<std::pair<int, int>, 3> lamps = {{{kStrAccessibleTwaLampOff, kStrAccessibleTwaLampOn},
                                                       {kStrAccessibleStelLampOff, kStrAccessibleStelLampOn},
                                                       {kStrAccessibleCeilingLampOff, kStrAccessibleCeilingLampOn}}};
    const auto lampNames = [this] {
        std::array<QString, 3> names;
        for (int k = 0; k < 3; ++k)
            names[k] = AccessibleText(child<QLabel>(qPrintable(QStringLiteral("Image%1").arg(k + 1))));
        return names;
    };
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lampNames()[k], text(lamps[k].first)) << k;

    // The simulated instrument measures far above the smallest limits: the TWA and ceiling alarms
    // come on; the STEL alarm waits for a quarter of an hour of samples, longer than this run.
    env.state.TWA_Alarm = 0.001;
    env.state.STEL_Alarm = 0.002;
    env.state.C_Alarm = 0.003;
    measure();
    EXPECT_EQ(lampNames()[0], text(lamps[0].second));
    EXPECT_EQ(lampNames()[1], text(lamps[1].first));
    EXPECT_EQ(lampNames()[2], text(lamps[2].second));

    child<QPushButton>("Command2")->click();  // Alarm Reset
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lampNames()[k], text(lamps[k].first)) << k;
}

TEST_P(Accessibility, TheChartNamesTheMeasurementItShows)
{
    QWidget* chart = child<QWidget>("TChart1");
    EXPECT_EQ(AccessibleText(chart), text(kStrAccessibleChartEmpty));

    measure();
    const QString started = env.locale.formatDateTime(window->measurement().counters().StartedAt);
    EXPECT_EQ(AccessibleText(chart), text(kStrAccessibleChartLive).arg(started));
    EXPECT_TRUE(AccessibleText(chart).contains(started));

    const QString path = env.dir.filePath(QStringLiteral("Hall B.csv"));
    env.fileDialogs.chooseNext(path);
    ASSERT_TRUE(window->SaveCommand());
    window->OpenFile(path);
    EXPECT_EQ(AccessibleText(chart), text(kStrAccessibleChartFile).arg(QStringLiteral("Hall B.csv")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Accessibility, ::testing::Values("English", "Japanese"));

}  // namespace
}  // namespace tarvelo::test
