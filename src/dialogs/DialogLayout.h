#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QWidget;

namespace tarvelo {

enum class ButtonRole { Ok, Other };

// A dialog button with its control name. Enter presses the focused button, or OK when the focus is
// on a control that is no button; never while a text box has the focus (TarveloDialog), so a
// half-typed value is not taken by accident.
QPushButton* NewDialogButton(QWidget* parent, const QString& objectName, ButtonRole role = ButtonRole::Other);

// OK marks the dialog accepted and closes it; Cancel closes it the way the close box does, so the
// dialog's closing rules decide what is kept.
void ConnectOkCancel(QWidget* dialog, QPushButton* ok, QPushButton* cancel, bool& accepted);

// The buttons of a dialog, right-aligned in one row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// A settings form above its button row, the dialog as large as they need and no larger.
void LayOutFormAndButtons(QWidget* dialog, QLayout* form, std::initializer_list<QPushButton*> buttons);

}  // namespace tarvelo
