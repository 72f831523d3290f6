/*
 * Builds the main window and ties its commands to the live measurement, the data file, the
 * settings dialogs, and the chart and table that show the data. LiveMeasurement reports its
 * progress by signals, which are turned here into enabled controls, captions, lamps and samples on
 * show. DataPresent and DataSaved in the shared state, with the session's knowledge of where the
 * table came from, decide what may be saved, printed or reported. Closing goes in a fixed order:
 * dialogs, save question, settings, measurement, port, and then the shutDown signal.
 */
#include "app/FrmMenu.h"

#include "app/ChartExport.h"
#include "app/DataFileDrop.h"
#include "app/Manual.h"
#include "session/ForegroundWatch.h"
#include "app/RecentFilesMenu.h"
#include "app/ReportCommand.h"
#include "app/ReportWriter.h"
#include "session/RecoveryOffer.h"
#include "app/WindowLayout.h"
#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "dialogs/AppIcon.h"
#include "link/SystemPortCatalog.h"
#include "measure/SaveQuestion.h"
#include "dialogs/FrmGraphSetting.h"
#include "dialogs/FrmHelp.h"
#include "dialogs/FrmMeasureSetting.h"
#include "dialogs/FrmOption.h"
#include "dialogs/FrmNetworkSetting.h"
#include "dialogs/FrmRS232CSetting.h"
#include "dialogs/FrmReport.h"
#include "dialogs/SystemVolumeCatalog.h"
#include "files/DataSaveLoad.h"
#include "files/SettingsFile.h"
#include "views/LoadedDataView.h"
#include "widgets/ApplicationLanguage.h"
#include "i18n/Language.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "files/DataFileRequest.h"
#include "instrument/FrmDataRead.h"
#include "instrument/FrmTarveloSetting.h"
#include "link/InstrumentLink.h"
#include "measure/AccessibleNames.h"
#include "views/AlarmValueBox.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "measure/RecoveryFile.h"
#include "views/AlarmBitmaps.h"
#include "net/LivePublisher.h"
#include "net/NetworkMessages.h"
#include "chart/Chart.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "widgets/Grid.h"
#include "platform/LocaleSource.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvelo {
namespace {

constexpr int kForegroundWatchMs = 1000;
constexpr int kAlarmImageWidth = 80;
constexpr int kAlarmImageHeight = 60;
constexpr int kSidePanelWidth = 280;
constexpr QSize kPreferredSize(1280, 820);

// Caption ids of the caption operation.
constexpr int kAlarmLabelIds[3] = {kStrTlvTwa, kStrTlvStel, kStrTlvC};

// The toolbar's buttons: key (the control name), tooltip id, theme icon, and the style's icon where
// the theme has none.
struct ToolbarButton {
    // ApplyCaptions finds the button again by this name, so it must be unique among the toolbar's
    // direct children.
    const char* key;
    int tooltipId;
    const char* themeIcon;
    QStyle::StandardPixmap fallback;
};
// The order counts: buildToolbar takes the entries by index 0 to 3 and connects each to its own
// slot, so a row put in between would shift the commands.
constexpr ToolbarButton kToolbarButtons[] = {
    {"Open", kStrToolOpen, "document-open", QStyle::SP_DialogOpenButton},
    {"Save", kStrToolSave, "document-save", QStyle::SP_DialogSaveButton},
    {"Print", kStrToolPrint, "document-print", QStyle::SP_FileDialogDetailedView},
    {"Help", kStrToolHelp, "help-about", QStyle::SP_DialogHelpButton},
};

// The action gets no text here, as ApplyCaptions supplies it in the current language. The object
// name stays the same in all languages.
QAction* NamedAction(QObject* parent, const char* name)
{
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The menu and the action that stands for it in the bar get the same name, so either can be found
// by it.
QMenu* NamedMenu(QMenuBar* bar, const char* name)
{
    auto* menu = bar->addMenu(QString());
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

}  // namespace

FrmMenu::FrmMenu(ApplicationState& state, Platform& platform, QWidget* parent)
    : QMainWindow(parent),
      m_state(state),
      m_platform(platform),
      m_session(std::make_unique<LiveSession>(state, platform)),
      m_ports(std::make_unique<SystemPortCatalog>()),
      m_volumes(std::make_unique<SystemVolumeCatalog>())
{
    setObjectName(QStringLiteral("FrmMenu"));
    // The order matters: the menus already connect to the measurement, the central area creates
    // the chart, table and alarm boxes, and connectMeasurement and load then work with those
    // widgets.
    buildMenus();
    buildToolbar();
    buildCentralArea();
    // Connected before load, whose reload of the publisher may already change the link.
    connect(&publisher(), &LivePublisher::linkChanged, this, &FrmMenu::showLinkStatus);
    connectMeasurement();

    m_foregroundWatch.setObjectName(QStringLiteral("Timer4"));
    m_foregroundWatch.setInterval(kForegroundWatchMs);
    connect(&m_foregroundWatch, &QTimer::timeout, this, &FrmMenu::onForegroundWatch);
    m_foregroundWatch.start();

    load();
}

// A dialog that has been destroyed earlier left a null QPointer in the list, and deleting null
// does nothing.
FrmMenu::~FrmMenu()
{
    // A dialog still open would enable a window that no longer exists when it closes.
    for (const QPointer<TarveloDialog>& dialog : m_dialogs) delete dialog.data();
}

// Creates the items with fixed names and without text, so that ApplyCaptions can renew the wording
// without rebuilding the menus.
void FrmMenu::buildMenus()
{
    QMenuBar* bar = menuBar();
    m_menuFile = NamedMenu(bar, "MenuFile");
    m_menuOpen = NamedAction(this, "MenuOpen");
    m_menuSave = NamedAction(this, "MenuSave");
    m_menuPrint = NamedAction(this, "MenuPrint");
    m_menuExport = NamedAction(this, "MenuExport");
    m_menuReport = NamedAction(this, "MenuReport");
    m_menuExit = NamedAction(this, "MenuExit");
    m_menuFile->addActions({m_menuOpen, m_menuSave, m_menuPrint, m_menuExport, m_menuReport});
    m_menuFile->addSeparator()->setObjectName(QStringLiteral("MenuBlank1"));
    // The entries come from FillRecentFilesMenu, in load and again in rememberFile. The submenu as
    // a whole is switched on and off through its menuAction.
    m_menuRecent = m_menuFile->addMenu(QString());
    m_menuRecent->setObjectName(QStringLiteral("MenuRecent"));
    m_menuRecent->menuAction()->setObjectName(QStringLiteral("MenuRecent"));
    m_menuFile->addSeparator()->setObjectName(QStringLiteral("MenuBlank2"));
    m_menuFile->addAction(m_menuExit);

    m_menuSetting = NamedMenu(bar, "MenuSetting");
    m_menuRS232C = NamedAction(this, "MenuRS232C");
    m_menuOption = NamedAction(this, "MenuOption");
    m_menuNetwork = NamedAction(this, "MenuNetwork");
    m_menuSetting->addActions({m_menuRS232C, m_menuOption, m_menuNetwork});

    m_menuTool = NamedMenu(bar, "MenuTool");
    m_menuGraphSetting = NamedAction(this, "MenuGraphSetting");
    m_menuTool->addAction(m_menuGraphSetting);

    m_menuMeasure = NamedMenu(bar, "MenuMeasure");
    m_menuMeasureStart = NamedAction(this, "MenuMeasureStart");
    m_menuMeasureEnd = NamedAction(this, "MenuMeasureEnd");
    m_menuMeasureSetting = NamedAction(this, "MenuMeasureSetting");
    m_menuMeasure->addActions({m_menuMeasureStart, m_menuMeasureEnd});
    m_menuMeasure->addSeparator()->setObjectName(QStringLiteral("MenuBlank5"));
    m_menuMeasure->addAction(m_menuMeasureSetting);

    m_menuTarvelo = NamedMenu(bar, "MenuTarvelo");
    m_menuTarveloSetting = NamedAction(this, "MenuTarveloSetting");
    m_menuDataSend = NamedAction(this, "MenuDataSend");
    m_menuTarvelo->addAction(m_menuTarveloSetting);
    QAction* blank6 = m_menuTarvelo->addSeparator();
    blank6->setObjectName(QStringLiteral("MenuBlank6"));
    m_menuTarvelo->addAction(m_menuDataSend);
    // Data send never became a command of its own; item and separator stay out of sight.
    blank6->setVisible(false);
    m_menuDataSend->setVisible(false);

    m_menuHelp = NamedMenu(bar, "MenuHelp");
    m_menuManual = NamedAction(this, "MenuManual");
    m_menuVersion = NamedAction(this, "MenuVersion");
    m_menuHelp->addActions({m_menuManual, m_menuVersion});

    // The keys every desktop program answers to; the toolbar's buttons share the menu's commands.
    const std::pair<QAction*, QKeySequence> shortcuts[] = {{m_menuOpen, QKeySequence::Open},
                                                           {m_menuSave, QKeySequence::Save},
                                                           {m_menuPrint, QKeySequence::Print},
                                                           {m_menuExit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
                                                           {m_menuManual, QKeySequence::HelpContents}};
    for (const auto& [item, keys] : shortcuts) item->setShortcut(keys);

    connect(m_menuOpen, &QAction::triggered, this, &FrmMenu::OpenCommand);
    connect(m_menuSave, &QAction::triggered, this, &FrmMenu::SaveCommand);
    connect(m_menuPrint, &QAction::triggered, this, &FrmMenu::PrintCommand);
    connect(m_menuExport, &QAction::triggered, this, &FrmMenu::ExportCommand);
    connect(m_menuReport, &QAction::triggered, this, &FrmMenu::reportCommand);
    connect(m_menuExit, &QAction::triggered, this, &FrmMenu::ExitCommand);
    connect(m_menuRS232C, &QAction::triggered, this, &FrmMenu::communicationSettingsCommand);
    connect(m_menuOption, &QAction::triggered, this, &FrmMenu::optionsCommand);
    connect(m_menuNetwork, &QAction::triggered, this, &FrmMenu::networkSettingsCommand);
    connect(m_menuGraphSetting, &QAction::triggered, this, &FrmMenu::graphSettingsCommand);
    // Start and end both call toggle, and the measurement's own state tells which is meant.
    // onMeasurementState therefore leaves just the fitting item enabled once the measurement is
    // idle or running.
    connect(m_menuMeasureStart, &QAction::triggered, &measurement(), &LiveMeasurement::toggle);
    connect(m_menuMeasureEnd, &QAction::triggered, &measurement(), &LiveMeasurement::toggle);
    connect(m_menuMeasureSetting, &QAction::triggered, this, &FrmMenu::measureSettingsCommand);
    connect(m_menuTarveloSetting, &QAction::triggered, this, &FrmMenu::instrumentSettingsCommand);
    connect(m_menuManual, &QAction::triggered, this,
            [this] { OpenManual(m_state, m_platform, QCoreApplication::applicationDirPath()); });
    connect(m_menuVersion, &QAction::triggered, this, &FrmMenu::aboutCommand);
}

void FrmMenu::buildToolbar()
{
    m_toolbar = addToolBar(QString());
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    const auto button = [this](const ToolbarButton& entry) {
        QIcon icon = QIcon::fromTheme(QLatin1String(entry.themeIcon));
        if (icon.isNull()) icon = style()->standardIcon(entry.fallback);
        QAction* action = m_toolbar->addAction(icon, QString());
        action->setObjectName(QLatin1String(entry.key));
        return action;
    };
    // Open and Print are kept in members because the measurement state and the presence of data
    // switch them on and off. Save and Help stay enabled and need no pointer.
    m_toolOpen = button(kToolbarButtons[0]);
    connect(m_toolOpen, &QAction::triggered, this, &FrmMenu::OpenCommand);
    connect(button(kToolbarButtons[1]), &QAction::triggered, this, &FrmMenu::SaveCommand);
    m_toolPrint = button(kToolbarButtons[2]);
    connect(m_toolPrint, &QAction::triggered, this, &FrmMenu::PrintCommand);
    m_toolbar->addSeparator();
    connect(button(kToolbarButtons[3]), &QAction::triggered, this, &FrmMenu::aboutCommand);
}

void FrmMenu::buildCentralArea()
{
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);

    // Chart above, table below; the user can move the border between them.
    auto* splitter = new QSplitter(Qt::Vertical, central);
    // Kept because the window layout is stored and restored together with the position of this
    // border.
    m_splitter = splitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_chart = new Chart(splitter);
    m_chart->setObjectName(QStringLiteral("TChart1"));
    m_grid = new Grid(splitter);
    m_grid->setObjectName(QStringLiteral("vaSpread1"));
    // Columns keep the widths that show their headings; the last one takes what is left over.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    splitter->addWidget(m_chart);
    splitter->addWidget(m_grid);
    // The chart has the larger stretch factor, so it gains more than the table when the window
    // grows. The sizes below are starting values that a remembered layout may replace.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({500, 300});
    // Neither pane can be dragged down to nothing, so chart and table both stay in reach.
    splitter->setChildrenCollapsible(false);
    columns->addWidget(splitter, 1);

    auto* side = new QWidget(central);
    side->setFixedWidth(kSidePanelWidth);
    auto* panel = new QVBoxLayout(side);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(10);

    m_frame2 = new QGroupBox(side);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto* buttons = new QVBoxLayout(m_frame2);
    m_command1 = new QPushButton(m_frame2);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setMinimumHeight(44);
    QFont startFont = m_command1->font();
    startFont.setBold(true);
    m_command1->setFont(startFont);
    m_command2 = new QPushButton(m_frame2);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command3 = new QPushButton(m_frame2);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command4 = new QPushButton(m_frame2);
    m_command4->setObjectName(QStringLiteral("Command4"));
    m_check1 = new QCheckBox(m_frame2);
    m_check1->setObjectName(QStringLiteral("Check1"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_command1, m_command2, m_command3, m_command4, m_check1})
        buttons->addWidget(w);
    panel->addWidget(m_frame2);

    m_frame1 = new QGroupBox(side);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* alarms = new QGridLayout(m_frame1);
    // Row by row, variable and box belong together: row 0 is TWA_Alarm with Text1, row 1
    // STEL_Alarm with Text2, row 2 C_Alarm with Text3. AlarmBox values are cast to and from the
    // same row number elsewhere, so these arrays and the enumeration must keep one order.
    double ApplicationState::*variables[3] = {&ApplicationState::TWA_Alarm, &ApplicationState::STEL_Alarm,
                                              &ApplicationState::C_Alarm};
    // Addresses of the members, so that the loop can create a box and store it in its member in
    // one step.
    AlarmValueBox** boxes[3] = {&m_text1, &m_text2, &m_text3};
    for (int row = 0; row < 3; ++row) {
        // One pass makes two labels: index row is the caption left of the box, row + 3 the unit
        // right of it. For row 1 these are m_label[1], named Label2, and m_label[4], named Label5.
        m_label[row] = new QLabel(m_frame1);
        m_label[row]->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        m_label[row + 3] = new QLabel(m_frame1);
        m_label[row + 3]->setObjectName(QStringLiteral("Label%1").arg(row + 4));
        *boxes[row] = new AlarmValueBox(m_state, m_platform, variables[row], m_frame1);
        (*boxes[row])->setObjectName(QStringLiteral("Text%1").arg(row + 1));
        (*boxes[row])->setAlignment(Qt::AlignRight);
        alarms->addWidget(m_label[row], row, 0);
        alarms->addWidget(*boxes[row], row, 1);
        alarms->addWidget(m_label[row + 3], row, 2);
    }
    alarms->setColumnStretch(1, 1);
    panel->addWidget(m_frame1);

    auto* lamps = new QHBoxLayout;
    lamps->setSpacing(6);
    for (int k = 0; k < 3; ++k) {
        m_image[k] = new QLabel(side);
        m_image[k]->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        // The fixed size keeps the row of lamps from shrinking when a lamp is off and its pixmap
        // is empty.
        m_image[k]->setFixedSize(kAlarmImageWidth, kAlarmImageHeight);
        m_image[k]->setFrameShape(QFrame::StyledPanel);
        m_image[k]->setFrameShadow(QFrame::Sunken);
        m_image[k]->setAlignment(Qt::AlignCenter);
        lamps->addWidget(m_image[k]);
    }
    panel->addLayout(lamps);
    panel->addStretch(1);
    columns->addWidget(side);
    setCentralWidget(central);

    // The view works on the chart and table made above. It must exist before load, which prepares
    // the series through it, and before a signal connected below can arrive.
    m_view = std::make_unique<LiveView>(m_state, *m_chart, *m_grid);

    connect(m_command1, &QPushButton::clicked, &measurement(), &LiveMeasurement::toggle);
    connect(m_command2, &QPushButton::clicked, &measurement(), &LiveMeasurement::resetAlarms);
    connect(m_command3, &QPushButton::clicked, this, &FrmMenu::dataTransferCommand);
    // The zoom button's caption carries the zoom state, so the pointer is worked out only after
    // the view has dealt with the click.
    connect(m_command4, &QPushButton::clicked, this, [this] {
        m_view->zoomButtonClicked(*m_command4, *this);
        applyPointerRule();
    });
    connect(m_check1, &QCheckBox::toggled, this, [this](bool ticked) { m_view->integratedViewClicked(ticked); });

    // Tab goes round the controls, Measure Start first; the table keeps the arrow keys for its cells.
    m_grid->setTabKeyNavigation(false);
    const QWidget* order[] = {m_command1, m_command2, m_command3, m_command4, m_check1,
                              m_text1,    m_text2,    m_text3,    m_chart,    m_grid};
    // Each call puts one control right behind its predecessor, so the ten controls take nine
    // calls. A control left out of the array keeps its place from the order of creation.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    // A dropped file goes through OpenFile like a recent one, so it too is turned away during a
    // measurement and asks about unsaved data first.
    new DataFileDrop(*this, [this](const QString& path) { OpenFile(path); });
    // The window takes at most 92 percent of the free screen area in either direction. A free area
    // of 1280 by 720 gives 1178 by 662 instead of the preferred 1280 by 820.
    const QSize available = screen() ? screen()->availableSize() * 0.92 : kPreferredSize;
    resize(kPreferredSize.boundedTo(available));
}

void FrmMenu::connectMeasurement()
{
    LiveMeasurement* live = &measurement();
    // The first sample of a new measurement would replace the one a crash left, which the user has
    // not decided about yet: once the start's own checks have passed the question comes, and only a
    // save or a delete lets the start go on.
    live->setStartGate([this] {
        // With nothing pending the gate opens without a question. Otherwise every outcome except
        // Kept lets the start go on.
        return !m_state.RecoveryPending ||
               OfferRecoveredMeasurement(m_state, m_platform, OfferMoment::MeasureStart) != RecoveryOutcome::Kept;
    });
    connect(live, &LiveMeasurement::stateChanged, this, &FrmMenu::onMeasurementState);
    connect(live, &LiveMeasurement::pointerRequested, this, [this](LiveMeasurement::Pointer pointer) {
        setPointer(pointer == LiveMeasurement::Pointer::Busy ? Pointer::Busy : Pointer::Default);
    });
    // The number of the AlarmBox picks the box, so the user lands in the field whose value was
    // refused.
    connect(live, &LiveMeasurement::alarmValueRejected, this, [this](AlarmBox box) {
        AlarmValueBox* const boxes[] = {m_text1, m_text2, m_text3};
        boxes[static_cast<int>(box)]->setFocus();
    });
    connect(live, &LiveMeasurement::saveRequested, this, &FrmMenu::SaveCommand);
    connect(live, &LiveMeasurement::startLayoutRequested, this, &FrmMenu::ApplyCaptions);
    // The measurement gives a start and a width, while the axis wants both ends: a start of 10 and
    // a width of 5 show 10 to 15.
    connect(live, &LiveMeasurement::timeAxisStarted, this, [this](double start, double width, double step) {
        m_chart->setBottomAxis(start, start + width);
        m_chart->setBottomAxisIncrement(step);
    });
    connect(live, &LiveMeasurement::viewResetRequested, this, &FrmMenu::resetViewForMeasurement);
    // Samples count from 1, so the chart gets its accessible name, with the time the measurement
    // began, once at the first sample and not again with later ones.
    connect(m_session.get(), &LiveSession::sampleReady, this, [this](const Sample& sample) {
        m_view->showSample(sample, measurement().counters().TimeDigits);
        if (sample.number == 1)
            nameChart({ChartSubject::Kind::Live, m_platform.locale.formatDateTime(measurement().counters().StartedAt)});
        m_view->showTableRow(sample.number);
    });
    connect(live, &LiveMeasurement::alarmImagesChanged, this, &FrmMenu::showAlarmImages);
    // Measured data must not carry the name of a file opened before them into a report. Scrolling,
    // barred by resetViewForMeasurement, is allowed again.
    connect(live, &LiveMeasurement::finished, this, [this] {
        m_dataFileName.clear();
        m_chart->setHorizontalScrollAllowed(true);
    });
}

void FrmMenu::load()
{
    setWindowIcon(AppIcon());
    // The language is settled first, because ApplyCaptions looks its texts up through the state.
    // The settings come before the alarm boxes, the series and the tick box, which show values
    // held there.
    ChooseLanguageOffset(m_state);
    ApplyApplicationLanguage(m_state);
    LoadSettings(m_state, m_platform);
    ApplyCaptions();
    publisher().reload();
    m_menuMeasureEnd->setEnabled(false);
    // Nothing has been measured or opened yet. updatePrintCommand at the end of load reads this to
    // set the print, export and report commands.
    m_state.DataPresent = 0;
    m_state.DataSaved = 0;
    for (AlarmValueBox* box : {m_text1, m_text2, m_text3}) box->showVariable();
    m_view->prepareSeries();
    // The box starts unticked, so a flag of 1 changes it and fires toggled, which passes the
    // setting on to the view. With a flag of 0 nothing changes and no signal comes.
    m_check1->setChecked(m_state.BarGraphViewFlg == 1);
    m_desktop = ReadDesktopSettings(DesktopSettingsPath(m_state));
    // Applied after the first resize in buildCentralArea, so that a remembered layout takes
    // precedence over the calculated size.
    RestoreWindowLayout(*this, *m_splitter, m_desktop);
    FillRecentFilesMenu(*m_menuRecent, m_desktop.recentFiles, [this](const QString& path) { OpenFile(path); });
    updatePrintCommand();
}

// Runs at the start, when a measurement asks for its starting layout, and after the graph settings
// close, so it must bear repetition. Besides the texts it puts out the lamps, resets the chart's
// accessible name and gives the start and zoom buttons their first captions.
void FrmMenu::ApplyCaptions()
{
    const auto text = [this](int id) { return ResString(m_state, id); };
    setWindowTitle(text(kStrAppTitle));
    const std::pair<QMenu*, int> menus[] = {
        {m_menuFile, kStrMenuFile},          {m_menuSetting, kStrMenuComputerSetting}, {m_menuTool, kStrMenuTool},
        {m_menuTarvelo, kStrMenuInstrument}, {m_menuMeasure, kStrMenuMeasurement},     {m_menuHelp, kStrMenuHelp}};
    for (const auto& [menu, id] : menus) menu->setTitle(text(id));
    m_menuRecent->setTitle(text(kStrMenuRecentFiles));
    const std::pair<QAction*, int> items[] = {{m_menuOpen, kStrMenuOpen},
                                              {m_menuSave, kStrMenuSave},
                                              {m_menuPrint, kStrMenuPrint},
                                              {m_menuExport, kStrMenuExportChart},
                                              {m_menuReport, kStrMenuReport},
                                              {m_menuExit, kStrMenuExit},
                                              {m_menuRS232C, kStrMenuCommunicationSetting},
                                              {m_menuOption, kStrMenuOption},
                                              {m_menuGraphSetting, kStrMenuGraphSetting},
                                              {m_menuTarveloSetting, kStrMenuInstrumentSetting},
                                              {m_menuDataSend, kStrMenuDataSend},
                                              {m_menuMeasureStart, kStrMenuMeasureStart},
                                              {m_menuMeasureEnd, kStrMenuMeasureEnd},
                                              {m_menuMeasureSetting, kStrMenuMeasureSetting},
                                              {m_menuManual, kStrMenuManual},
                                              {m_menuVersion, kStrMenuAbout},
                                              {m_menuNetwork, kStrMenuNetworkSetting}};
    for (const auto& [item, id] : items) item->setText(text(id));
    for (const ToolbarButton& entry : kToolbarButtons) {
        // Only direct children of the toolbar are searched. An entry without a button is passed
        // over instead of being dereferenced.
        QAction* tool = m_toolbar->findChild<QAction*>(QLatin1String(entry.key), Qt::FindDirectChildrenOnly);
        if (!tool) continue;
        tool->setText(text(entry.tooltipId));
        tool->setToolTip(text(entry.tooltipId));
    }
    // The end item waits for a measurement: the Measuring case of onMeasurementState enables it
    // after this.
    m_menuMeasureEnd->setEnabled(false);
    m_frame1->setTitle(text(kStrAlarmValue));
    for (int row = 0; row < 3; ++row) {
        m_label[row]->setText(text(kAlarmLabelIds[row]));
        m_label[row + 3]->setText(text(kStrUnitMgM3));
    }
    // The three boxes share the frame's caption; each says its limit to a screen reader.
    AlarmValueBox* const boxes[] = {m_text1, m_text2, m_text3};
    for (int row = 0; row < 3; ++row) {
        boxes[row]->setAccessibleName(AlarmValueAccessibleName(m_state, static_cast<AlarmBox>(row)));
        boxes[row]->setAccessibleDescription(AlarmValueAccessibleDescription(m_state));
    }
    m_grid->setAccessibleName(text(kStrAccessibleDataTable));
    nameChart({});
    // applyPointerRule compares the zoom button's text with kStrZoomOn, so setting that caption
    // here also makes the next pointer the default one.
    const std::pair<QAbstractButton*, int> buttons[] = {{m_command1, kStrMeasureStart},
                                                        {m_command2, kStrAlarmReset},
                                                        {m_command3, kStrDataTransfer},
                                                        {m_command4, kStrZoomOn},
                                                        {m_check1, kStrIntegratedView}};
    for (const auto& [button, id] : buttons) button->setText(text(id));
    showAlarmImages({});

    ApplyChartLayout(m_state, *m_chart, *m_grid, m_platform.clock);
    ApplyLanguageFonts(m_state, this);
}

void FrmMenu::changeEvent(QEvent* event)
{
    // A widget's native handle can change during its life, so the state gets the present one when
    // the window becomes active. The same event is sent on deactivation, which isActiveWindow
    // leaves out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_state.MainWindowHandle = static_cast<WindowHandle>(winId());
        m_chart->redraw();
    }
    QMainWindow::changeEvent(event);
}

void FrmMenu::onForegroundWatch()
{
    // A message box or file dialog of ours is in front by design; the watch is about dialogs
    // opened over the main window and about other applications.
    if (QApplication::activeModalWidget()) return;
    const QWidget* active = QApplication::activeWindow();
    // internalWinId, unlike winId, creates no native window, so the check changes nothing. When no
    // window of this program is active the value is 0.
    const WindowHandle foreground = active ? static_cast<WindowHandle>(active->internalWinId()) : 0;
    // ForegroundWatch only decides which window belongs in front; the raising is done below.
    const ForegroundRaise raise = ForegroundWatch(m_state, foreground);
    if (raise.target == ForegroundRaise::Target::MainWindow) {
        this->raise();
        activateWindow();
        return;
    }
    if (raise.target != ForegroundRaise::Target::Dialog) return;
    // The result names the dialog by its handle, so the window is searched for among the visible
    // top-level ones. A handle that matches none raises nothing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && static_cast<WindowHandle>(window->internalWinId()) == raise.dialog) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
}

// Idle gives the controls back, Starting locks the settings, and Measuring also blocks opening,
// data transfer and zoom. ClosingLink changes none of this itself, so the controls stay as they
// are until Idle arrives.
void FrmMenu::onMeasurementState(LiveMeasurement::State state)
{
    // Print, export and report depend on the measurement's state as well as on the data, so they
    // are worked out again before the state's own controls.
    updatePrintCommand();
    switch (state) {
        case LiveMeasurement::State::Idle:
            setIdleControls();
            // EndSession had to leave while the measurement was still letting go of the line. Its
            // return to Idle is the moment when the port can be closed and the end reported.
            if (m_closing) {
                m_session->closePort();
                emit shutDown();
            }
            return;
        case LiveMeasurement::State::Starting:
            setSettingsLocked(true);
            return;
        case LiveMeasurement::State::Measuring:
            setSettingsLocked(true);
            m_command3->setEnabled(false);
            m_command4->setEnabled(false);
            for (QAction* open : {m_toolOpen, m_menuOpen, m_menuRecent->menuAction()}) open->setEnabled(false);
            m_menuMeasureStart->setEnabled(false);
            m_menuMeasureEnd->setEnabled(true);
            m_command1->setText(ResString(m_state, kStrMeasureEnd));
            return;
        case LiveMeasurement::State::ClosingLink:
            return;
    }
}

void FrmMenu::resetViewForMeasurement()
{
    // The running measurement sets the time axis itself. Scrolling stays barred until the finished
    // signal allows it again.
    m_chart->setHorizontalScrollAllowed(false);
    // The zoom button is disabled while measuring, so a zoom left on here could not be switched
    // off by the user.
    m_view->switchZoomOff(*m_command4);
    m_view->prepareSeries();
    m_view->applyLeftAxisStartScale();
    m_view->resetTable(measurement().sampleCount());
    showAlarmImages({});
}

// The counterpart of the Measuring case in onMeasurementState: a control disabled there must be
// enabled here, or it stays dead after the first measurement.
void FrmMenu::setIdleControls()
{
    m_command1->setText(ResString(m_state, kStrMeasureStart));
    m_command3->setEnabled(true);
    for (QAction* open : {m_toolOpen, m_menuOpen, m_menuRecent->menuAction()}) open->setEnabled(true);
    m_command4->setEnabled(true);
    m_menuMeasureStart->setEnabled(true);
    m_menuMeasureEnd->setEnabled(false);
    setSettingsLocked(false);
}

// Keeps the port, instrument, measurement and graph settings and the three alarm limits from being
// changed between the start and the return to idle. The options and the network settings stay
// open.
void FrmMenu::setSettingsLocked(bool locked)
{
    for (QAction* item : {m_menuMeasureSetting, m_menuRS232C, m_menuTarveloSetting, m_menuGraphSetting})
        item->setEnabled(!locked);
    for (AlarmValueBox* box : {m_text1, m_text2, m_text3}) box->setEnabled(!locked);
}

void FrmMenu::showAlarmImages(const AlarmImages& images)
{
    const bool shown[3] = {images.Image1, images.Image2, images.Image3};
    for (int k = 0; k < 3; ++k) {
        // The picture ids must be consecutive, as lamp k takes kTwaAlarmImageId + k. A lamp that
        // is off gets an empty pixmap, and its accessible name is renewed either way, because the
        // picture alone tells a screen reader nothing.
        m_image[k]->setPixmap(shown[k] ? AlarmImage(kTwaAlarmImageId + k) : QPixmap());
        m_image[k]->setAccessibleName(AlarmLampAccessibleName(m_state, static_cast<AlarmBox>(k), shown[k]));
    }
}

void FrmMenu::nameChart(const ChartSubject& subject)
{
    m_chart->setAccessibleName(ChartAccessibleName(m_state, subject));
}

// The cursor is set on the window, so child widgets without a cursor of their own show it as well.
// Default removes it again instead of forcing an arrow.
void FrmMenu::setPointer(Pointer pointer)
{
    m_pointer = pointer;
    switch (pointer) {
        case Pointer::Default:
            unsetCursor();
            break;
        case Pointer::Busy:
            setCursor(Qt::BusyCursor);
            break;
        case Pointer::Wait:
            setCursor(Qt::WaitCursor);
            break;
        case Pointer::Zoom:
            setCursor(ZoomCursor());
            break;
    }
}

// While the button offers to switch the zoom on, the zoom is off. Commands call this after a wait,
// so the pointer follows the present zoom state and no earlier pointer needs to be remembered.
void FrmMenu::applyPointerRule()
{
    setPointer(m_command4->text() == ResString(m_state, kStrZoomOn) ? Pointer::Default : Pointer::Zoom);
}

// True means that a file was written. unsavedDataSettled relies on this, since its callers go on
// to replace or drop the data; no data, a cancelled dialog and a failed write all give false.
bool FrmMenu::SaveCommand()
{
    if (m_state.DataPresent != 1) return false;
    FileDialogRequest request = dataFileRequest(FileDialogRequest::Mode::Save);
    // Live data are offered a name made from the start of the measurement. For a table that came
    // from a file, the request's own proposal stands.
    if (!m_session->tableIsOpenedFile()) request.proposedName = LiveDataFileName(measurement().counters().StartedAt);
    const std::optional<QString> path = ChooseFile(m_platform.fileDialogs, request);
    if (!path) return false;
    setPointer(Pointer::Wait);
    const bool saved = m_session->saveTable(*path);
    // Only a written file enters the recent list and lends its name to later reports. After a
    // failure DataSaved keeps its value.
    if (saved) {
        rememberFile(*path, &DesktopSettings::saveFolder);
        m_dataFileName = QFileInfo(*path).fileName();
    }
    applyPointerRule();
    if (saved) m_state.DataSaved = 1;
    return saved;
}

// True means that the table may go: nothing had to be asked, the user let the data go, or they
// were saved. Yes counts only if the save succeeded, so cancelling the file dialog stops the
// caller as well.
bool FrmMenu::unsavedDataSettled()
{
    switch (AskToSaveUnsavedData(m_state, m_platform)) {
        case SaveAnswer::NotAsked:
        case SaveAnswer::No:
            return true;
        case SaveAnswer::Yes:
            return SaveCommand();
        case SaveAnswer::Cancel:
            return false;
    }
    // Reached only by an answer outside the listed values; the caller is then stopped and the data
    // stay.
    return false;
}

void FrmMenu::OpenCommand()
{
    // A file read in now would replace the table the running measurement is filling.
    if (measurement().state() != LiveMeasurement::State::Idle) return;
    const bool settled = unsavedDataSettled();
    applyPointerRule();
    if (!settled) return;
    // The table is not replaced before a file has been chosen, so cancelling here keeps it.
    const std::optional<QString> path =
        ChooseFile(m_platform.fileDialogs, dataFileRequest(FileDialogRequest::Mode::Open));
    if (!path) {
        applyPointerRule();
        return;
    }
    showDataFile(*path);
}

// For a path that is already known, from the recent files or a drop. The recent menu is disabled
// while measuring but a drop can still arrive, so the state is tested here too.
void FrmMenu::OpenFile(const QString& path)
{
    if (measurement().state() != LiveMeasurement::State::Idle) return;
    if (!unsavedDataSettled()) return;
    showDataFile(path);
}

// The caller must have settled unsaved data first, because loading can change the table before it
// is known to succeed. Reading and showing must both work for the result to count as data;
// otherwise DataPresent becomes 0.
void FrmMenu::showDataFile(const QString& path)
{
    setPointer(Pointer::Wait);
    // After a failed load the view would only add a second message about the dates or times of a
    // table half read; the chart keeps what it showed either way.
    const bool loaded = LoadDataFile(m_state, m_platform, path);
    const bool shown = loaded && ShowLoadedData(m_state, m_platform, *m_view, m_state.LoadedDataDate);
    // The earlier data were saved or let go at the question. An opened file is on disk already: it
    // can be saved again under another name, with its own date, and asks nothing before it goes.
    // Half a file is not offered for saving.
    if (shown) {
        showAlarmImages({});  // the lamps of an earlier live run say nothing about this file
        nameChart({ChartSubject::Kind::File, QFileInfo(path).fileName()});
        // SaveCommand and reportCommand later ask the session, through tableIsOpenedFile, whether
        // to use the file's details or the counters of a live run.
        m_session->tableOpenedFromFile({m_state.LoadedDataDate, KFactorTextOfLine(m_state.LoadedKFactorLine)});
        m_dataFileName = QFileInfo(path).fileName();
        m_state.DataPresent = 1;
        m_state.DataSaved = 1;
    } else {
        m_session->tableReplaced();
        m_state.DataPresent = 0;
    }
    updatePrintCommand();
    applyPointerRule();
    if (loaded && shown) rememberFile(path, &DesktopSettings::openFolder);
}

void FrmMenu::ExportCommand()
{
    // A cancelled or failed export returns nothing and leaves the remembered folder as it was.
    if (const std::optional<QString> path =
            ExportChart(m_state, m_platform, *m_chart, m_chart->shownSize(), m_desktop.exportFolder)) {
        m_desktop.exportFolder = QFileInfo(*path).absolutePath();
        writeDesktopSettings();
    }
}

// Folders not used so far are empty and are skipped. If the last save and the last open used the
// same folder, the contains test adds it once.
FileDialogRequest FrmMenu::dataFileRequest(FileDialogRequest::Mode mode) const
{
    FileDialogRequest request = DataFileRequest(m_state, mode);
    // The dialog starts in the data folder; where the user last saved and opened is a click away.
    for (const QString& folder : {m_desktop.saveFolder, m_desktop.openFolder})
        if (!folder.isEmpty() && !request.places.contains(folder)) request.places << folder;
    return request;
}

// The member pointer picks the folder to update: SaveCommand passes saveFolder, showDataFile
// openFolder. The settings are written at once, so the entry does not depend on an orderly end of
// the program.
void FrmMenu::rememberFile(const QString& path, QString DesktopSettings::*folder)
{
    m_desktop.*folder = QFileInfo(path).absolutePath();
    // The absolute path still finds the file when the program is next started from another working
    // directory.
    m_desktop.recentFiles = WithRecentFile(m_desktop.recentFiles, QFileInfo(path).absoluteFilePath());
    FillRecentFilesMenu(*m_menuRecent, m_desktop.recentFiles, [this](const QString& file) { OpenFile(file); });
    writeDesktopSettings();
}

void FrmMenu::writeDesktopSettings()
{
    // The present layout is taken over first, so a write caused by a new folder or recent file
    // stores the current window position as well.
    StoreWindowLayout(*this, *m_splitter, m_desktop);
    // The remembered layout is a convenience: a folder that takes no file costs it, nothing more.
    if (!WriteDesktopSettings(DesktopSettingsPath(m_state), m_desktop))
        qWarning("the window layout cannot be kept in %s", qPrintable(DesktopSettingsPath(m_state)));
}

// During a measurement the chart counts as filled even while DataPresent is still 0.
bool FrmMenu::chartHoldsData() const
{
    return m_state.DataPresent != 0 || m_session->measurement().state() != LiveMeasurement::State::Idle;
}

// The actions do not follow the state by themselves, so this has to be called after a change of
// DataPresent or of the measurement's state.
void FrmMenu::updatePrintCommand()
{
    // Export is the chart's other way out, with the same condition.
    for (QAction* output : {m_toolPrint, m_menuPrint, m_menuExport}) output->setEnabled(chartHoldsData());
    // A report is of a whole measurement: a finished one or an opened file.
    m_menuReport->setEnabled(m_state.DataPresent == 1 &&
                             m_session->measurement().state() == LiveMeasurement::State::Idle);
}

void FrmMenu::reportCommand()
{
    if (m_state.DataPresent != 1 || m_session->measurement().state() != LiveMeasurement::State::Idle) return;
    auto* dialog = new FrmReport(m_state, m_platform, this);
    // The report is put together when the dialog closes, from the table, file name and origin that
    // hold at that moment.
    connect(dialog, &TarveloDialog::closed, this, [this, dialog] {
        const std::optional<QString> note = dialog->chosenNote();
        // A missing note ends the command without a report. An empty text would still be a note
        // and let it go on.
        if (!note) return;
        const MeasurementTable& table = m_state.Table;
        ReportSource source;
        source.fileName = m_dataFileName;
        source.note = *note;
        // An opened file brings its own date and factor and may lack the averages. A live table
        // takes its date from the counters and its factor from the samples.
        if (m_session->tableIsOpenedFile()) {
            source.dateText = m_state.LoadedDataDate;
            source.kFactor = KFactorOfLine(m_state.LoadedKFactorLine);
            source.hasAverages = DataFileHolds(m_state.LoadedDataColumns, &MeasurementTable::MassTWAData);
        } else {
            source.dateText = m_session->measurement().counters().FirstSampleDateText;
            const QString kFactor = table.KFactorData.size() > 1 ? table.KFactorData[1] : QString();
            // The table holds a thousand times the factor, so a text of 1000 becomes 1. Text that
            // gives no number leaves the factor at its initial value.
            if (const auto value = StrictNumber(kFactor)) source.kFactor = *value / 1000;
            // Debug mode stamps its samples with the computer's clock.
            if (!IsSet(m_state.ProgMode)) source.clock = ExposureReport::Clock::Computer;
        }
        setPointer(Pointer::Wait);
        const auto path = ReportCommand(m_state, m_platform, *m_chart, source, m_desktop.exportFolder);
        applyPointerRule();
        if (path) {
            // Reports and exported charts share one remembered folder, so the next of either kind
            // starts where this one went.
            m_desktop.exportFolder = QFileInfo(*path).absolutePath();
            writeDesktopSettings();
        }
    });
    openDialog(dialog);
}

void FrmMenu::PrintCommand()
{
    if (!chartHoldsData()) return;
    QPrinter printer(QPrinter::HighResolution);
    // Done before the dialog opens, so that it cannot overwrite what the user chooses there.
    Chart::preparePage(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintChart(printer);
}

// Takes a printer that is already set up and asks nothing. The pointer is put back whether or not
// the printing succeeded.
bool FrmMenu::PrintChart(QPrinter& printer)
{
    setPointer(Pointer::Wait);
    const bool printed = m_chart->print(printer);
    applyPointerRule();
    return printed;
}

void FrmMenu::ExitCommand()
{
    // The close writes the settings, after the save question: once is enough.
    close();
}

void FrmMenu::closeEvent(QCloseEvent* event)
{
    // EndSession is already under way and the questions have been settled, so a further close must
    // not ask them again.
    if (m_closing) {
        event->accept();
        return;
    }
    // The dialogs go first, and the save question is not asked while one of them stays open. Such
    // a dialog calls close again once it is gone, which brings the whole sequence back here.
    if (!closeDialogs([this] { close(); }) || !unsavedDataSettled()) {
        event->ignore();
        return;
    }
    event->accept();
    // Accepting lets the window go, but the program runs on until shutDown, which comes later when
    // a measurement has to end first.
    EndSession();
}

// Asks nothing about unsaved data; closeEvent has done that before calling. The m_closing test
// makes a second call do nothing, so settings and signal are not repeated.
void FrmMenu::EndSession()
{
    if (m_closing) return;
    // The program never ends under an open dialog, and never leaves one behind without the main
    // window: the dialogs go first, as if cancelled, so no unconfirmed edit reaches the settings file.
    if (!closeDialogs([this] { EndSession(); })) return;
    // Must be set before the measurement is abandoned: onMeasurementState reads it when Idle
    // arrives, even if that happens inside the abandon call.
    m_closing = true;
    SaveSettings(m_state);
    writeDesktopSettings();
    // A running measurement is dropped without a word to the instrument; the program ends once its
    // cycle has let go of the line.
    if (measurement().state() != LiveMeasurement::State::Idle) {
        // The port is not closed here. The Idle case of onMeasurementState does that and emits
        // shutDown.
        measurement().abandon();
        return;
    }
    m_session->closePort();
    emit shutDown();
}

// True means that no dialog was left visible and the caller can go on at once. On false the caller
// must stop, because thenAgain will run when a remaining dialog has closed.
bool FrmMenu::closeDialogs(const std::function<void()>& thenAgain)
{
    // Held by QPointer because closing one dialog may destroy another in the list, whose entry
    // then turns null and is skipped.
    std::vector<QPointer<TarveloDialog>> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TarveloDialog*>(top); dialog && dialog->isVisible()) open.emplace_back(dialog);
    // A dialog opened over another one (the folder chooser over the options) goes before it.
    std::stable_partition(open.begin(), open.end(),
                          [this](const QPointer<TarveloDialog>& dialog) { return dialog->openedOver() != this; });
    bool allClosed = true;
    for (const QPointer<TarveloDialog>& dialog : open) {
        if (!dialog) continue;
        dialog->cancelAndClose();
        // A dialog destroyed by its own closing counts as closed, just like one that is merely
        // hidden.
        if (!dialog || !dialog->isVisible()) continue;
        allClosed = false;
        // Queued, so that thenAgain runs after the dialog's own closing code has returned;
        // single-shot, so that one connection fires once. With several dialogs left it can still
        // run more than once, which the m_closing tests in closeEvent and EndSession absorb.
        connect(dialog, &TarveloDialog::closed, this, thenAgain,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    return allClosed;
}

// Entered in the list before it opens, so that the destructor can delete a dialog that is still
// there. Entries of destroyed dialogs stay behind as null pointers.
void FrmMenu::openDialog(TarveloDialog* dialog)
{
    m_dialogs.emplace_back(dialog);
    dialog->openOverMainWindow();
}

void FrmMenu::communicationSettingsCommand()
{
    // The dialog borrows the port catalogue, which the window owns. The destructor deletes the
    // dialogs before the members go, so the catalogue outlives them; the volume catalogue of the
    // options works the same way.
    openDialog(new FrmRS232CSetting(m_state, m_platform, this, *m_ports));
}

void FrmMenu::optionsCommand()
{
    openDialog(new FrmOption(m_state, m_platform, this, *m_volumes));
}

void FrmMenu::graphSettingsCommand()
{
    // If the user cancels, or a wanted save does not succeed, the data stay and no dialog opens.
    if (!unsavedDataSettled()) return;
    // The data on screen are about to be redrawn for other series; they can no longer be saved.
    m_state.DataSaved = 0;
    // Cleared before the dialog opens, so cancelling the dialog does not make the old data
    // available for saving again.
    m_state.DataPresent = 0;
    m_session->tableReplaced();
    updatePrintCommand();
    auto* dialog = new FrmGraphSetting(m_state, m_platform, this);
    // ApplyCaptions also lays out the chart and table anew, which lets them take up what the
    // dialog changed.
    connect(dialog, &TarveloDialog::closed, this, &FrmMenu::ApplyCaptions);
    openDialog(dialog);
}

void FrmMenu::measureSettingsCommand()
{
    openDialog(new FrmMeasureSetting(m_state, m_platform, this));
}

void FrmMenu::instrumentSettingsCommand()
{
    openDialog(new FrmTarveloSetting(m_state, m_platform, this, link()));
}

void FrmMenu::aboutCommand()
{
    openDialog(new FrmHelp(m_state, m_platform, this));
}

void FrmMenu::networkSettingsCommand()
{
    auto* dialog = new FrmNetworkSetting(m_state, m_platform, this);
    // The publisher rereads its settings only on the saved signal, so a dialog closed without it
    // leaves the publishing as it was.
    connect(dialog, &FrmNetworkSetting::saved, &publisher(), &LivePublisher::reload);
    openDialog(dialog);
}

void FrmMenu::showStationNote(const QString& text)
{
    statusBar()->show();
    // Without a timeout the note stays until it is replaced or cleared, and showLinkStatus does
    // not hide the bar while it is there.
    statusBar()->showMessage(text);
}

void FrmMenu::showLinkStatus()
{
    // Without publishing the window has no status bar, as before there was any network.
    if (!publisher().publishing()) {
        // The label is tested first because statusBar creates a bar where there is none. A station
        // note still on show keeps the bar visible.
        if (m_linkStatus && statusBar()->currentMessage().isEmpty()) statusBar()->hide();
        return;
    }
    // The label is made when publishing is first seen and then reused, so later calls only change
    // its text.
    if (!m_linkStatus) {
        m_linkStatus = new QLabel(this);
        m_linkStatus->setObjectName(QStringLiteral("LabelLinkStatus"));
        // Temporary messages do not cover a permanent widget, so the link status stays readable
        // beside a station note.
        statusBar()->addPermanentWidget(m_linkStatus, 1);
    }
    statusBar()->show();
    m_linkStatus->setText(LinkStatusText(m_state, publisher().snapshot()));
}

void FrmMenu::dataTransferCommand()
{
    // Yes saves, and the user presses the button again for the readout; Escape ends the command.
    const SaveAnswer answer = AskToSaveUnsavedData(m_state, m_platform);
    // The result is not needed, because Yes ends the command whether or not the save succeeded.
    if (answer == SaveAnswer::Yes) SaveCommand();
    if (answer == SaveAnswer::Yes || answer == SaveAnswer::Cancel) return;
    // A record read replaces the table: the whole chart, the table and the alarm lamps start empty,
    // so nothing of the last live run stays on show beside the empty table.
    openDialog(new FrmDataRead(m_state, m_platform, this, link(), [this] {
        // The table is no longer the file opened earlier, which matters for the name proposed on
        // saving and for the date in a report.
        m_session->tableReplaced();
        updatePrintCommand();
        m_view->prepareSeries();
        m_view->resetTable(kStartingTableRows);
        showAlarmImages({});
        nameChart({});
    }));
}

}  // namespace tarvelo

#include "moc_FrmMenu.cpp"
