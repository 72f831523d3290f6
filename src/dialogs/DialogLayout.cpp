/*
 * Gives dialogs common buttons, a button row and closing behaviour. A dialog makes its buttons
 * first, then connects them and lays them out.
 */
#include "dialogs/DialogLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvelo {

namespace {
constexpr int kButtonMinimumWidth = 88;
}

QPushButton* NewDialogButton(QWidget* parent, const QString& objectName, ButtonRole role)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setAutoDefault(true);
    button->setDefault(role == ButtonRole::Ok);
    button->setMinimumWidth(kButtonMinimumWidth);
    return button;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) row->addWidget(button);
    return row;
}

void LayOutFormAndButtons(QWidget* dialog, QLayout* form, std::initializer_list<QPushButton*> buttons)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(ButtonRow(buttons));
    // Ties the dialog to the layout's size hint: longer captions enlarge it, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ConnectOkCancel(QWidget* dialog, QPushButton* ok, QPushButton* cancel, bool& accepted)
{
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, &accepted] {
        // Set before close(), because the closing rules read it. It is held by reference, so it
        // must live as long as the dialog.
        accepted = true;
        dialog->close();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QWidget::close);
}

}  // namespace tarvelo
