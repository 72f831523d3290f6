/*
 * Shows a window whose list grows by one line per timer tick and starts over after a fixed number
 * of ticks. The constructor builds the widgets, puts in the opening lines and starts the timer;
 * from then on tick() does all the work. The tick counter is the only state that changes besides
 * the list itself: it picks the line to add and decides when the list is emptied. Closing the
 * window deletes it, and the timer goes with it as its child.
 */
#include "dialogs/FrmSecretform.h"

#include "dialogs/AppIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace tarvelo {

namespace {

constexpr int kTickMilliseconds = 1000;
// Must stay above 13: the last line comes with counter value 12, and at 13 the same tick would add
// it and clear the list. With 20, it appears after 13 seconds and stays for about 7.
constexpr qint16 kCycleTicks = 20;

QString Blanks(int count)
{
    return QString(count, u' ');
}

// U+3000 is a full-width blank, as wide as a kanji in the usual Japanese faces, so it shifts text
// by whole characters where an ASCII blank would not.
QString IdeographicSpaces(int count)
{
    return QString(count, QChar(0x3000));
}

// The indent sets a team below its heading. The bytes are decoded as UTF-8, so the narrow literals
// passed in must be compiled as UTF-8.
QString Contributor(const char* team)
{
    return Blanks(25) + QString::fromUtf8(team);
}

// The line that the tick with this counter value adds; none before the first and after the last.
std::optional<QString> LineAt(qint16 counter)
{
    switch (counter) {
        case 1:
            // An empty string is still a line: the tick adds a blank row below the dedication,
            // whereas std::nullopt adds no row.
            return QString();
        case 2:
            return QStringLiteral("ハードウェアの設計・開発");
        case 3:
            return Contributor("測定器ハードウェアチーム");
        case 4:
            return Contributor("光学センサー設計チーム");
        case 5:
            return Contributor("製造・検査チーム");
        case 6:
            return QStringLiteral("ソフトウェアの設計・開発");
        case 7:
            return Contributor("ソフトウェア開発チーム");
        case 8:
            return Contributor("評価・品質保証チーム");
        case 9:
            return QStringLiteral("秘密？の画面を見つけましたね。");
        case 10:
            return QStringLiteral("このソフトは、デジタル粉塵計ソフトウェアです。");
        case 11:
            return QStringLiteral("それでは、またお会いしましょう。！！！！");
        case 12:
            return Blanks(9) + IdeographicSpaces(2) + QStringLiteral("２００９年　２月２８日");
        default:
            return std::nullopt;
    }
}

// Faces with a brush or serif character, best first; the system's Japanese face when none is there.
const QStringList kDisplayFaces = {QStringLiteral("HG正楷書体-PRO"), QStringLiteral("HGSeikaishotaiPRO"),
                                   QStringLiteral("Yu Mincho"),      QStringLiteral("IPAPMincho"),
                                   QStringLiteral("IPAexMincho"),    QStringLiteral("Noto Serif CJK JP"),
                                   QStringLiteral("IPAPGothic")};

const QStringList kListFaces = {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP")};

}  // namespace

FrmSecretform::FrmSecretform(QWidget* parent)
    : QDialog(parent),
      m_timer1(new QTimer(this)),
      m_picture1(new QLabel(this)),
      m_label1(new QLabel(this)),
      m_list1(new QListWidget(this))
{
    setObjectName(QStringLiteral("FrmSecretform"));
    // The dialog deletes itself when closed, so it must be created with new and no pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("デジタル粉塵計ソフトウェア"));
    setWindowIcon(AppIcon());

    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setPixmap(AppIcon().pixmap(48));
    m_picture1->setFixedSize(56, 56);
    m_picture1->setAlignment(Qt::AlignCenter);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setText(QStringLiteral("デジタル粉塵計ソフトウェアについて"));
    QFont display = m_label1->font();
    display.setFamilies(kDisplayFaces);
    display.setPointSize(20);
    display.setBold(true);
    m_label1->setFont(display);
    m_label1->setStyleSheet(QStringLiteral("color: #1d4e74;"));

    m_list1->setObjectName(QStringLiteral("List1"));
    // One Japanese face for the whole list: with a fallback chosen per script, the blanks before
    // katakana and before kanji would differ in width and the names would not line up.
    QFont listFont = m_list1->font();
    listFont.setFamilies(kListFaces);
    listFont.setPointSize(11);
    m_list1->setFont(listFont);
    m_list1->setStyleSheet(QStringLiteral("QListWidget::item { padding: 1px 4px; }"));
    m_list1->setSelectionMode(QAbstractItemView::NoSelection);
    m_list1->setFocusPolicy(Qt::NoFocus);
    m_list1->setMinimumSize(520, 300);

    auto* heading = new QHBoxLayout;
    heading->addWidget(m_picture1);
    heading->addSpacing(8);
    heading->addWidget(m_label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(heading);
    layout->addWidget(m_list1, 1);

    // Put in before the timer starts, so the window never opens with an empty list.
    addOpeningLines();

    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(kTickMilliseconds);
    connect(m_timer1, &QTimer::timeout, this, &FrmSecretform::tick);
    m_timer1->start();
}

void FrmSecretform::addOpeningLines()
{
    m_list1->addItem(Blanks(8) + QStringLiteral("デジタル粉塵計VT61の開発に携わった方々に"));
    m_list1->addItem(Blanks(8) + IdeographicSpaces(4) + QStringLiteral("感謝をこめて・・・・"));
}

// Counter value 0 adds nothing, so the first new row, the blank one, comes with the second tick,
// two seconds after the start.
void FrmSecretform::tick()
{
    if (const auto line = LineAt(m_tickCounter)) m_list1->addItem(*line);
    ++m_tickCounter;
    // Tested after the increment: the tick that finds 19 makes it 20, clears the list and returns
    // to the constructor's starting state, so every cycle runs alike.
    if (m_tickCounter == kCycleTicks) {
        m_list1->clear();
        m_tickCounter = 0;
        addOpeningLines();
    }
}

}  // namespace tarvelo

#include "moc_FrmSecretform.cpp"
