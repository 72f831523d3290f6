#pragma once

#include "files/DesktopSettings.h"
#include "measure/LiveMeasurement.h"
#include "session/LiveSession.h"

#include "platform/FileDialog.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QSplitter;
class QToolBar;

namespace tarvelo {

struct ApplicationState;
struct Platform;
class AlarmValueBox;
struct ChartSubject;
class Chart;
class Grid;
class InstrumentLink;
class LivePublisher;
class LiveView;
class SystemPortCatalog;
class SystemVolumeCatalog;
class TarveloDialog;

// The main window: the live chart and data table, the alarm values and alarm images, the
// measurement buttons, the menus and the toolbar. It shows the live session, which owns the
// instrument and the measurement, forwards the user's commands to it, opens every dialog over itself
// and asks before unsaved data would be lost.
class FrmMenu final : public QMainWindow {
    Q_OBJECT
public:
    // The mouse pointer over the window.
    enum class Pointer { Default, Busy, Wait, Zoom };

    // Builds the window and runs its load: icon, language offset, settings file, captions, idle state.
    FrmMenu(ApplicationState& state, Platform& platform, QWidget* parent = nullptr);
    ~FrmMenu() override;

    // The caption operation: every text of the window, the chart and table in their starting
    // layout for the chosen series, then the language fonts.
    void ApplyCaptions();

    // True when the table is now in a data file.
    bool SaveCommand();
    void OpenCommand();
    // Open without the file dialog: a recent file, a file dropped onto the window or named on the
    // command line. The save question comes first, as for Open.
    void OpenFile(const QString& path);
    // File > Export Chart: the chart as shown into a PNG, SVG or PDF file.
    void ExportCommand();
    void PrintCommand();
    // Prints the chart as it is shown; PrintCommand asks the system's print dialog for the printer.
    bool PrintChart(QPrinter& printer);
    void ExitCommand();
    // The end of the user's session or of the system: the close without the save question (the
    // recovery file keeps unsaved data for the next start): open dialogs cancelled, the settings
    // written, the port closed.
    void EndSession();

    LiveSession& session() { return *m_session; }
    LiveMeasurement& measurement() { return m_session->measurement(); }
    InstrumentLink& link() { return m_session->link(); }
    Chart& chart() { return *m_chart; }
    LiveView& view() { return *m_view; }
    LivePublisher& publisher() { return m_session->publisher(); }
    // A note of what the program did by itself (an unattended station's saves and restarts), in the
    // status bar, which shows for it even without publishing.
    void showStationNote(const QString& text);
    Pointer pointer() const { return m_pointer; }
    const DesktopSettings& desktopSettings() const { return m_desktop; }

signals:
    // The window has closed and the settings are written: the program can end.
    void shutDown();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildCentralArea();
    void connectMeasurement();
    void load();

    void onForegroundWatch();
    void onMeasurementState(LiveMeasurement::State state);
    void resetViewForMeasurement();
    void setIdleControls();
    void setSettingsLocked(bool locked);
    void showAlarmImages(const AlarmImages& images);
    void nameChart(const ChartSubject& subject);
    void setPointer(Pointer pointer);
    void applyPointerRule();

    void showDataFile(const QString& path);
    void rememberFile(const QString& path, QString DesktopSettings::*folder);
    void writeDesktopSettings();
    FileDialogRequest dataFileRequest(FileDialogRequest::Mode mode) const;
    // The save question before a command that would lose unsaved data: true when the command may
    // go on (nothing unsaved, the data saved now, or let go with an explicit No).
    bool unsavedDataSettled();
    bool chartHoldsData() const;
    void updatePrintCommand();
    // File > Report: the note first, then the file.
    void reportCommand();

    void openDialog(TarveloDialog* dialog);
    // Cancels every open dialog before the program ends; false while one is still finishing an
    // exchange, and thenAgain runs once it has gone.
    bool closeDialogs(const std::function<void()>& thenAgain);
    void communicationSettingsCommand();
    void optionsCommand();
    void graphSettingsCommand();
    void measureSettingsCommand();
    void instrumentSettingsCommand();
    void aboutCommand();
    void networkSettingsCommand();
    void showLinkStatus();
    void dataTransferCommand();

    ApplicationState& m_state;
    Platform& m_platform;
    const std::unique_ptr<LiveSession> m_session;
    std::unique_ptr<SystemPortCatalog> m_ports;
    std::unique_ptr<SystemVolumeCatalog> m_volumes;
    std::vector<QPointer<TarveloDialog>> m_dialogs;
    QLabel* m_linkStatus = nullptr;  // in the status bar, only while publishing
    QTimer m_foregroundWatch;        // Timer4
    Pointer m_pointer = Pointer::Default;
    // The data file the table is in, for a report; empty while the measurement is not saved.
    QString m_dataFileName;
    bool m_closing = false;
    DesktopSettings m_desktop;

    // Menus
    QMenu* m_menuFile = nullptr;
    QAction* m_menuOpen = nullptr;
    QAction* m_menuSave = nullptr;
    QAction* m_menuPrint = nullptr;
    QAction* m_menuExport = nullptr;
    QAction* m_menuReport = nullptr;
    QMenu* m_menuRecent = nullptr;
    QAction* m_menuExit = nullptr;
    QMenu* m_menuSetting = nullptr;
    QAction* m_menuRS232C = nullptr;
    QAction* m_menuOption = nullptr;
    QAction* m_menuNetwork = nullptr;
    QMenu* m_menuTool = nullptr;
    QAction* m_menuGraphSetting = nullptr;
    QMenu* m_menuMeasure = nullptr;
    QAction* m_menuMeasureStart = nullptr;
    QAction* m_menuMeasureEnd = nullptr;
    QAction* m_menuMeasureSetting = nullptr;
    QMenu* m_menuTarvelo = nullptr;
    QAction* m_menuTarveloSetting = nullptr;
    QAction* m_menuDataSend = nullptr;
    QMenu* m_menuHelp = nullptr;
    QAction* m_menuManual = nullptr;
    QAction* m_menuVersion = nullptr;
    QToolBar* m_toolbar = nullptr;
    QAction* m_toolOpen = nullptr;
    QAction* m_toolPrint = nullptr;

    // Controls
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
    QCheckBox* m_check1 = nullptr;
    AlarmValueBox* m_text1 = nullptr;
    AlarmValueBox* m_text2 = nullptr;
    AlarmValueBox* m_text3 = nullptr;
    QLabel* m_label[6] = {};
    QLabel* m_image[3] = {};
    Chart* m_chart = nullptr;  // TChart1
    Grid* m_grid = nullptr;    // vaSpread1
    QSplitter* m_splitter = nullptr;
    std::unique_ptr<LiveView> m_view;
};

}  // namespace tarvelo
