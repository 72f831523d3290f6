/*
 * Edits the measuring program, the clock and the K factor of an instrument in a tabbed window and
 * sends each over the serial link. The application state holds the values: an accepted keystroke
 * is written there at once, and ShowProgram then redraws the program boxes and the total time from
 * it. A box is checked again when the user leaves it, and the whole program is checked once more
 * before it is sent. Sending and clock reading are coroutines handed to the link's exchange
 * runner, and their commands and clock reads go through prepareLine first. With ProgMode off the
 * port stays closed and nothing is transmitted. The controls must be built before captions, lists
 * or values are put into them.
 */
#include "instrument/FrmTarveloSetting.h"

#include "common/NumberText.h"
#include "dialogs/AccessibleTimeParts.h"
#include "files/ProgramFile.h"
#include "widgets/LanguageFonts.h"
#include "i18n/Locale.h"
#include "i18n/StringTable.h"
#include "link/ProgramCommands.h"
#include "link/InstrumentLink.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvelo {
namespace {

// The two kinds of CheckStartDateTime.
constexpr qint16 kDateCheck = 0;
constexpr qint16 kTimeCheck = 1;

// The index follows from the order of the addTab calls in buildControls: program 0, clock 1, K
// factor 2. Reordering the pages means changing this constant and kTabCaptions with them.
constexpr int kClockTab = 1;
constexpr int kClockIntervalMs = 1000;

// Captions from the string table, by control.
struct Caption {
    // The object name given in buildControls. ApplyCaptions looks it up with findChild and uses
    // the result at once, so a name listed here must belong to an existing control.
    const char* control;
    int id;
};
// Label4 is absent because its caption also carries the date layout; ApplyCaptions composes it
// separately.
constexpr Caption kCaptions[] = {
    {"Label1", kStrSecondSuffix},     {"Label2", kStrSamplingTimeLabel}, {"Label3", kStrTotalMeasureTime},
    {"Label5", kStrStartTimeLabel},   {"Label6", kStrHourSeparator},     {"Label7", kStrMinuteSeparator},
    {"Label8", kStrSecondSuffix},     {"Label9", kStrSecondSuffix},      {"Label13", kStrMinuteSeparator},
    {"Label14", kStrMinuteSeparator}, {"Label27", kStrNumberOfMeasure},  {"Command1", kStrSendProgram},
    {"Command6", kStrClose},          {"Label15", kStrSystemDate},       {"Label16", kStrInstrumentDate},
    {"Label17", kStrSystemTime},      {"Label18", kStrInstrumentTime},   {"Label19", kStrCopyArrow},
    {"Label20", kStrCopyArrow},       {"Command3", kStrSendClock},       {"Command4", kStrRefresh},
    {"Label21", kStrKFactorLabel},    {"Command5", kStrSendKFactor},
};
// One caption per page, in page order; ApplyCaptions indexes this array with the tab number, so a
// new page needs an entry here.
constexpr int kTabCaptions[] = {kStrTabCalculation, kStrTabInstrumentClock, kStrTabKFactor};

// The File menu keeps its Japanese texts in both languages.
const char* const kMenuFileText = "ファイル(&F)";
const char* const kMenuOpenText = "開く(&O)";
const char* const kMenuSaveText = "保存(&S)";
const char* const kMenuExitText = "閉じる(&C)";
// Starts in the middle of an entry on purpose: chooseProgramFile puts the translated text for all
// files in front of it.
const char* const kProgramFileFilter = " (*.*)|*.*|Data FILE (*.ini)|*.ini|";
constexpr int kProgramFileFilterIndex = 2;

// Pads to two digits and cuts nothing: 7 gives "07", 12 gives "12".
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The fields of an hh:mm:ss text by position.
QString TimeField(const QString& time, int field)
{
    // Each field takes two digits and a separator, so field n starts at 3n: in "08:15:30" field 1
    // starts at 3 and gives "15". A text too short for the field gives an empty string.
    return time.mid(field * 3, 2);
}

// Only moves of the focus that the user makes inside the window count as leaving a box: a message
// box, a menu or another application taking the focus for a while do not, nor does the window
// itself putting the focus back into a box that refused to be left.
bool UserLeftTheBox(Qt::FocusReason reason)
{
    // keepFocusIn and programAcceptable set the focus with Qt::OtherFocusReason, which is not in
    // this list, so putting the focus back does not start another check of the box it comes from.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// Finds the tab page that holds the widget at any depth. A control outside the pages, such as the
// Close button, gives null.
QWidget* PageOf(QWidget* widget, QTabWidget* tabs)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(widget)) return tabs->widget(i);
    return nullptr;
}

}  // namespace

// The order of the steps matters. Captions are set through controls found by name, the program
// boxes store pointers to controls, and ShowProgram selects entries that fillTimeLists must have
// added.
FrmTarveloSetting::FrmTarveloSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow,
                                     InstrumentLink& link)
    : TarveloDialog(state, platform, mainWindow), m_link(link)
{
    setObjectName(QStringLiteral("FrmTarveloSetting"));
    buildControls();
    ApplyCaptions();
    // Stays set until the window is first activated (changeEvent). Until then leaveStartDateBox
    // passes it on as the reason to skip the date check.
    Loading = kTrue;

    // The box must hold the longest date of the layout. A layout without leading zeros writes one
    // character for a month or day that may need two, so "M/d/yyyy" has 8 characters but allows
    // 10, enough for "12/31/2024".
    int dateLength = static_cast<int>(m_state.ShortDateFormat.size());
    if (m_state.MonthLeadingZero == 0) ++dateLength;
    if (m_state.DayLeadingZero == 0) ++dateLength;
    // A length of 0 (no date layout known) leaves the box unlimited.
    if (dateLength > 0) m_startDateBox->setMaxLength(dateLength);

    m_state.StartTimeRejected = 0;
    // The restore value of a box that only takes 1 to 30000; a settings file with a number beyond the
    // 16-bit range is held at its limit rather than wrapped.
    SavedNumber = static_cast<qint16>(std::clamp(RoundHalfEven(m_state.DustMeasureNumber),
                                                 double(std::numeric_limits<qint16>::min()),
                                                 double(std::numeric_limits<qint16>::max())));
    // These are the values found when the window opened, and later edits do not change them. A
    // rejected or emptied box goes back to them, not to the last accepted entry.
    SavedMinute = m_state.DustMeasureTime_Minute;
    SavedSecond = m_state.DustMeasureTime_Second;
    SavedKFactor = m_state.TarveloKFactor;
    // The textEdited handlers in buildControls address these entries by position: 0 the number of
    // measurements, 1 the minutes, 2 the seconds. Each entry joins a box with its range, the
    // member of the application state it writes to and its restore value.
    m_programBoxes = {
        ProgramBox{m_measureNumberBox, &kMeasureNumberEntry, &ApplicationState::DustMeasureNumber, double(SavedNumber)},
        ProgramBox{m_samplingMinutesBox, &kSamplingMinuteEntry, &ApplicationState::DustMeasureTime_Minute, SavedMinute},
        ProgramBox{m_samplingSecondsBox, &kSamplingSecondEntry, &ApplicationState::DustMeasureTime_Second,
                   SavedSecond}};

    fillTimeLists();

    // A port that cannot be opened has shown its message; "Send" then reports the link error.
    if (m_state.ProgMode != kFalse) m_link.OpenPort();

    ShowProgram();
    showClockAtLoad();
    ShowKFactor();
}

// Creates the controls, places them and connects them. The object names are not decoration:
// ApplyCaptions finds the controls by them. The program boxes' handlers read m_programBoxes, which
// the constructor fills afterwards; that works because they run only when the user types.
void FrmTarveloSetting::buildControls()
{
    const auto label = [this](const char* name, QWidget* buddy = nullptr) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        // A row with several fields passes no buddy, since a label can have only one;
        // ApplyCaptions names the fields of such rows through NameTimeParts.
        l->setBuddy(buddy);
        return l;
    };
    const auto box = [this](const char* name, int width, bool readOnly = false) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(width);
        b->setReadOnly(readOnly);
        return b;
    };
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // A click leaves the focus where it is, so the box being edited is checked by the click itself
        // (leaveFocusedBox) and a refused entry cannot be sent. Enter in a box sends nothing.
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        return b;
    };
    const auto list = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMaxVisibleItems(12);
        c->setFixedWidth(60);
        return c;
    };
    // The stretch after the widgets keeps them together at the left; buttonRow puts it in front
    // and so moves its buttons to the right.
    const auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(4);
        for (QWidget* w : widgets) layout->addWidget(w);
        layout->addStretch();
        return layout;
    };
    const auto buttonRow = [](std::initializer_list<QWidget*> widgets) {
        auto* layout = new QHBoxLayout;
        layout->addStretch();
        for (QWidget* w : widgets) layout->addWidget(w);
        return layout;
    };

    auto* menuBar = new QMenuBar(this);
    m_menuFile = menuBar->addMenu(QString());
    m_menuFile->setObjectName(QStringLiteral("MenuFile"));
    m_menuOpen = new QAction(this);
    m_menuOpen->setObjectName(QStringLiteral("MenuOpen"));
    m_menuSave = new QAction(this);
    m_menuSave->setObjectName(QStringLiteral("MenuSave"));
    m_menuExit = new QAction(this);
    m_menuExit->setObjectName(QStringLiteral("MenuExit"));
    m_menuFile->addAction(m_menuOpen);
    m_menuFile->addSeparator();
    m_menuFile->addAction(m_menuSave);
    m_menuFile->addSeparator();
    m_menuFile->addAction(m_menuExit);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // Every caption whole, in either language: the window grows to the width of all tabs.
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setUsesScrollButtons(false);

    // Program tab.
    auto* program = new QWidget;
    m_measureNumberBox = box("Text1", 72);
    m_samplingMinutesBox = box("Text2", 40);
    m_samplingSecondsBox = box("Text3", 40);
    m_totalMinutesBox = box("Text10", 72, true);
    m_totalSecondsBox = box("Text11", 40, true);
    m_startDateBox = box("Text4", 104);
    m_startHourList = list("Combo1");
    m_startMinuteList = list("Combo2");
    m_startSecondList = list("Combo3");
    m_sendProgramButton = button("Command1");
    auto* programGrid = new QGridLayout;
    programGrid->setHorizontalSpacing(12);
    programGrid->setVerticalSpacing(10);
    programGrid->addWidget(label("Label27", m_measureNumberBox), 0, 0);
    programGrid->addLayout(row({m_measureNumberBox}), 0, 1);
    programGrid->addWidget(label("Label2"), 1, 0);
    programGrid->addLayout(row({m_samplingMinutesBox, label("Label13"), m_samplingSecondsBox, label("Label8")}), 1, 1);
    programGrid->addWidget(label("Label3"), 2, 0);
    programGrid->addLayout(row({m_totalMinutesBox, label("Label14"), m_totalSecondsBox, label("Label9")}), 2, 1);
    programGrid->addWidget(label("Label4", m_startDateBox), 3, 0);
    programGrid->addLayout(row({m_startDateBox}), 3, 1);
    programGrid->addWidget(label("Label5"), 4, 0);
    programGrid->addLayout(
        row({m_startHourList, label("Label6"), m_startMinuteList, label("Label7"), m_startSecondList, label("Label1")}),
        4, 1);
    programGrid->setColumnStretch(1, 1);
    auto* programPage = new QVBoxLayout(program);
    programPage->setContentsMargins(16, 16, 16, 12);
    programPage->addLayout(programGrid);
    programPage->addStretch();
    programPage->addLayout(buttonRow({m_sendProgramButton}));
    m_tabs->addTab(program, QString());

    // Clock tab.
    auto* clock = new QWidget;
    m_systemDateBox = box("Text5", 128, true);
    m_systemTimeBox = box("Text6", 128, true);
    m_instrumentDateBox = box("Text7", 128, true);
    m_instrumentTimeBox = box("Text8", 128, true);
    for (QLineEdit* b : {m_systemDateBox, m_systemTimeBox, m_instrumentDateBox, m_instrumentTimeBox})
        b->setAlignment(Qt::AlignCenter);
    m_sendClockButton = button("Command3");
    m_refreshClockButton = button("Command4");
    auto* clockGrid = new QGridLayout;
    clockGrid->setHorizontalSpacing(12);
    clockGrid->setVerticalSpacing(4);
    clockGrid->addWidget(label("Label15", m_systemDateBox), 0, 0);
    clockGrid->addWidget(label("Label16", m_instrumentDateBox), 0, 2);
    clockGrid->addWidget(m_systemDateBox, 1, 0);
    clockGrid->addWidget(label("Label19"), 1, 1);
    clockGrid->addWidget(m_instrumentDateBox, 1, 2);
    clockGrid->setRowMinimumHeight(2, 12);
    clockGrid->addWidget(label("Label17", m_systemTimeBox), 3, 0);
    clockGrid->addWidget(label("Label18", m_instrumentTimeBox), 3, 2);
    clockGrid->addWidget(m_systemTimeBox, 4, 0);
    clockGrid->addWidget(label("Label20"), 4, 1);
    clockGrid->addWidget(m_instrumentTimeBox, 4, 2);
    clockGrid->setColumnStretch(3, 1);
    auto* clockPage = new QVBoxLayout(clock);
    clockPage->setContentsMargins(16, 16, 16, 12);
    clockPage->addLayout(clockGrid);
    clockPage->addStretch();
    clockPage->addLayout(buttonRow({m_sendClockButton, m_refreshClockButton}));
    m_tabs->addTab(clock, QString());

    // K-factor tab.
    auto* kFactor = new QWidget;
    m_kFactorBox = box("Text9", 104);
    m_sendKFactorButton = button("Command5");
    auto* kFactorPage = new QVBoxLayout(kFactor);
    kFactorPage->setContentsMargins(16, 16, 16, 12);
    kFactorPage->addWidget(label("Label21", m_kFactorBox));
    kFactorPage->addLayout(row({m_kFactorBox}));
    kFactorPage->addStretch();
    kFactorPage->addLayout(buttonRow({m_sendKFactorButton}));
    m_tabs->addTab(kFactor, QString());

    m_closeButton = button("Command6");

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_tabs);
    layout->addLayout(buttonRow({m_closeButton}));
    // Ties the window to the size its layout asks for: the user cannot resize it, and it grows by
    // itself when another language or font needs more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only configured here. It starts when the clock tab is chosen or after a successful clock
    // transfer.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("Timer1"));
    m_clockTimer->setInterval(kClockIntervalMs);

    // Only boxes the user can type in are watched. The filter selects their text on entry and has
    // them checked on leaving; the read-only boxes and the lists need neither.
    for (QLineEdit* b : {m_measureNumberBox, m_samplingMinutesBox, m_samplingSecondsBox, m_startDateBox, m_kFactorBox})
        b->installEventFilter(this);
    // textEdited is emitted for typing but not for setText, so ShowProgram can rewrite the boxes
    // without calling these handlers again.
    connect(m_measureNumberBox, &QLineEdit::textEdited, this, [this] { onProgramBoxEdited(m_programBoxes[0]); });
    connect(m_samplingMinutesBox, &QLineEdit::textEdited, this, [this] { onProgramBoxEdited(m_programBoxes[1]); });
    connect(m_samplingSecondsBox, &QLineEdit::textEdited, this, [this] { onProgramBoxEdited(m_programBoxes[2]); });
    // The date is stored as typed, since a half-written date cannot be judged; it is checked when
    // the box is left and again before sending.
    connect(m_startDateBox, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_state.DustMeasureStartDate = text; });
    connect(m_kFactorBox, &QLineEdit::textEdited, this, &FrmTarveloSetting::onKFactorEdited);
    // activated reports a choice by the user only, so setCurrentIndex in ShowProgram does not come
    // back here as a new start time.
    connect(m_startHourList, &QComboBox::activated, this, [this](int index) { onTimeListChosen(0, index); });
    connect(m_startMinuteList, &QComboBox::activated, this, [this](int index) { onTimeListChosen(1, index); });
    connect(m_startSecondList, &QComboBox::activated, this, [this](int index) { onTimeListChosen(2, index); });
    connect(m_sendProgramButton, &QPushButton::clicked, this, &FrmTarveloSetting::SendProgram);
    connect(m_sendClockButton, &QPushButton::clicked, this, &FrmTarveloSetting::SendClock);
    connect(m_sendKFactorButton, &QPushButton::clicked, this, &FrmTarveloSetting::SendKFactor);
    // The button leaves the focus in the box being edited, so that box is checked here first; a
    // refused entry keeps the window open.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (leaveFocusedBox()) exitWindow();
    });
    connect(m_menuOpen, &QAction::triggered, this, &FrmTarveloSetting::openProgramFile);
    connect(m_menuSave, &QAction::triggered, this, &FrmTarveloSetting::saveProgramFile);
    connect(m_menuExit, &QAction::triggered, this, &FrmTarveloSetting::exitWindow);
    // Connected after the pages are in place and the timer exists: adding the first page already
    // emits currentChanged, and onTabChanged uses the timer.
    connect(m_tabs, &QTabWidget::currentChanged, this, &FrmTarveloSetting::onTabChanged);
    connect(m_clockTimer, &QTimer::timeout, this, &FrmTarveloSetting::onClockTick);
}

// Fills in the texts for the current language, looking the controls up by name, so it can run only
// after buildControls.
void FrmTarveloSetting::ApplyCaptions()
{
    setWindowTitle(ResString(m_state, kStrInstrumentSettingTitle));
    for (int tab = 0; tab < m_tabs->count(); ++tab) m_tabs->setTabText(tab, ResString(m_state, kTabCaptions[tab]));
    // Labels and buttons both have a Qt property called "text", so one loop serves both without
    // knowing the class of each control.
    for (const Caption& caption : kCaptions)
        findChild<QWidget*>(QLatin1String(caption.control))->setProperty("text", ResString(m_state, caption.id));
    // Shows the expected layout beside the caption, for instance "(yyyy/MM/dd):" after the label
    // text.
    findChild<QLabel*>(QStringLiteral("Label4"))
        ->setText(ResString(m_state, kStrStartDateLabel) + u'(' + m_state.ShortDateFormat + QStringLiteral("):"));
    const auto caption = [this](const char* name) { return findChild<QLabel*>(QLatin1String(name)); };
    NameTimeParts(m_state, *caption("Label2"),
                  {{m_samplingMinutesBox, TimePart::Minutes}, {m_samplingSecondsBox, TimePart::Seconds}});
    NameTimeParts(m_state, *caption("Label3"),
                  {{m_totalMinutesBox, TimePart::Minutes}, {m_totalSecondsBox, TimePart::Seconds}});
    NameTimeParts(m_state, *caption("Label5"),
                  {{m_startHourList, TimePart::Hours},
                   {m_startMinuteList, TimePart::Minutes},
                   {m_startSecondList, TimePart::Seconds}});
    m_menuFile->setTitle(QString::fromUtf8(kMenuFileText));
    m_menuOpen->setText(QString::fromUtf8(kMenuOpenText));
    m_menuSave->setText(QString::fromUtf8(kMenuSaveText));
    m_menuExit->setText(QString::fromUtf8(kMenuExitText));
    ApplyLanguageFonts(m_state, this);
}

// ShowProgram turns a time field into an index, and onTimeListChosen turns an index back into
// text, so the lists must start at 0 and leave no value out.
void FrmTarveloSetting::fillTimeLists()
{
    // An entry's index is its value.
    for (int hour = 0; hour < 24; ++hour) m_startHourList->addItem(TwoDigits(hour));
    for (QComboBox* list : {m_startMinuteList, m_startSecondList})
        for (int value = 0; value < 60; ++value) list->addItem(TwoDigits(value));
}

// No exchange runs here: the instrument boxes start with the computer's date and time and keep
// them until a tick on the clock tab reads the instrument.
void FrmTarveloSetting::showClockAtLoad()
{
    const QString today = m_platform.locale.formatShortDate(m_platform.clock.now().date());
    m_systemDateBox->setText(NormalizeDateText(m_state, m_platform, today));
    const QString now = CurrentTimeText(m_state, m_platform);
    m_systemTimeBox->setText(now);
    m_state.InstrumentDateText = today;
    m_state.InstrumentTimeText = now;
    m_instrumentDateBox->setText(m_state.InstrumentDateText);
    m_instrumentTimeBox->setText(m_state.InstrumentTimeText);
}

// Redraws the program tab from the application state. It runs after accepted and rejected edits,
// after a program file is loaded and at each activation, so a change to the program needs only to
// set the state and call this.
void FrmTarveloSetting::ShowProgram()
{
    // The total follows the program shown, also when it came from a program file or the settings file.
    ComputeTotalTime(m_state);
    const auto show = [](QLineEdit* box, const QString& text) {
        // Rewriting an unchanged text would move the cursor of the box being typed in.
        if (box->text() != text) box->setText(text);
    };
    show(m_measureNumberBox, GeneralNumberForm(m_state.DustMeasureNumber));
    show(m_samplingMinutesBox, GeneralNumberForm(m_state.DustMeasureTime_Minute));
    show(m_samplingSecondsBox, GeneralNumberForm(m_state.DustMeasureTime_Second));
    show(m_totalMinutesBox, GeneralNumberForm(m_state.DustMeasureTotalTime_Minute));
    show(m_totalSecondsBox, GeneralNumberForm(m_state.DustMeasureTotalTime_Second));
    show(m_startDateBox, m_state.DustMeasureStartDate);

    // An empty start time is replaced in the state itself, not just on the screen, so the time
    // filled in at the first display stays put at later calls.
    if (m_state.DustMeasureStartTime.isEmpty()) m_state.DustMeasureStartTime = CurrentTimeText(m_state, m_platform);
    // The three parts are kept as members because onTimeListChosen replaces one of them and joins
    // all three again.
    StartHourText = TimeField(m_state.DustMeasureStartTime, 0);
    StartMinuteText = TimeField(m_state.DustMeasureStartTime, 1);
    StartSecondText = TimeField(m_state.DustMeasureStartTime, 2);
    const std::pair<QComboBox*, const QString*> lists[] = {{m_startHourList, &StartHourText},
                                                           {m_startMinuteList, &StartMinuteText},
                                                           {m_startSecondList, &StartSecondText}};
    for (const auto& [list, text] : lists) {
        // A time from a damaged program file that no entry matches selects nothing.
        const int index = static_cast<int>(LenientNumber(*text));
        // A minute field of 75, for example, is not below the 60 entries of its list, so the index
        // becomes -1 and the list shows no choice.
        list->setCurrentIndex(index < list->count() ? index : -1);
    }
}

// Rewrites the box unconditionally, which moves the cursor. It is therefore used at load and after
// a rejected entry, not after an accepted keystroke.
void FrmTarveloSetting::ShowKFactor()
{
    m_kFactorBox->setText(GeneralNumberForm(m_state.TarveloKFactor));
}

// Judges the box after each keystroke. An ignored entry leaves state and text alone; an accepted
// one goes into the state; a rejected one brings back the value from the opening of the window.
// With 5 at the opening, 12 typed and then a rejected character, the box returns to 5, not to 12.
void FrmTarveloSetting::onProgramBoxEdited(ProgramBox& entry)
{
    const TypedResult typed = CheckTypedEntry(*entry.range, entry.box->text(), false);
    switch (typed.verdict) {
        case TypedEntry::Ignored:
            return;
        case TypedEntry::Accepted:
            m_state.*entry.variable = typed.value;
            break;
        case TypedEntry::Rejected:
            ShowMessage(m_platform.messages, RangeMessage(m_state, *entry.range), MsgButtons::Ok, MsgIcon::Critical,
                        ResString(m_state, kStrInstrumentSettingTitle));
            m_state.*entry.variable = entry.restore;
            break;
    }
    ShowProgram();
}

// Final check of one box; false means that a message was shown and the focus went back into the
// box. It tests the value in the state rather than the text, so it also catches a value that came
// from a file and was never typed.
bool FrmTarveloSetting::leaveProgramBox(ProgramBox& entry)
{
    // The restored value still goes through the checks below, since the settings it came from may
    // hold a number outside the range.
    if (entry.box->text().isEmpty()) {
        m_state.*entry.variable = entry.restore;
        ShowProgram();
    }
    if (!AcceptedOnLeaving(*entry.range, m_state.*entry.variable)) {
        ShowMessage(m_platform.messages, RangeMessage(m_state, *entry.range), MsgButtons::Ok, MsgIcon::Critical,
                    ResString(m_state, kStrInstrumentSettingTitle));
        keepFocusIn(entry.box);
        return false;
    }
    // Zero is refused only for minutes and seconds together: 0 min 30 s passes, 0 min 0 s does
    // not. To go from 1 min 0 s to 0 min 30 s the user has to enter the seconds first, because
    // leaving the minutes at 0 while the seconds are 0 is refused.
    const bool samplingBox = entry.box == m_samplingMinutesBox || entry.box == m_samplingSecondsBox;
    if (samplingBox && SamplingTimeIsZero(m_state.DustMeasureTime_Minute, m_state.DustMeasureTime_Second)) {
        showSetupError(kStrSetupIncorrect);
        keepFocusIn(entry.box);
        return false;
    }
    return true;
}

// An accepted entry returns without rewriting the box, so an unfinished decimal keeps its text and
// cursor. Unlike in the program boxes, any other verdict counts as a rejection and brings back the
// K factor from the opening of the window.
void FrmTarveloSetting::onKFactorEdited()
{
    const TypedResult typed = CheckTypedEntry(kKFactorEntry, m_kFactorBox->text(), true);
    if (typed.verdict == TypedEntry::Accepted) {
        m_state.TarveloKFactor = typed.value;
        return;
    }
    ShowMessage(m_platform.messages, RangeMessage(m_state, kKFactorEntry), MsgButtons::Ok, MsgIcon::Critical,
                ResString(m_state, kStrInstrumentSettingTitle));
    m_state.TarveloKFactor = SavedKFactor;
    ShowKFactor();
}

// Tests the stored K factor, not the text, and moves the focus back when it is out of range.
bool FrmTarveloSetting::leaveKFactorBox()
{
    if (AcceptedOnLeaving(kKFactorEntry, m_state.TarveloKFactor)) return true;
    ShowMessage(m_platform.messages, RangeMessage(m_state, kKFactorEntry), MsgButtons::Ok, MsgIcon::Critical,
                ResString(m_state, kStrInstrumentSettingTitle));
    keepFocusIn(m_kFactorBox);
    return false;
}

// Returns the verdict without moving the focus back; only programAcceptable does that for the
// date.
bool FrmTarveloSetting::leaveStartDateBox()
{
    // Before the first activation the window's own display of the loaded date must not complain.
    return checkStartDate(Loading);
}

// Runs the checks in order and stops at the first that fails. Only the calendar check is reported
// from here. A nonzero skipWhileLoading is handed to the first check alone; the other two run
// regardless.
bool FrmTarveloSetting::checkStartDate(qint16 skipWhileLoading)
{
    qint16 noTimeRejection = 0;
    if (!CheckStartDateTime(m_state, m_platform, skipWhileLoading, noTimeRejection, kDateCheck)) return false;
    if (!CheckStartDate(m_state, m_platform)) return false;
    if (StartDateInCalendar(m_state)) return true;
    showSetupError(kStrSetupIncorrect);
    return false;
}

// Checks the complete program before sending. leaveFocusedBox covers just one box, and values
// loaded from a file may not have passed through any. It stops at the first failure, with the
// focus on the control concerned.
bool FrmTarveloSetting::programAcceptable()
{
    for (ProgramBox& entry : m_programBoxes)
        if (!leaveProgramBox(entry)) return false;
    // Passes 0 instead of Loading, so sending gets no exemption from the date check.
    if (!checkStartDate(0)) {
        keepFocusIn(m_startDateBox);
        return false;
    }
    // The instrument cannot start a program at a time of today that has gone by.
    qint16 noDateSkip = 0;
    qint16 timeRejected = 0;
    if (!CheckStartDateTime(m_state, m_platform, noDateSkip, timeRejected, kTimeCheck)) {
        // The hour list stands on the same page as the send button, so no page has to be brought
        // forward first, as keepFocusIn does.
        m_startHourList->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Replaces one part of the start time and joins the three again. With 08:15:30 shown, choosing
// entry 5 in list 1 makes the minutes "05" and the stored time 08:05:30.
void FrmTarveloSetting::onTimeListChosen(int list, int index)
{
    QString* texts[] = {&StartHourText, &StartMinuteText, &StartSecondText};
    *texts[list] = TwoDigits(index);
    m_state.DustMeasureStartTime = StartHourText + u':' + StartMinuteText + u':' + StartSecondText;
    ShowProgram();
}

// Needed because a clicked button does not take the focus, so no focus change would trigger the
// check of the box being edited. If the user reached the button with Tab, the focus is on the
// button, the box has its check from eventFilter, and this returns true.
bool FrmTarveloSetting::leaveFocusedBox()
{
    QWidget* focused = QApplication::focusWidget();
    for (ProgramBox& entry : m_programBoxes)
        if (focused == entry.box) return leaveProgramBox(entry);
    if (focused == m_kFactorBox) return leaveKFactorBox();
    if (focused == m_startDateBox) return leaveStartDateBox();
    return true;
}

// The page comes first: the user may have left the box by choosing another tab, and a box on a
// hidden page cannot show the focus.
void FrmTarveloSetting::keepFocusIn(QLineEdit* box)
{
    if (QWidget* page = PageOf(box, m_tabs)) m_tabs->setCurrentWidget(page);
    box->setFocus(Qt::OtherFocusReason);
}

// Only watches: both cases schedule their work for later and the event still goes to the base
// class, so the boxes handle focus as usual.
bool FrmTarveloSetting::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (box && event->type() == QEvent::FocusOut && UserLeftTheBox(static_cast<QFocusEvent*>(event)->reason())) {
        // The check shows its messages once the focus has settled in the control the user went to.
        QTimer::singleShot(0, this, [this, box] {
            // The window may have been closed between the loss of focus and this call; a message
            // about its entries would then come too late.
            if (!isVisible()) return;
            for (ProgramBox& entry : m_programBoxes)
                if (box == entry.box) leaveProgramBox(entry);
            if (box == m_kFactorBox) leaveKFactorBox();
            if (box == m_startDateBox) leaveStartDateBox();
        });
    }
    return TarveloDialog::eventFilter(watched, event);
}

// The focused box is checked first, and its refusal ends the attempt, so one bad entry does not
// produce two messages. Queue makes the request wait for a clock read in progress instead of being
// dropped.
void FrmTarveloSetting::SendProgram()
{
    if (!leaveFocusedBox() || !programAcceptable()) return;
    runExchange(
        m_link.exchanges(), {m_closeButton, m_tabs, m_menuFile->menuAction()}, [this] { return runProgramExchange(); },
        ExchangeRunner::Overlap::Queue);
}

void FrmTarveloSetting::SendClock()
{
    if (!leaveFocusedBox()) return;
    runExchange(
        m_link.exchanges(), {m_sendClockButton, m_refreshClockButton, m_closeButton, m_tabs, m_menuFile->menuAction()},
        [this] { return runClockExchange(); }, ExchangeRunner::Overlap::Queue);
}

void FrmTarveloSetting::SendKFactor()
{
    if (!leaveFocusedBox()) return;
    runExchange(
        m_link.exchanges(), {m_sendKFactorButton, m_closeButton, m_tabs, m_menuFile->menuAction()},
        [this] { return runKFactorExchange(); }, ExchangeRunner::Overlap::Queue);
}

void FrmTarveloSetting::onClockTick()
{
    // A tick that comes while an exchange still runs is skipped; the next one reads the clock.
    runExchange(m_link.exchanges(), {}, [this] { return showInstrumentClock(); });
}

// Gets the line ready before a command or a clock read. False means only that the port could not
// be opened; an instrument that does not confirm still gives true, and the exchange that follows
// shows whether it answers.
QCoro::Task<bool> FrmTarveloSetting::prepareLine()
{
    if (!m_link.reopenPort()) co_return false;
    if (m_link.needsResynchronising()) {
        co_await m_link.ConfirmInstrument();
        // Once per open, answered or not: an instrument that never says "AN" is not asked again
        // before every clock read.
        if (!m_link.exchanges().isStopRequested()) m_link.markResynchronised();
    }
    co_return true;
}

// The parameters are taken by value because the coroutine may be suspended in prepareLine before
// it uses them. A port that cannot be opened is reported as SerialError, so callers treat it like
// any other failed command.
QCoro::Task<InstrumentLink::Exchange> FrmTarveloSetting::exchange(char letter, QByteArray parameters)
{
    const bool ready = co_await prepareLine();
    if (!ready) co_return InstrumentLink::Exchange::SerialError;
    co_return co_await m_link.SendCommand(letter, std::move(parameters));
}

// Sends the program and reports the outcome. releaseBusy comes before each message, because the
// message waits for the user while the exchange itself is over. A stopped exchange ends without
// any message. With ProgMode off the completion message appears without anything being sent.
QCoro::Task<> FrmTarveloSetting::runProgramExchange()
{
    ExchangeRunner& exchanges = m_link.exchanges();
    if (m_state.ProgMode != kFalse) {
        const QByteArray parameters = ProgramParameters(
            m_state, [this](const QString& date) { return NormalizeDateText(m_state, m_platform, date); });
        // A start date or time that is no date or time (letters typed, a damaged program file) would
        // reach the instrument as a malformed program.
        if (!ProgramParametersWellFormed(parameters)) {
            exchanges.releaseBusy();
            showSetupError(kStrSetupIncorrect);
            co_return;
        }
        const auto sent = co_await exchange('P', parameters);
        if (sent == InstrumentLink::Exchange::Stopped) co_return;
        if (sent != InstrumentLink::Exchange::Acknowledged) {
            exchanges.releaseBusy();
            showLinkError();
            co_return;
        }
    }
    exchanges.releaseBusy();
    ShowMessage(m_platform.messages, ResString(m_state, kStrCompleted), MsgButtons::Ok, MsgIcon::None,
                MessageBoxTitle(m_state));
}

// Sets the instrument's clock to the computer's. The timer rests meanwhile, so no new clock reads
// are requested during the transfer, and starts again only after success or when ProgMode is off.
QCoro::Task<> FrmTarveloSetting::runClockExchange()
{
    m_clockTimer->stop();
    const QString today = m_platform.locale.formatShortDate(m_platform.clock.now().date());
    const QString normalizedToday = NormalizeDateText(m_state, m_platform, today);
    const QByteArray fields =
        ClockParameters(normalizedToday, m_state.YearDigits, CurrentTimeText(m_state, m_platform));
    if (m_state.ProgMode != kFalse) {
        const auto sent = co_await exchange('T', fields);
        if (sent == InstrumentLink::Exchange::Stopped) co_return;
        if (sent != InstrumentLink::Exchange::Acknowledged) {
            // The clock display stands still until the clock tab is chosen again.
            m_link.exchanges().releaseBusy();
            showLinkError();
            co_return;
        }
    }
    m_link.exchanges().releaseBusy();
    m_clockTimer->start(kClockIntervalMs);
}

// Sends the K factor. Success passes silently, unlike for the program; only a failure is shown.
QCoro::Task<> FrmTarveloSetting::runKFactorExchange()
{
    if (m_state.ProgMode == kFalse) co_return;
    // Each co_await stands in a statement of its own: GCC 12 miscompiles one inside && or ?:.
    const auto sent = co_await exchange('E', KFactorParameters(m_state.TarveloKFactor));
    if (sent == InstrumentLink::Exchange::Acknowledged || sent == InstrumentLink::Exchange::Stopped) co_return;
    m_link.exchanges().releaseBusy();
    showLinkError();
}

// Refreshes the clock tab once per tick. With ProgMode off the instrument time follows the
// computer's and the instrument date stays as shown at load.
QCoro::Task<> FrmTarveloSetting::showInstrumentClock()
{
    const QString now = CurrentTimeText(m_state, m_platform);
    m_systemTimeBox->setText(now);
    if (m_state.ProgMode == kFalse) {
        m_instrumentTimeBox->setText(now);
        co_return;
    }
    // A port that cannot be opened again leaves the boxes empty, as a clock that does not answer.
    const bool ready = co_await prepareLine();
    // Stays empty when the line is not ready, so an unopened port and a silent instrument share
    // the branch below.
    QByteArray line;
    if (ready) line = co_await m_link.readClock();
    if (line.isEmpty()) {
        m_instrumentDateBox->clear();
        m_instrumentTimeBox->clear();
        co_return;
    }
    const ClockLine clock = SplitClockLine(line);
    m_instrumentDateBox->setText(clock.date);
    m_instrumentTimeBox->setText(clock.time);
}

// Choosing the clock tab also restarts a display that a failed transfer had halted. The first
// reading comes one interval after the choice, not at once.
void FrmTarveloSetting::onTabChanged(int index)
{
    if (index == kClockTab)
        m_clockTimer->start(kClockIntervalMs);
    else
        m_clockTimer->stop();
}

// Returns no value when no file was chosen; both callers then leave everything unchanged.
std::optional<QString> FrmTarveloSetting::chooseProgramFile(FileDialogRequest::Mode mode)
{
    FileDialogRequest request;
    request.mode = mode;
    request.initialFolder = m_state.DefaultFolder;
    request.filter = ResString(m_state, kStrAllFiles) + QLatin1String(kProgramFileFilter);
    request.selectedFilter = kProgramFileFilterIndex;
    return ChooseFile(m_platform.fileDialogs, request);
}

// The loaded values are shown as they are; programAcceptable judges them when the user sends the
// program.
void FrmTarveloSetting::openProgramFile()
{
    const std::optional<QString> path = chooseProgramFile(FileDialogRequest::Mode::Open);
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadProgramFile(m_state, m_platform, *path);
    // Override cursors form a stack in Qt, so each one set needs its restore, or the wait cursor
    // would remain.
    QApplication::restoreOverrideCursor();
    ShowProgram();
}

// Writes from the application state, which already holds the accepted edits, so nothing has to be
// collected from the boxes.
void FrmTarveloSetting::saveProgramFile()
{
    const std::optional<QString> path = chooseProgramFile(FileDialogRequest::Mode::Save);
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveProgramFile(m_state, m_platform, *path);
    QApplication::restoreOverrideCursor();
}

void FrmTarveloSetting::exitWindow()
{
    m_clockTimer->stop();
    close();
}

// Stops the timer here as well as in exitWindow, because the window can also be closed without
// going through that method. The port is closed under the same condition under which the
// constructor opened it.
void FrmTarveloSetting::onClosing()
{
    m_clockTimer->stop();
    if (m_state.ProgMode != kFalse) m_link.ClosePort();
}

// ActivationChange is sent both when the window gains and when it loses activation, hence the test
// of isActiveWindow. Loading ends at the first gain; later ones, for instance after a message box
// closes, only redraw the program.
void FrmTarveloSetting::changeEvent(QEvent* event)
{
    TarveloDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ShowProgram();
        Loading = kFalse;
    }
}

// The text comes from the link, which knows the cause, so this must be called before another
// exchange can replace it.
void FrmTarveloSetting::showLinkError()
{
    ShowMessage(m_platform.messages, m_link.failureMessage(), MsgButtons::Ok, MsgIcon::None, MessageBoxTitle(m_state));
}

// Shows a refused setting under this window's own title with the critical icon, as the range
// messages do; link errors use the general message title and no icon.
void FrmTarveloSetting::showSetupError(int stringId)
{
    ShowMessage(m_platform.messages, ResString(m_state, stringId), MsgButtons::Ok, MsgIcon::Critical,
                ResString(m_state, kStrInstrumentSettingTitle));
}

}  // namespace tarvelo

#include "moc_FrmTarveloSetting.cpp"
