#include "widgets/WidgetServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo {
namespace {

// What the user does to the desktop's box once it is up.
struct DismissCase {
    const char* name;
    MsgButtons buttons;
    std::function<void(QMessageBox&)> act;
    MsgAnswer expected;
};

void PrintTo(const DismissCase& c, std::ostream* os)
{
    *os << c.name;
}

class WidgetMessageServiceTest : public ::testing::TestWithParam<DismissCase> {};

void PressEscape(QMessageBox& box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
}

void CloseBox(QMessageBox& box)
{
    box.close();
}

std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton which)
{
    return [which](QMessageBox& box) { box.button(which)->click(); };
}

TEST_P(WidgetMessageServiceTest, AnswerIsWhatTheUserDid)
{
    const DismissCase& c = GetParam();
    bool acted = false;
    // The box runs its own loop until it is answered; the user acts once it is on screen.
    std::function<void()> actWhenShown = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, actWhenShown);
            return;
        }
        acted = true;
        c.act(*box);
    };
    QTimer::singleShot(0, actWhenShown);
    WidgetMessageService service;
    EXPECT_EQ(service.answer(MessageRequest{QStringLiteral("Data is not saved. Do you save?"), c.buttons,
                                            MsgIcon::Critical, QStringLiteral("Tarvelo")}),
              c.expected);
    EXPECT_TRUE(acted);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WidgetMessageServiceTest,
    ::testing::Values(DismissCase{"YesNoEscapeCancels", MsgButtons::YesNo, PressEscape, MsgAnswer::Cancel},
                      DismissCase{"YesNoCloseBoxCancels", MsgButtons::YesNo, CloseBox, MsgAnswer::Cancel},
                      DismissCase{"YesNoNo", MsgButtons::YesNo, Click(QMessageBox::No), MsgAnswer::No},
                      DismissCase{"YesNoYes", MsgButtons::YesNo, Click(QMessageBox::Yes), MsgAnswer::Yes},
                      DismissCase{"OkEscapeIsOk", MsgButtons::Ok, PressEscape, MsgAnswer::Ok},
                      DismissCase{"OkCancelEscapeCancels", MsgButtons::OkCancel, PressEscape, MsgAnswer::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

// The user's session ends while a question waits: nobody is there to answer it.
TEST(WidgetMessageServiceEndTest, TheEndOfTheSessionClosesTheOpenBoxAndAnswersNoneLater)
{
    WidgetMessageService service;
    bool ended = false;
    std::function<void()> endWhenShown = [&] {
        if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTimer::singleShot(10, endWhenShown);
            return;
        }
        ended = true;
        service.endSession();
    };
    QTimer::singleShot(0, endWhenShown);
    const MessageRequest question{QStringLiteral("The previous measurement was not saved. Do you save it now?"),
                                  MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Tarvelo")};
    EXPECT_EQ(service.answer(question), MsgAnswer::Cancel);
    EXPECT_TRUE(ended);

    // A box shown now would wait for nobody; should one come up, Yes ends it and the test fails.
    QTimer answerIfShown;
    QObject::connect(&answerIfShown, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    answerIfShown.start(10);
    EXPECT_EQ(service.answer(question), MsgAnswer::Cancel);
}

}  // namespace
}  // namespace tarvelo
