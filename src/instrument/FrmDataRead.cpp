/*
 * Runs the window that lists the records stored in the instrument and reads the chosen ones into
 * files. The first activation starts ReadHeaders, which fills Headers and the grid; the send
 * button then starts ReadSelectedRecords, which reads and saves one record after another. Both are
 * coroutines that open the port themselves and close it on their way out, while m_reader's signals
 * drive the status bar. The Reading ID box is the hub for the current record: grid clicks and the
 * arrows write to it, and its change handler updates CurrentRecord and the other two. StopReading
 * ends a read and the window, m_cancelRequested only the series of records.
 */
#include "instrument/FrmDataRead.h"

#include "dialogs/AppIcon.h"
#include "common/NumberText.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "instrument/RecordGrid.h"
#include "instrument/UpDownControl.h"
#include "link/InstrumentLink.h"
#include "measure/RandomSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/SerialPort.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <numeric>

namespace tarvelo {
namespace {

using Outcome = StoredDataReader::Outcome;

constexpr int kNumberBoxWidth = 64;
constexpr int kButtonWidth = 96;
constexpr int kDateTimeColumnWidth = 160;
constexpr int kCountColumnWidth = 120;
constexpr int kProgressWidth = 180;

// Returns the widget it was given, so that the object name can be set inside the constructor's
// initializer list.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// m_reader keeps working with the timer and the random source handed to it here, and members are
// initialized in the order of their declaration, so both must stay declared before m_reader. A
// random source of its own is made only when the caller passes none.
FrmDataRead::FrmDataRead(ApplicationState& state, Platform& platform, QWidget* mainWindow, InstrumentLink& link,
                         std::function<void()> prepareMainView, RandomSource* random)
    : TarveloDialog(state, platform, mainWindow),
      m_link(link),
      m_prepareMainView(std::move(prepareMainView)),
      m_ownRandom(random ? nullptr : std::make_unique<SystemRandomSource>()),
      m_recordCountLabel(Named(new QLabel(this), "Label1")),
      m_readingIdLabel(Named(new QLabel(this), "Label2")),
      m_recordCountBox(Named(new QLineEdit(this), "Text1")),
      m_readingIdBox(Named(new QLineEdit(this), "Text2")),
      m_readingIdUpDown(Named(new UpDownControl(this), "UpDown1")),
      m_recordList(Named(new RecordGrid(this), "vaSpread1")),
      m_sendButton(Named(new QPushButton(this), "Command1")),
      m_closeButton(Named(new QPushButton(this), "Command2")),
      m_statusBar(Named(new QStatusBar(this), "StatusBar1")),
      m_statusPanel(Named(new QLabel(m_statusBar), "Panel1")),
      m_progress(Named(new QProgressBar(m_statusBar), "ProgressBar1")),
      m_characterTimer(Named(new QTimer(this), "Timer1")),
      m_reader(state, platform, link, *m_characterTimer, random ? *random : *m_ownRandom)
{
    setObjectName(QStringLiteral("FrmDataRead"));
    setWindowIcon(AppIcon());
    m_characterTimer->setInterval(StoredDataReader::kTimer1DesignIntervalMs);
    buildControls();
    ApplyCaptions();

    // Loading: nothing is shown until the instrument has told what it holds.
    CurrentRecord = 1;
    StopReading = kFalse;
    m_recordCountBox->clear();
    // Clearing the box before its textChanged signal is connected keeps onReadingIdChanged from
    // checking an empty text against a range that is not known yet.
    m_readingIdBox->clear();
    m_readingIdBox->setEnabled(false);
    m_readingIdUpDown->setEnabled(false);
    // Whoever asks the link to stop (this window's close, the main window's shutdown) ends the read.
    connect(&link.exchanges(), &ExchangeRunner::stopRequested, this, [this] { StopReading = kTrue; });

    connect(m_sendButton, &QPushButton::clicked, this,
            [this] { runExchange(m_link.exchanges(), {m_sendButton}, [this] { return ReadSelectedRecords(); }); });
    // The button has three meanings: during a read of records it asks for a cancel, with an idle
    // open port it first quiets the instrument, and otherwise it closes the window at once.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (m_readingRecords) {
            // The record being read is finished and saved; the next one is not begun.
            m_cancelRequested = true;
            // One press is enough; ReadSelectedRecords enables the button again once its loop has
            // ended.
            m_closeButton->setEnabled(false);
            return;
        }
        // The instrument may be in the middle of its output; "N" leaves it ready for the next reader.
        if (!exchanging() && m_state.ProgMode != kFalse && m_link.port().PortOpen())
            runExchange(m_link.exchanges(), {m_sendButton, m_closeButton}, [this] { return closeAfterStop(); });
        else
            close();
    });
    connect(m_recordList, &RecordGrid::released, this, &FrmDataRead::onGridRelease);
    connect(m_readingIdBox, &QLineEdit::textChanged, this, &FrmDataRead::onReadingIdChanged);
    connect(m_readingIdUpDown, &UpDownControl::valueChanged, this, &FrmDataRead::onReadingIdStepped);
    m_readingIdBox->installEventFilter(this);

    // The number of records is known before the headers arrive, so the grid gets its rows and the
    // bar its range here, and each header then moves the bar by one.
    connect(&m_reader, &StoredDataReader::recordCountRead, this, [this](int count) {
        m_recordList->setRowCount(count);
        m_progress->setRange(0, count);
        m_progress->setFormat(QStringLiteral("%v / %m"));
    });
    connect(&m_reader, &StoredDataReader::headerRead, this,
            [this](int i, int) { showStatus(QString::number(i) + ResString(m_state, kStrHeaderReading), i); });
    // The bar covers all chosen records together, while j starts again with each one. After a
    // first record of 100 samples, sample 5 of the second sets the bar to 105.
    connect(&m_reader, &StoredDataReader::sampleRead, this, [this](int j, int) {
        showStatus(QString::number(j) + ResString(m_state, kStrDataReading), m_samplesBefore + j);
    });
}

FrmDataRead::~FrmDataRead() = default;

void FrmDataRead::buildControls()
{
    m_recordCountBox->setReadOnly(true);
    m_recordCountBox->setFocusPolicy(Qt::NoFocus);
    m_recordCountBox->setFixedWidth(kNumberBoxWidth);
    m_recordCountBox->setAlignment(Qt::AlignRight);
    m_readingIdBox->setFixedWidth(kNumberBoxWidth);
    m_readingIdBox->setAlignment(Qt::AlignRight);
    m_recordCountLabel->setBuddy(m_recordCountBox);
    m_readingIdLabel->setBuddy(m_readingIdBox);
    m_sendButton->setMinimumWidth(kButtonWidth);
    m_closeButton->setMinimumWidth(kButtonWidth);
    // Enter in the Reading ID box only ends the typing; a read starts from the button alone.
    m_sendButton->setAutoDefault(false);
    m_closeButton->setAutoDefault(false);

    auto* readingId = new QHBoxLayout;
    readingId->setSpacing(0);
    readingId->addWidget(m_readingIdBox);
    readingId->addWidget(m_readingIdUpDown);
    readingId->addStretch(1);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(12);
    boxes->addWidget(m_recordCountLabel, 0, 0);
    boxes->addWidget(m_recordCountBox, 0, 1, Qt::AlignLeft);
    boxes->addWidget(m_readingIdLabel, 1, 0);
    boxes->addLayout(readingId, 1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_closeButton);

    auto* top = new QHBoxLayout;
    top->addLayout(boxes);
    top->addStretch(1);
    top->addLayout(buttons);

    m_recordList->horizontalHeader()->setMinimumSectionSize(60);

    m_statusPanel->setMinimumWidth(120);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->setTextVisible(true);
    // The bar appears with the first showStatus and goes away again with clearStatus.
    m_progress->hide();
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->addWidget(m_statusPanel, 1);
    m_statusBar->addPermanentWidget(m_progress);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 12, 6);
    content->setSpacing(10);
    content->addLayout(top);
    content->addWidget(m_recordList, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(content, 1);
    layout->addWidget(m_statusBar);
    resize(520, 400);
}

void FrmDataRead::ApplyCaptions()
{
    setWindowTitle(ResString(m_state, kStrReadDataTitle));
    m_recordCountLabel->setText(ResString(m_state, kStrTotalIds));
    m_readingIdLabel->setText(ResString(m_state, kStrReadingId));
    m_sendButton->setText(ResString(m_state, kStrSendRead));
    m_closeButton->setText(ResString(m_state, kStrClose));
    m_recordList->setHeadings({ResString(m_state, kStrDateTimeHeading), ResString(m_state, kStrCountHeading),
                               ResString(m_state, kStrKFactorHeading)});
    m_recordList->setColumnWidth(0, kDateTimeColumnWidth);
    m_recordList->setColumnWidth(1, kCountColumnWidth);
    m_recordList->setAccessibleName(ResString(m_state, kStrAccessibleStoredRecords));
    // Fonts come last, when the controls and their texts are in place.
    ApplyLanguageFonts(m_state, this);
}

void FrmDataRead::changeEvent(QEvent* event)
{
    TarveloDialog::changeEvent(event);
    // The header list is read once, when the window first comes to the front; the read runs from
    // the event loop, not inside this notification.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_headersStarted) {
        // Set before the timer fires, so that a second activation in the meantime does not queue a
        // second read.
        m_headersStarted = true;
        QTimer::singleShot(
            0, this, [this] { runExchange(m_link.exchanges(), {m_sendButton}, [this] { return ReadHeaders(); }); });
    }
}

// Reads the header list and leaves the window ready for a choice. If the port does not open, the
// link fails, a stop is asked for or the instrument holds no records, the window closes instead.
QCoro::Task<> FrmDataRead::ReadHeaders()
{
    HeadersRead = kFalse;
    if (!m_link.OpenPort()) {
        m_link.exchanges().releaseBusy();
        m_link.ClosePort();
        closeSoon();
        co_return;
    }
    const Outcome outcome = co_await m_reader.ReadHeaders(Headers);
    // The stop is tested before the outcome, because a stopped read may also count as not done,
    // and the user who closes the window should get no link error.
    if (StopReading != kFalse) {
        co_await closeAfterStop();
        co_return;
    }
    if (outcome != Outcome::Done) {
        showLinkError();
        co_return;
    }
    // Element 0 of Headers is not a record, so that record n is Headers[n]: six elements mean five
    // records.
    RecordCount = static_cast<qint16>(Headers.size() - 1);
    if (RecordCount == 0) {
        m_link.exchanges().releaseBusy();
        clearStatus();
        ShowMessage(m_platform.messages, ResString(m_state, kStrNoData), MsgButtons::Ok, MsgIcon::None,
                    MessageBoxTitle(m_state));
        m_link.ClosePort();
        closeSoon();
        co_return;
    }
    FillGrid();
    ShowHeaderList();
}

// Row i shows Headers[i], both counted from 1. In run mode the numbers are brought into a uniform
// form and the K factor, held in thousandths, is divided by 1000: 1250 appears as 1.25.
void FrmDataRead::FillGrid()
{
    const bool runMode = m_state.ProgMode != kFalse;
    m_recordList->setRowCount(RecordCount);
    for (int i = 1; i <= RecordCount; ++i) {
        const RecordHeader& header = Headers[i];
        const QString start = header.startDate + QLatin1Char(' ') + header.startTime;
        // The made-up records of the debug mode show their header texts as they are.
        if (runMode)
            m_recordList->setRowTexts(i, {start, GeneralNumberForm(LenientNumber(header.sampleCount)),
                                          GeneralNumberForm(LenientNumber(header.kFactor) / 1000)});
        else
            m_recordList->setRowTexts(i, {start, header.sampleCount, header.kFactor});
    }
}

// Opens the window for input once the headers are in. The range must be set before the Reading ID
// text, since setting the text runs onReadingIdChanged, which checks the number against that
// range. HeadersRead comes last and lets ReadSelectedRecords start.
void FrmDataRead::ShowHeaderList()
{
    m_link.ClosePort();
    m_recordCountBox->setText(QString::number(RecordCount));
    m_readingIdUpDown->setRange(1, RecordCount);
    // Row 1 is where a Shift-click before any other click starts its range, as the grid shows it.
    m_selection = GridSelection{QList<int>(RecordCount + 1, 0), 1};
    m_readingIdBox->setEnabled(true);
    m_readingIdUpDown->setEnabled(true);
    m_readingIdBox->setText(QString::number(CurrentRecord));
    clearStatus();
    m_sendButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    HeadersRead = kTrue;
}

// Reads the chosen records in turn and saves each before the next is begun, so a cancel, a stop or
// a link failure loses no record already finished. It does nothing until the header list is
// complete.
QCoro::Task<> FrmDataRead::ReadSelectedRecords()
{
    if (HeadersRead == kFalse) co_return;
    if (!m_link.OpenPort()) {
        m_link.ClosePort();
        co_return;
    }
    m_state.DataPresent = 0;
    // The callback may be empty, and calling an empty std::function throws.
    if (m_prepareMainView) m_prepareMainView();

    // The rows chosen when "Send" was pressed; clicks in the grid during the read change nothing.
    const QList<int> chosen = m_selection.selection.mid(1, m_recordList->selectedRowCount());
    // Entries outside 1 to RecordCount, such as the zeros the selection is filled with at first,
    // have no header and are passed over in the sum and in the loop.
    const auto valid = [this](int r) { return r >= 1 && r <= RecordCount; };
    const int totalSamples = std::accumulate(chosen.begin(), chosen.end(), 0, [&](int sum, int r) {
        return valid(r) ? sum + StoredDataReader::SampleCount(Headers[r]) : sum;
    });
    m_samplesBefore = 0;
    // A range of 0 to 0 would turn the bar into a busy indicator without a value, so the maximum
    // is at least 1.
    m_progress->setRange(0, std::max(totalSamples, 1));
    // From here until the loop ends, the close button cancels instead of closing.
    m_readingRecords = true;
    m_cancelRequested = false;
    m_closeButton->setText(ResString(m_state, kStrReadoutCancel));

    Outcome outcome = Outcome::Done;
    int read = 0;
    int saved = 0;
    int k = 0;
    for (const int r : chosen) {
        ++k;
        CurrentRecord = r;
        if (!valid(r)) continue;
        // The Reading ID and the grid's current row show the record being read.
        m_readingIdBox->setText(QString::number(r));
        // The copy lives in the coroutine's frame, so it stays valid while the read is suspended
        // and other events are handled.
        const RecordHeader header = Headers[r];
        // arg fills only the numbered places; the progress bar itself replaces %p with its
        // percentage. The second of three records gives "2 / 3" followed by the percentage.
        m_progress->setFormat(QStringLiteral("%1 / %2   %p%").arg(k).arg(chosen.size()));
        outcome = co_await m_reader.ReadRecord(header);
        if (outcome != Outcome::Done) break;
        ++read;
        // Moves the start of the next record's progress on by the number of samples now in the
        // table.
        m_samplesBefore += m_state.Table.DataCount;
        clearStatus();
        m_state.DataSaved = 1;
        // Without a target path the record counts as read but not as saved, so saved can end up
        // lower than read.
        if (const std::optional<QString> path = m_reader.TargetPath(header)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (m_reader.SaveRecord(header, *path)) ++saved;
            QApplication::restoreOverrideCursor();
        }
        // Tested only after the save, so that the record in progress when Cancel was pressed is
        // kept.
        if (m_cancelRequested) break;
    }
    // The button gets its normal meaning back before the ways out below, as all of them share it.
    m_readingRecords = false;
    m_closeButton->setText(ResString(m_state, kStrClose));
    m_closeButton->setEnabled(true);
    clearStatus();
    if (StopReading != kFalse) {
        co_await closeAfterStop();
        co_return;
    }
    if (outcome != Outcome::Done) {
        // The records read before the failure are in their files; the user is told which, as a
        // Cancel tells it.
        const QString savedLine = ResString(m_state, kStrReadoutLinkFailed) + u' ' + savedText(saved);
        // Has to follow clearStatus, which would wipe the line; showLinkError leaves the panel
        // alone when it is given a text.
        m_statusPanel->setText(savedLine);
        showLinkError(savedLine);
        co_return;
    }
    m_link.ClosePort();
    // When no record was read, the status line stays empty.
    if (read > 0) showSaved(saved, m_cancelRequested);
}

QString FrmDataRead::savedText(int saved) const
{
    // The folder is inserted last, because a later arg would also replace a place marker such as
    // %1 that happens to be part of the folder's name.
    return ResString(m_state, kStrReadoutRecordsSaved)
        .arg(saved)
        .arg(QDir::toNativeSeparators(QDir::cleanPath(m_state.DefaultFolder)));
}

void FrmDataRead::showSaved(int saved, bool cancelled)
{
    QString text = savedText(saved);
    if (cancelled) text.prepend(ResString(m_state, kStrReadoutCancelled) + u' ');
    m_statusPanel->setText(text);
}

// The common way out after a stop, also used by the close button. The confirmation needs the open
// port, so the port is closed only after it has been awaited; in debug mode nothing is sent.
QCoro::Task<> FrmDataRead::closeAfterStop()
{
    clearStatus();
    // The instrument may be in the middle of its output; "N" leaves it ready for the next reader.
    if (m_state.ProgMode != kFalse && m_link.port().PortOpen()) co_await m_link.ConfirmInstrument();
    m_link.ClosePort();
    closeSoon();
}

// Ends a failed exchange: the port is closed, the link's message is shown and the window closes
// after it. With a savedLine the message gets it as a second line, so the user learns what was
// kept.
void FrmDataRead::showLinkError(const QString& savedLine)
{
    m_link.exchanges().releaseBusy();
    if (savedLine.isEmpty()) clearStatus();
    m_sendButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    m_link.ClosePort();
    QString text = m_link.failureMessage();
    if (!savedLine.isEmpty()) text += u'\n' + savedLine;
    ShowMessage(m_platform.messages, text, MsgButtons::Ok, MsgIcon::None, MessageBoxTitle(m_state));
    closeSoon();
}

void FrmDataRead::closeSoon()
{
    // The close waits for the event loop, so the coroutine that asked for it can return before the
    // window goes.
    QTimer::singleShot(0, this, &QWidget::close);
}

void FrmDataRead::onClosing()
{
    m_characterTimer->stop();
    // The port may have been closed already, as after closeAfterStop, so ClosePort has to bear a
    // repeated call.
    m_link.ClosePort();
}

void FrmDataRead::onGridRelease(int selectedRows, int activeRow, bool shiftHeld)
{
    ApplyGridRelease(m_selection, selectedRows, activeRow, shiftHeld);
    // Writing the row number into the box runs onReadingIdChanged, which brings CurrentRecord and
    // the arrows to the clicked row.
    m_readingIdBox->setText(QString::number(activeRow));
}

// Takes the number in the box as the current record and passes it to the grid and the arrows. With
// a range of 1 to 5, "2.5" is rounded to the even 2, while "7" puts 1 into the box and shows a
// message.
void FrmDataRead::onReadingIdChanged()
{
    const double value = LenientNumber(m_readingIdBox->text());
    if (value >= m_readingIdUpDown->minimum() && value <= m_readingIdUpDown->maximum()) {
        CurrentRecord = static_cast<qint32>(RoundHalfEven(value));
    } else {
        CurrentRecord = m_readingIdUpDown->minimum();
        // This calls the handler again from within, now with a number in range, so the inner call
        // shows no message of its own.
        m_readingIdBox->setText(QString::number(CurrentRecord));
        ShowMessage(m_platform.messages, ResString(m_state, kStrSetupIncorrect), MsgButtons::Ok, MsgIcon::Critical,
                    MessageBoxTitle(m_state));
    }
    m_recordList->setActiveRow(CurrentRecord);
    // Without the blocker, setValue could come back through onReadingIdStepped and rewrite the
    // text while the user is typing.
    const QSignalBlocker quiet(m_readingIdUpDown);
    m_readingIdUpDown->setValue(CurrentRecord);
}

void FrmDataRead::onReadingIdStepped(int value)
{
    // The box beside the arrows shows their value, and the grid follows the box.
    CurrentRecord = value;
    m_readingIdBox->setText(QString::number(value));
}

// Selects the whole number when the box gets the focus and checks the range when it loses it. The
// event is passed on in either case, so the box still handles it.
bool FrmDataRead::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_readingIdBox && event->type() == QEvent::FocusIn) {
        // After the click that brought the focus has placed the cursor.
        QTimer::singleShot(0, m_readingIdBox, &QLineEdit::selectAll);
    } else if (watched == m_readingIdBox && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup does not count as leaving the box, so
        // neither brings up the range message.
        const bool leftByUser = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (leftByUser &&
            (CurrentRecord < m_readingIdUpDown->minimum() || CurrentRecord > m_readingIdUpDown->maximum())) {
            ShowMessage(m_platform.messages, ResString(m_state, kStrOverRange), MsgButtons::Ok, MsgIcon::Critical,
                        MessageBoxTitle(m_state));
            // The focus is still on its way to another control during this event, so it is brought
            // back only from the event loop.
            QTimer::singleShot(0, m_readingIdBox, [this] { m_readingIdBox->setFocus(Qt::OtherFocusReason); });
        }
    }
    return TarveloDialog::eventFilter(watched, event);
}

// The value done is measured against the range set beforehand: headers while the list is read,
// samples while records are read.
void FrmDataRead::showStatus(const QString& text, int done)
{
    m_statusPanel->setText(text);
    m_progress->setValue(done);
    m_progress->show();
}

void FrmDataRead::clearStatus()
{
    m_statusPanel->clear();
    m_progress->hide();
}

}  // namespace tarvelo

#include "moc_FrmDataRead.cpp"
