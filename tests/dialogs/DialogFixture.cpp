/*
 * Supplies the user actions the dialog tests share: opening over a shown main window, closing in
 * four ways, typing, pasting and leaving a field. Input goes through real key events and focus
 * changes, so the dialogs' own handlers run as they would for a user. Opened dialogs are tracked
 * and removed at the end of the test.
 */
#include "DialogFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvelo::test {

void PrintTo(CloseWay way, std::ostream* os)
{
    switch (way) {
        case CloseWay::Ok:
            *os << "Ok";
            break;
        case CloseWay::Cancel:
            *os << "Cancel";
            break;
        case CloseWay::CloseBox:
            *os << "CloseBox";
            break;
        case CloseWay::Escape:
            *os << "Escape";
            break;
    }
}

DialogFixture::DialogFixture()
{
    mainWindow.resize(400, 300);
    mainWindow.show();
}

DialogFixture::~DialogFixture()
{
    // Runs while env and mainWindow still exist. A dialog that has already deleted itself left a
    // null pointer, and deleting null does nothing.
    for (const QPointer<TarveloDialog>& dialog : m_dialogs) delete dialog.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DialogFixture::track(TarveloDialog* dialog)
{
    m_dialogs.append(dialog);
}

void DialogFixture::closeBy(QWidget* dialog, CloseWay way)
{
    switch (way) {
        case CloseWay::Ok:
            Child<QPushButton>(dialog, "Command1")->click();
            break;
        case CloseWay::Cancel:
            Child<QPushButton>(dialog, "Command2")->click();
            break;
        case CloseWay::CloseBox:
            dialog->close();
            break;
        case CloseWay::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
    }
}

void DialogFixture::type(QLineEdit* field, const QString& text)
{
    // The first key replaces the selected text. An empty text would send no key at all, hence the
    // Backspace. Each key is a separate edit, so a handler sees 7, then 70, on the way to 700.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void DialogFixture::paste(QLineEdit* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void DialogFixture::leave(QLineEdit* field, QWidget* next)
{
    QWidget* window = field->window();
    // Qt gives keyboard focus only within the active window; without this the field would never
    // gain focus and so could not lose it.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the dialog never became active";
    field->setFocus(Qt::MouseFocusReason);
    next->setFocus(Qt::TabFocusReason);
    if (field->hasFocus()) ADD_FAILURE() << "the focus stayed in the field";
    // Lets work that was queued by the focus change run before the caller looks at the result.
    QCoreApplication::processEvents();
}

}  // namespace tarvelo::test
