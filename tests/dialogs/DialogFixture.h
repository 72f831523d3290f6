#pragma once

#include "dialogs/TarveloDialog.h"
#include "support/TestEnvironment.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

class QLineEdit;

// Readable texts in the failure messages of these tests.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tarvelo::test {

// The ways a user can close a dialog.
enum class CloseWay { Ok, Cancel, CloseBox, Escape };
void PrintTo(CloseWay way, std::ostream* os);
inline constexpr CloseWay kEveryCloseWay[] = {CloseWay::Ok, CloseWay::Cancel, CloseWay::CloseBox, CloseWay::Escape};

// A shown main window and dialogs opened over it, as the main window opens them. Dialogs still open at
// the end of a test are deleted with it.
class DialogFixture {
public:
    DialogFixture();
    ~DialogFixture();

    // Loads the dialog and opens it over the main window.
    template <class Dialog, class... Extra>
    Dialog* open(Extra&... extra)
    {
        auto* dialog = new Dialog(env.state, env.platform, &mainWindow, extra...);
        track(dialog);
        dialog->openOverMainWindow();
        return dialog;
    }
    // Keeps a dialog that something else opened for the clean-up.
    void track(TarveloDialog* dialog);

    // Closes the dialog as the user would: its OK (Command1) or Cancel (Command2) button, the close
    // box, or Escape.
    static void closeBy(QWidget* dialog, CloseWay way);

    // Replaces a field's text key by key, as typed, or in one piece, as pasted.
    static void type(QLineEdit* field, const QString& text);
    static void paste(QLineEdit* field, const QString& text);
    // Moves the focus to another control of the same window and lets the field's leave check run.
    static void leave(QLineEdit* field, QWidget* next);

    TestEnvironment env;
    QWidget mainWindow;

private:
    QList<QPointer<TarveloDialog>> m_dialogs;
};

template <class T>
T* Child(const QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget) ADD_FAILURE() << "no control " << name;
    return widget;
}

}  // namespace tarvelo::test
