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

template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

FrmDataRead::FrmDataRead(ApplicationState& state, Platform& platform, QWidget* mainWindow, InstrumentLink& link,
                         std::function<void()> prepareMainView, RandomSource* random)
    : TarveloDialog(state, platform, mainWindow),
      m_link(link),
      m_prepareMainView(std::move(prepareMainView)),
      m_ownRandom(random ? nullptr : std::make_unique<SystemRandomSource>()),
      Label1(Named(new QLabel(this), "Label1")),
      Label2(Named(new QLabel(this), "Label2")),
      Text1(Named(new QLineEdit(this), "Text1")),
      Text2(Named(new QLineEdit(this), "Text2")),
      UpDown1(Named(new UpDownControl(this), "UpDown1")),
      vaSpread1(Named(new RecordGrid(this), "vaSpread1")),
      Command1(Named(new QPushButton(this), "Command1")),
      Command2(Named(new QPushButton(this), "Command2")),
      StatusBar1(Named(new QStatusBar(this), "StatusBar1")),
      m_statusPanel(Named(new QLabel(StatusBar1), "Panel1")),
      m_progress(Named(new QProgressBar(StatusBar1), "ProgressBar1")),
      Timer1(Named(new QTimer(this), "Timer1")),
      m_reader(state, platform, link, *Timer1, random ? *random : *m_ownRandom)
{
    setObjectName(QStringLiteral("FrmDataRead"));
    setWindowIcon(AppIcon());
    Timer1->setInterval(StoredDataReader::kTimer1DesignIntervalMs);
    buildControls();
    ApplyCaptions();

    // Loading: nothing is shown until the instrument has told what it holds.
    CurrentRecord = 1;
    StopReading = kFalse;
    Text1->clear();
    Text2->clear();
    Text2->setEnabled(false);
    UpDown1->setEnabled(false);
    // Whoever asks the link to stop (this window's close, the main window's shutdown) ends the read.
    connect(&link.exchanges(), &ExchangeRunner::stopRequested, this, [this] { StopReading = kTrue; });

    connect(Command1, &QPushButton::clicked, this,
            [this] { runExchange(m_link.exchanges(), {Command1}, [this] { return ReadSelectedRecords(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (m_readingRecords) {
            // The record being read is finished and saved; the next one is not begun.
            m_cancelRequested = true;
            Command2->setEnabled(false);
            return;
        }
        // The instrument may be in the middle of its output; "N" leaves it ready for the next reader.
        if (!exchanging() && m_state.ProgMode != kFalse && m_link.port().PortOpen())
            runExchange(m_link.exchanges(), {Command1, Command2}, [this] { return closeAfterStop(); });
        else
            close();
    });
    connect(vaSpread1, &RecordGrid::released, this, &FrmDataRead::onGridRelease);
    connect(Text2, &QLineEdit::textChanged, this, &FrmDataRead::onText2Change);
    connect(UpDown1, &UpDownControl::valueChanged, this, &FrmDataRead::onUpDown1Change);
    Text2->installEventFilter(this);

    connect(&m_reader, &StoredDataReader::recordCountRead, this, [this](int count) {
        vaSpread1->setRowCount(count);
        m_progress->setRange(0, count);
        m_progress->setFormat(QStringLiteral("%v / %m"));
    });
    connect(&m_reader, &StoredDataReader::headerRead, this,
            [this](int i, int) { showStatus(QString::number(i) + ResString(m_state, kStrHeaderReading), i); });
    connect(&m_reader, &StoredDataReader::sampleRead, this, [this](int j, int) {
        showStatus(QString::number(j) + ResString(m_state, kStrDataReading), m_samplesBefore + j);
    });
}

FrmDataRead::~FrmDataRead() = default;

void FrmDataRead::buildControls()
{
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFixedWidth(kNumberBoxWidth);
    Text1->setAlignment(Qt::AlignRight);
    Text2->setFixedWidth(kNumberBoxWidth);
    Text2->setAlignment(Qt::AlignRight);
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Command1->setMinimumWidth(kButtonWidth);
    Command2->setMinimumWidth(kButtonWidth);
    // Enter in the Reading ID box only ends the typing; a read starts from the button alone.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    auto* readingId = new QHBoxLayout;
    readingId->setSpacing(0);
    readingId->addWidget(Text2);
    readingId->addWidget(UpDown1);
    readingId->addStretch(1);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(12);
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(Text1, 0, 1, Qt::AlignLeft);
    boxes->addWidget(Label2, 1, 0);
    boxes->addLayout(readingId, 1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* top = new QHBoxLayout;
    top->addLayout(boxes);
    top->addStretch(1);
    top->addLayout(buttons);

    vaSpread1->horizontalHeader()->setMinimumSectionSize(60);

    m_statusPanel->setMinimumWidth(120);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->setTextVisible(true);
    m_progress->hide();
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(m_statusPanel, 1);
    StatusBar1->addPermanentWidget(m_progress);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 12, 6);
    content->setSpacing(10);
    content->addLayout(top);
    content->addWidget(vaSpread1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(content, 1);
    layout->addWidget(StatusBar1);
    resize(520, 400);
}

void FrmDataRead::ApplyCaptions()
{
    setWindowTitle(ResString(m_state, kStrReadDataTitle));
    Label1->setText(ResString(m_state, kStrTotalIds));
    Label2->setText(ResString(m_state, kStrReadingId));
    Command1->setText(ResString(m_state, kStrSendRead));
    Command2->setText(ResString(m_state, kStrClose));
    vaSpread1->setHeadings({ResString(m_state, kStrDateTimeHeading), ResString(m_state, kStrCountHeading),
                            ResString(m_state, kStrKFactorHeading)});
    vaSpread1->setColumnWidth(0, kDateTimeColumnWidth);
    vaSpread1->setColumnWidth(1, kCountColumnWidth);
    vaSpread1->setAccessibleName(ResString(m_state, kStrAccessibleStoredRecords));
    ApplyLanguageFonts(m_state, this);
}

void FrmDataRead::changeEvent(QEvent* event)
{
    TarveloDialog::changeEvent(event);
    // The header list is read once, when the window first comes to the front; the read runs from
    // the event loop, not inside this notification.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_headersStarted) {
        m_headersStarted = true;
        QTimer::singleShot(0, this,
                           [this] { runExchange(m_link.exchanges(), {Command1}, [this] { return ReadHeaders(); }); });
    }
}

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
    if (StopReading != kFalse) {
        co_await closeAfterStop();
        co_return;
    }
    if (outcome != Outcome::Done) {
        showLinkError();
        co_return;
    }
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

void FrmDataRead::FillGrid()
{
    const bool runMode = m_state.ProgMode != kFalse;
    vaSpread1->setRowCount(RecordCount);
    for (int i = 1; i <= RecordCount; ++i) {
        const RecordHeader& header = Headers[i];
        const QString start = header.startDate + QLatin1Char(' ') + header.startTime;
        // The made-up records of the debug mode show their header texts as they are.
        if (runMode)
            vaSpread1->setRowTexts(i, {start, GeneralNumberForm(LenientNumber(header.sampleCount)),
                                       GeneralNumberForm(LenientNumber(header.kFactor) / 1000)});
        else
            vaSpread1->setRowTexts(i, {start, header.sampleCount, header.kFactor});
    }
}

void FrmDataRead::ShowHeaderList()
{
    m_link.ClosePort();
    Text1->setText(QString::number(RecordCount));
    UpDown1->setRange(1, RecordCount);
    // Row 1 is where a Shift-click before any other click starts its range, as the grid shows it.
    m_selection = GridSelection{QList<int>(RecordCount + 1, 0), 1};
    Text2->setEnabled(true);
    UpDown1->setEnabled(true);
    Text2->setText(QString::number(CurrentRecord));
    clearStatus();
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    HeadersRead = kTrue;
}

QCoro::Task<> FrmDataRead::ReadSelectedRecords()
{
    if (HeadersRead == kFalse) co_return;
    if (!m_link.OpenPort()) {
        m_link.ClosePort();
        co_return;
    }
    m_state.DataPresent = 0;
    if (m_prepareMainView) m_prepareMainView();

    // The rows chosen when "Send" was pressed; clicks in the grid during the read change nothing.
    const QList<int> chosen = m_selection.selection.mid(1, vaSpread1->selectedRowCount());
    const auto valid = [this](int r) { return r >= 1 && r <= RecordCount; };
    const int totalSamples = std::accumulate(chosen.begin(), chosen.end(), 0, [&](int sum, int r) {
        return valid(r) ? sum + StoredDataReader::SampleCount(Headers[r]) : sum;
    });
    m_samplesBefore = 0;
    m_progress->setRange(0, std::max(totalSamples, 1));
    m_readingRecords = true;
    m_cancelRequested = false;
    Command2->setText(ResString(m_state, kStrReadoutCancel));

    Outcome outcome = Outcome::Done;
    int read = 0;
    int saved = 0;
    int k = 0;
    for (const int r : chosen) {
        ++k;
        CurrentRecord = r;
        if (!valid(r)) continue;
        // The Reading ID and the grid's current row show the record being read.
        Text2->setText(QString::number(r));
        const RecordHeader header = Headers[r];
        m_progress->setFormat(QStringLiteral("%1 / %2   %p%").arg(k).arg(chosen.size()));
        outcome = co_await m_reader.ReadRecord(header);
        if (outcome != Outcome::Done) break;
        ++read;
        m_samplesBefore += m_state.Table.DataCount;
        clearStatus();
        m_state.DataSaved = 1;
        if (const std::optional<QString> path = m_reader.TargetPath(header)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (m_reader.SaveRecord(header, *path)) ++saved;
            QApplication::restoreOverrideCursor();
        }
        if (m_cancelRequested) break;
    }
    m_readingRecords = false;
    Command2->setText(ResString(m_state, kStrClose));
    Command2->setEnabled(true);
    clearStatus();
    if (StopReading != kFalse) {
        co_await closeAfterStop();
        co_return;
    }
    if (outcome != Outcome::Done) {
        // The records read before the failure are in their files; the user is told which, as a
        // Cancel tells it.
        const QString savedLine = ResString(m_state, kStrReadoutLinkFailed) + u' ' + savedText(saved);
        m_statusPanel->setText(savedLine);
        showLinkError(savedLine);
        co_return;
    }
    m_link.ClosePort();
    if (read > 0) showSaved(saved, m_cancelRequested);
}

QString FrmDataRead::savedText(int saved) const
{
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

QCoro::Task<> FrmDataRead::closeAfterStop()
{
    clearStatus();
    // The instrument may be in the middle of its output; "N" leaves it ready for the next reader.
    if (m_state.ProgMode != kFalse && m_link.port().PortOpen()) co_await m_link.ConfirmInstrument();
    m_link.ClosePort();
    closeSoon();
}

void FrmDataRead::showLinkError(const QString& savedLine)
{
    m_link.exchanges().releaseBusy();
    if (savedLine.isEmpty()) clearStatus();
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    m_link.ClosePort();
    QString text = m_link.failureMessage();
    if (!savedLine.isEmpty()) text += u'\n' + savedLine;
    ShowMessage(m_platform.messages, text, MsgButtons::Ok, MsgIcon::None, MessageBoxTitle(m_state));
    closeSoon();
}

void FrmDataRead::closeSoon()
{
    QTimer::singleShot(0, this, &QWidget::close);
}

void FrmDataRead::onClosing()
{
    Timer1->stop();
    m_link.ClosePort();
}

void FrmDataRead::onGridRelease(int selectedRows, int activeRow, bool shiftHeld)
{
    ApplyGridRelease(m_selection, selectedRows, activeRow, shiftHeld);
    Text2->setText(QString::number(activeRow));
}

void FrmDataRead::onText2Change()
{
    const double value = LenientNumber(Text2->text());
    if (value >= UpDown1->minimum() && value <= UpDown1->maximum()) {
        CurrentRecord = static_cast<qint32>(RoundHalfEven(value));
    } else {
        CurrentRecord = UpDown1->minimum();
        Text2->setText(QString::number(CurrentRecord));
        ShowMessage(m_platform.messages, ResString(m_state, kStrSetupIncorrect), MsgButtons::Ok, MsgIcon::Critical,
                    MessageBoxTitle(m_state));
    }
    vaSpread1->setActiveRow(CurrentRecord);
    const QSignalBlocker quiet(UpDown1);
    UpDown1->setValue(CurrentRecord);
}

void FrmDataRead::onUpDown1Change(int value)
{
    // The box beside the arrows shows their value, and the grid follows the box.
    CurrentRecord = value;
    Text2->setText(QString::number(value));
}

bool FrmDataRead::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text2 && event->type() == QEvent::FocusIn) {
        // After the click that brought the focus has placed the cursor.
        QTimer::singleShot(0, Text2, &QLineEdit::selectAll);
    } else if (watched == Text2 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool leftByUser = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (leftByUser && (CurrentRecord < UpDown1->minimum() || CurrentRecord > UpDown1->maximum())) {
            ShowMessage(m_platform.messages, ResString(m_state, kStrOverRange), MsgButtons::Ok, MsgIcon::Critical,
                        MessageBoxTitle(m_state));
            QTimer::singleShot(0, Text2, [this] { Text2->setFocus(Qt::OtherFocusReason); });
        }
    }
    return TarveloDialog::eventFilter(watched, event);
}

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
