#include "dialogs/DialogLayout.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tarvelo {

namespace {
constexpr int kButtonMinimumWidth = 88;
}

QPushButton* NewDialogButton(QWidget* parent, const QString& objectName)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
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

}  // namespace tarvelo
