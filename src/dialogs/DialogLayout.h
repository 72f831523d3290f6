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

// The buttons of a dialog, right-aligned in one row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

}  // namespace tarvelo
