#include "dialogs/AccessibleTimeParts.h"

#include "i18n/StringTable.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

namespace tarvelo {

void NameTimeParts(const ApplicationState& state, const QLabel& label,
                   std::initializer_list<std::pair<QWidget*, TimePart>> fields)
{
    static const QRegularExpression trailingColon(QStringLiteral("[:：\\s]+$"));
    const QString words = QString(label.text()).remove(u'&').remove(trailingColon);
    for (const auto& [field, part] : fields) {
        const int id = part == TimePart::Hours     ? kStrAccessibleTimeHours
                       : part == TimePart::Minutes ? kStrAccessibleTimeMinutes
                                                   : kStrAccessibleTimeSeconds;
        field->setAccessibleName(ResString(state, id).arg(words));
        // A combo box on Linux says its choice where others say their name; the description
        // still tells which part the choice is.
        if (qobject_cast<QComboBox*>(field)) field->setAccessibleDescription(field->accessibleName());
    }
}

}  // namespace tarvelo
