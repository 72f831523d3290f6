#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tarvelo {

// A dialog button with its control name. Return in a text box does not press it: the program's
// dialogs have no default button, so a half-typed value is never taken by accident.
QPushButton* NewDialogButton(QWidget* parent, const QString& objectName);

// OK marks the dialog accepted and closes it; Cancel closes it the way the close box does, so the
// dialog's closing rules decide what is kept.
void ConnectOkCancel(QWidget* dialog, QPushButton* ok, QPushButton* cancel, bool& accepted);

// The buttons of a dialog, right-aligned in one row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

}  // namespace tarvelo
