#pragma once

#include "automatic/AutomaticModeView.h"
#include "base/TimeOfDay.h"
#include "core/ProgramSettings.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeView;
class TerminalMemo;
class TErrorPanel;
class TimetableGrid;
class TProgressWheel;
class TRadioGroup;
class TUpDown;
class Tqor_DBNavigator;

namespace kiv {
class WindowCore;
struct AnnouncingServices;
struct PortServices;
class MessagePage;
class WebSettingsPanel;
class MinuteTicker;
class SecondTicker;
class OperatorPlayback;
class ScheduleGridDelegate;
class UpcomingMilestonesModel;
} // namespace kiv

// One row of the volume page: the wheel that mirrors the level, the read-only
// box that shows it and the up-down that holds it.
struct VolumeRowControls
{
    TProgressWheel *wheel = nullptr;
    QLineEdit *box = nullptr;
    TUpDown *upDown = nullptr;
};

// The main window FKiv. It owns the controls and keeps them to itself; once
// the core exists, attachDataModule binds each page to the core's services
// for that page (WindowCore), and nothing else of the core. What the
// controls do beyond the window itself is handed on through the signals below
// (the relay link, automatic mode, the volume and the announcements attach
// there); what automatic mode shows comes back through AutomaticModeView.
// The core knows no control of the window.
class TFKiv : public QMainWindow, public kiv::AutomaticModeView
{
    Q_OBJECT
public:
    // programFile names the settings file (its name with ".ini"); empty means
    // the running program.
    explicit TFKiv(QWidget *parent = nullptr, const QString &programFile = {});
    ~TFKiv() override;

    // Step 4 of the process start: the grids, the pages and the controls bind
    // to the core's services.
    void attachDataModule(kiv::WindowCore &core);
    kiv::WindowCore *dataModule() const;

    void FormCreate();
    void FormActivate();
    // Returns false when the close has to be abandoned (the error was shown).
    bool FormClose();
    // A close that nobody can answer (a termination signal): the settings
    // that cannot be written are named on standard error and the close ends.
    void setCloseWithoutAsking(bool on) { m_closeWithoutAsking = on; }

    bool firstRun() const { return FirstRun; }

    // --- Shown by automatic mode (main thread) ----------------------------
    void showNextTime(const QString &hhmm) override;
    void refreshStatusBar() override;
    void appendLog(const QString &line) override;
    void clearLog() override;
    void setToggle(bool down, const QString &caption) override;
    // "Renum Message" is unavailable while automatic mode runs.
    void setRenumberEnabled(bool enabled) override;
    bool renumberEnabled() const { return m_renumberEnabled; }
    // The red status-bar panel, until the operator clicks it away.
    void showError(const QString &line) override;
    void showProblem(Problem problem, const QString &line) override;
    void clearProblem(Problem problem) override;

    // The port toggle's last step: "All" and Start follow the link.
    void setLinkOpen(bool open);
    // Re-reads the timetable grid, so remaining minutes and progress follow the clock.
    void refreshTimetable();

    // "Set All" and the trial timetables.
    void m1_btn_AwlClick();
    void set_mnu_NowClick(QAction *item);
    QString meJamText() const;

    TProgressWheel *gateWheel(int zone) const; // 1..8
    const kiv::PerZone<VolumeRowControls> &volumeRows() const { return VolumeRows; }

signals:
    // Com1_spB_Start clicked; down is the toggle's state after the click.
    void linkToggleClicked(bool down);
    // A gate wheel clicked: the zone code (its Tag) to send.
    void gateWheelClicked(int zone);
    // "All" clicked: all zones off.
    void allZonesOffClicked();
    // Auto_spB_Start clicked (or released by the close); down = switch on.
    void autoToggled(bool down);
    // The close asks the automatic-mode worker to stop (it does not wait).
    void autoStopRequested();
    // A volume up-down changed row's value (the wheel already follows).
    void volumeRowChanged(int row, int value);
    // The up-down of a volume row was clicked, or the master wheel.
    void volumeRowClicked(int row, int value);
    void masterWheelClicked();
    void autoVolumeToggled(bool on);
    // A delay box changed: tag 0 Mp3, 1 Browser, 2 Com-TX.
    void delayChanged(int tag, int value);
    // Characters typed into the terminal, to be sent on the link.
    void terminalKeyTyped(const QByteArray &bytes);
    // The port list's pop-up menu, by item tag 0..3.
    void comMenuTriggered(int tag);
    // "Umumkan" of the instant message: the lines joined with nothing between.
    void instantMessageAnnounceRequested(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMonitorPage(QWidget *page);
    void buildClockPanel(QWidget *panel);
    void buildMessageArea(QTabWidget *area);
    void buildConfigPage(QWidget *page);
    void buildPortTab(QWidget *tab);
    void buildVolumePage(QWidget *page);
    void buildMiscPages(QTabWidget *pages);
    void buildInfoPage(QWidget *page);

    void bindTimetable(kiv::WindowCore &core);
    void bindAnnouncing(const kiv::AnnouncingServices &services);
    void bindPortPage(const kiv::PortServices &services);
    void showPortState();
    // The time of a line on the Log page.
    QString logTime() const;
    // lbl_jam and ProgressWheel1, from the window's own seconds ticker.
    void showClock(const QString &longTime, int second);
    void bindPages(kiv::WindowCore &core);

    void Auto_spB_StartClick();
    // A running exam is not stopped by one stray click: asked once, and the
    // default keeps automatic mode on.
    bool examInProgress() const;
    static QIcon startPicture();
    static QIcon stopPicture();
    // The next milestone of the day while automatic mode is off, or nothing.
    QString nextMilestoneText() const;
    void showLockKeys();
    // "Laporan": today's report in a window of its own, not waited for.
    void hist_btn_ReportClick();
    void vol_ud1Click(TUpDown *sender);
    void vol_pw0Click();
    void auto_ckb_VolClick();
    void dly_ud_mp3Changing(TUpDown *sender);
    // The tags of msg2_pmnu's items, kept as each action's data.
    enum InstantMessageMenuTag { InstantUmumkanTag = 0, InstantClearTag = 1 };
    void msg2_mnu_UmumkanClick(QAction *item);
    void placeWindow();
    // The first activation, once the window's first frame is painted (or it
    // was never exposed).
    void startUpAfterFirstFrame();
    void writeFirstRunValues();
    // Reads the window's settings once; each value that does not convert is
    // told once and takes its default.
    void loadSettings();
    // After the first activation: the port and automatic mode, as the
    // settings ask ("[Auto] OpenPort", "[Auto] Start").
    void startUnattended();
    void auto_ckb_OpenPortClick();
    void auto_ckb_AutostartClick();
    // The language box shows the settings' choice; a change is written at
    // once and applies at the next start.
    void showLanguageSetting();
    void misc_cbx_LanguageChange();
    void readTerminalColours(const kiv::ProgramSettings &settings);
    // What the controls and the link hold now, as the close writes it.
    kiv::ProgramSettings currentSettings() const;
    // The information and calendar pages are built when first shown.
    void showPageFirstTime(int index);
    void buildCalendarPage();

    // Controls, named as the operator's documentation names them. Tests and
    // the rest of the program reach them by their object names.
    QTabWidget *mon_pgc = nullptr;
    QWidget *mon1_ts = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *Info_ts = nullptr;

    TimetableGrid *m1_dbg = nullptr;
    QFrame *Panel2 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QTabWidget *m1_pgc = nullptr;
    QStatusBar *Systembar1 = nullptr;
    std::array<QLabel *, 4> SystembarPanels{};
    QLabel *Systembar1_Jadwal = nullptr;
    TErrorPanel *Systembar1_Error = nullptr;

    QLabel *lbl_jam = nullptr;
    QLabel *lbl_NextTime = nullptr;
    // Beside the next-time label: the next milestones of the day and their rooms.
    QTableView *NextMilestones_tbl = nullptr;
    TProgressWheel *ProgressWheel1 = nullptr;
    QFrame *Shp_pnl = nullptr;
    kiv::PerZone<TProgressWheel *> Gate_pgBar{};
    QPushButton *Shp_btn_All = nullptr;
    QPushButton *Auto_spB_Start = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *me_jam = nullptr;
    QToolButton *m1_btn_Awl = nullptr;
    QPushButton *hist_btn_Report = nullptr;
    QMenu *SetTime_pmnu = nullptr;

    QTableView *msg_dbg = nullptr;
    // Ends the operator's playback (Esc does the same).
    QPushButton *msg_btn_Stop = nullptr;
    Tqor_DBNavigator *msg_dbNav = nullptr;
    QTabWidget *msg_pgc = nullptr;
    QPlainTextEdit *msg2_mm = nullptr;
    QMenu *msg2_pmnu = nullptr;
    QPlainTextEdit *hist_mm = nullptr;

    QTabWidget *Com1_pgc = nullptr;
    QComboBox *Com1_nrDeviceBox = nullptr;
    QCheckBox *Com_ckb = nullptr;
    QPushButton *Com1_spB_Start = nullptr;
    QTreeView *Com1_lvProperties = nullptr;
    TerminalMemo *Com1_mm = nullptr;
    QMenu *com_pMnu = nullptr;

    QTabWidget *PageControl2 = nullptr;
    kiv::PerZone<VolumeRowControls> VolumeRows{}; // 0: the master row
    QCheckBox *auto_ckb_Vol = nullptr;

    QTabWidget *uti_pgc = nullptr;
    TRadioGroup *Brw_rg_Browser = nullptr;
    QLineEdit *dly_ed_mp3 = nullptr;
    TUpDown *dly_ud_mp3 = nullptr;
    QLineEdit *dly_ed_brw = nullptr;
    TUpDown *dly_ud_brw = nullptr;
    QLineEdit *dly_ed_CTX = nullptr;
    TUpDown *dly_ud_CTX = nullptr;
    QPlainTextEdit *Sound_mm_List = nullptr;
    // Unattended operation: open the port and start automatic mode after the
    // start, and start the program with the operator's session.
    QCheckBox *auto_ckb_OpenPort = nullptr;
    QCheckBox *auto_ckb_Start = nullptr;
    QCheckBox *auto_ckb_Autostart = nullptr;
    // The status page's settings and its link for the exam office.
    kiv::WebSettingsPanel *web_Panel = nullptr;
    // The program's language, "[Misc] Language".
    QComboBox *misc_cbx_Language = nullptr;
    QLabel *misc_lbl_Language = nullptr;

    QTabWidget *Info_pgc = nullptr;
    QTableView *Info_DbGrid = nullptr;
    QMenu *sys_pMnu = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *info_mm = nullptr;
    QPlainTextEdit *info_mm2 = nullptr;

    QString m_programFile;
    // The start-up waits this long at most for the window's first frame.
    static constexpr int StartUpLatestMs = 1000;
    bool FirstRun = true;
    bool m_placed = false;
    // Shown, and the start-up waits for the first frame.
    bool m_awaitingFirstFrame = false;
    bool m_infoPending = false; // the information page waits to be first shown
    // The calendar's tab, whose page is built when the tab is first shown:
    // its month view is the dearest part of the window to build, and a start
    // that waits for it paints later.
    QWidget *m_calendarTab = nullptr;
    bool m_renumberEnabled = true;
    bool m_linkOpen = false;
    // Guarded: the grid may still paint while the data module goes.
    QPointer<kiv::WindowCore> m_dm;
    kiv::ScheduleGridDelegate *m_gridDelegate = nullptr;
    kiv::MinuteTicker *m_minuteTicker = nullptr;
    kiv::UpcomingMilestonesModel *m_upcoming = nullptr;
    QPointer<kiv::MessagePage> m_messagePage;
    kiv::SecondTicker *m_secondTicker = nullptr;
    bool m_closeWithoutAsking = false;

public:
    // Asked when Stop is pressed while an exam runs; answer(true) stops. A
    // question box, not waited for, unless replaced (tests).
    std::function<void(std::function<void(bool stop)> answer)> confirmStopDuringExam;

private:
    // As read at the start-up: the close writes the controls' values over
    // them, and leaves alone what could not be read and was not changed.
    kiv::ProgramSettings m_settings;
    // What could not be read, told once the window stands.
    QStringList m_settingsProblems;
    bool m_closing = false;
};
