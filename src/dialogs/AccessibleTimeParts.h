#pragma once

#include <initializer_list>
#include <utility>

class QLabel;
class QWidget;

namespace tarvelo {

struct ApplicationState;

enum class TimePart { Hours, Minutes, Seconds };

// A time entered in several fields after one label ("Sampling Time: [ ] : [ ]") gives each field
// the label's words and its part, "Sampling Time, minutes", which a screen reader says on entering
// it; a label can be the buddy of one field only. Run again when the label's text changes.
void NameTimeParts(const ApplicationState& state, const QLabel& label,
                   std::initializer_list<std::pair<QWidget*, TimePart>> fields);

}  // namespace tarvelo
