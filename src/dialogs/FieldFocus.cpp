#include "dialogs/FieldFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace tarvelo {

void SelectAllOnEntry(QLineEdit* field)
{
    QObject::connect(qApp, &QApplication::focusChanged, field, [field](QWidget*, QWidget* now) {
        // A mouse press places the cursor after the focus arrives; select once it has done so.
        if (now == field) QTimer::singleShot(0, field, &QLineEdit::selectAll);
    });
}

void OnFieldLeft(QLineEdit* field, std::function<void()> onLeft)
{
    QObject::connect(qApp, &QApplication::focusChanged, field,
                     [field, onLeft = std::move(onLeft)](QWidget* old, QWidget* now) {
                         if (old != field || !now || now->window() != field->window()) return;
                         QTimer::singleShot(0, field, onLeft);
                     });
}

}  // namespace tarvelo
