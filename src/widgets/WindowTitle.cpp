#include "widgets/WindowTitle.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tarvelo {
namespace {

// The window icon, three buttons and the frame's own margins, as the usual window managers draw them.
constexpr int kTitleBarDecoration = 140;
constexpr int kTitleFontGrowth = 1;
// The widest title strut a window has been given so far.
const char kTitleStrut[] = "tarveloTitleStrut";

}  // namespace

int TitleBarWidth(const QString& title, const QFont& font)
{
    QFont titleFont = font;
    titleFont.setBold(true);
    if (titleFont.pointSize() > 0) titleFont.setPointSize(titleFont.pointSize() + kTitleFontGrowth);
    return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarDecoration;
}

void KeepTitleWhole(QWidget& window)
{
    const int needed = TitleBarWidth(window.windowTitle(), window.font());
    if (needed <= window.property(kTitleStrut).toInt()) return;
    window.setProperty(kTitleStrut, needed);
    QLayout* layout = window.layout();
    if (auto* column = qobject_cast<QBoxLayout*>(layout);
        column && (column->direction() == QBoxLayout::TopToBottom || column->direction() == QBoxLayout::BottomToTop)) {
        // A strut of a column sets its smallest width, which a fixed-size layout respects.
        column->addStrut(needed);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      std::max(grid->columnCount(), 1));
    } else {
        window.setMinimumWidth(std::max(window.minimumWidth(), needed));
    }
}

bool HasFixedSize(const QWidget& window)
{
    return window.layout() && window.layout()->sizeConstraint() == QLayout::SetFixedSize;
}

void OfferOnlyTheCloseBox(QWidget& window)
{
    const Qt::WindowFlags type = window.windowFlags() & Qt::WindowType_Mask;
    window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

}  // namespace tarvelo
