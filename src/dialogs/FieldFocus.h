#pragma once

#include <functional>

class QLineEdit;

namespace tarvelo {

// Entering the field, by mouse or keyboard, selects its whole text, so typing replaces the value.
void SelectAllOnEntry(QLineEdit* field);

// Runs onLeft when the focus moves from the field to another control of the same window, the moment
// a field is validated. Focus taken by a message box or another application does not count, so a
// box shown by the check itself cannot start it again. The check runs once the focus change has been
// delivered, so the control that received the focus sees its mouse press first.
void OnFieldLeft(QLineEdit* field, std::function<void()> onLeft);

}  // namespace tarvelo
