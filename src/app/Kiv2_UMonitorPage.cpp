// The page "Monitor 1": timetable grid, clock panel, message area, status bar.
#include "app/Kiv2_U.h"

#include "app/ErrorPanel.h"

#include "app/AnnouncementLogHighlighter.h"
#include "app/BandHeaderView.h"
#include "app/ScheduleGridDelegate.h"
#include "app/TimetableGrid.h"
#include "app/UpcomingMilestonesModel.h"
#include "app/WidgetHelpers.h"
#include "core/ScheduleGridModel.h"
#include "core/WindowCore.h"
#include "schedule/ScheduleCommands.h"
#include "widgets/ProgressWheel.h"
#include "widgets/StillBackdrop.h"
#include "widgets/qor_dbNavigator.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using kiv::menuItem;
using kiv::named;
using kiv::tahoma;

// Height of one row in the list of upcoming items; the row default and the list's own height below
// both use it.
constexpr int UpcomingRowPx = 16;
constexpr int StatusBarHeight = 19;
// What the status bar leaves its widgets: 3 px above them and 2 below.
constexpr int StatusPanelHeight = StatusBarHeight - 5;
// Tracks the absolute geometry used in buildClockPanel. The list starts at y 66 and is DefaultRows
// * 16 + 2 tall, so it ends at 68 + DefaultRows * 16; this value leaves 7 px below that. With 4
// rows it is 69 + 64 + 6 = 139.
constexpr int ClockPanelHeight = 69 + kiv::UpcomingMilestonesModel::DefaultRows * UpcomingRowPx + 6;

} // namespace

// The Start toggle's picture: a green "play" triangle.
QIcon TFKiv::startPicture()
{
    // A transparent 16 x 16 pixmap, so only the triangle shows on the button. Antialiasing smooths
    // its slanted edges; the points (3,2), (14,8) and (3,14) make it point right.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(3, 2);
    triangle.lineTo(14, 8);
    triangle.lineTo(3, 14);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(0, 160, 0));
    painter.setPen(QColor(0, 96, 0));
    painter.drawPath(triangle);
    return QIcon(pixmap);
}

// While automatic mode runs the toggle stops it: a red square.
QIcon TFKiv::stopPicture()
{
    // The square's edges are axis-aligned, so no antialiasing is set. The darker 1 px outline is
    // drawn over the edge of the 10 x 10 fill.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(3, 3, 10, 10), QColor(200, 0, 0));
    painter.setPen(QColor(120, 0, 0));
    painter.drawRect(QRect(3, 3, 10, 10));
    return QIcon(pixmap);
}

// Stacks three rows: the timetable grid at a fixed 243 px, the splitter that takes all the
// remaining height, and the 19 px status bar. buildClockPanel and buildMessageArea fill the
// splitter's two panes and set the members that their handlers use.
void TFKiv::buildMonitorPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m1_dbg = named(new TimetableGrid(page), "m1_dbg");
    m1_dbg->setFont(tahoma(kiv::GridFontPx));
    auto *header = new BandHeaderView(kiv::ScheduleGridModel::BandRole, 32, 18, m1_dbg);
    header->setObjectName(QStringLiteral("m1_dbg_header"));
    m1_dbg->setHorizontalHeader(header);
    // Rows are a fixed 20 px that the user cannot resize. The minimum of 1 keeps the style from
    // raising that height.
    m1_dbg->verticalHeader()->setMinimumSectionSize(1);
    m1_dbg->verticalHeader()->setDefaultSectionSize(20);
    m1_dbg->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m1_dbg->verticalHeader()->setFixedWidth(11);
    // There is no vertical scroll bar, so the fixed height alone decides how many rows are
    // visible.
    m1_dbg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m1_dbg->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m1_dbg->setSelectionBehavior(QAbstractItemView::SelectItems);
    m1_dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, on the platform's edit key, or on any typed key.
    m1_dbg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m1_dbg->setWordWrap(false);
    QPalette gridPalette = m1_dbg->palette();
    // AlternateBase is made equal to Base, so rows look alike even if alternating colours are
    // switched on again.
    gridPalette.setColor(QPalette::AlternateBase, gridPalette.color(QPalette::Base));
    m1_dbg->setPalette(gridPalette);
    m1_dbg->setAlternatingRowColors(false);
    // The delegate is parented to the grid, which deletes it; the member keeps a pointer to it.
    m_gridDelegate = new kiv::ScheduleGridDelegate(m1_dbg);
    m1_dbg->setItemDelegate(m_gridDelegate);
    m1_dbg->setFixedHeight(243);
    layout->addWidget(m1_dbg);

    // Children cannot collapse, so the clock panel never shrinks below its 30 px minimum.
    Splitter2 = named(new QSplitter(Qt::Vertical, page), "Splitter2");
    Splitter2->setHandleWidth(3);
    Splitter2->setChildrenCollapsible(false);
    Panel2 = named(new QFrame(Splitter2), "Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setMinimumHeight(30);
    buildClockPanel(Panel2);
    m1_pgc = named(new QTabWidget(Splitter2), "m1_pgc");
    buildMessageArea(m1_pgc);
    Splitter2->addWidget(Panel2);
    Splitter2->addWidget(m1_pgc);
    // When the page grows, only the message tabs get the extra height.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // The clock panel's own 69 pixels, and below them the list of what comes next.
    Splitter2->setSizes({ClockPanelHeight, 400});
    layout->addWidget(Splitter2, 1);

    Systembar1 = named(new QStatusBar(page), "Systembar1");
    Systembar1->setFixedHeight(StatusBarHeight);
    Systembar1->setSizeGripEnabled(false);
    // These two arrays are indexed together with SystembarPanels in the loop below, which runs
    // SystembarPanels.size() times; each array needs at least that many entries.
    static const char *const panelNames[] = {"Systembar1_Memory", "Systembar1_Keys",
                                             "Systembar1_Date", "Systembar1_Time"};
    // The widest text each panel shows: memory in use up to 999 GB, any date, the time.
    static const char *const widestTexts[] = {"999.999.999 Kb", "CAPS NUM SCRL", "Www 00-Www-0000",
                                              "00:00"};
    // Where today's timetable came from, left of the four panels.
    Systembar1_Jadwal = named(new QLabel(Systembar1), "Systembar1_Jadwal");
    Systembar1_Jadwal->setFrameShape(QFrame::Panel);
    Systembar1_Jadwal->setFrameShadow(QFrame::Sunken);
    Systembar1_Jadwal->setAlignment(Qt::AlignCenter);
    // Width is the sample text's advance plus the frame on both sides plus 8 px. Height is the 14
    // px shared by every panel.
    Systembar1_Jadwal->setFixedSize(
        Systembar1_Jadwal->fontMetrics().horizontalAdvance(QStringLiteral("Jadwal: 0000-00-00")) +
            2 * Systembar1_Jadwal->frameWidth() + 8,
        StatusPanelHeight);
    // Permanent widgets line up left to right in the order they are added, so this label ends up
    // left of the four panels.
    Systembar1->addPermanentWidget(Systembar1_Jadwal);
    for (size_t i = 0; i < SystembarPanels.size(); ++i) {
        auto *panel = named(new QLabel(Systembar1), panelNames[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each panel has a fixed size. A label whose size may change asks its
        // parent for a new layout at every new text, and the status bar's new
        // layout repainted the whole window once a minute for the clock.
        const int textWidth =
            panel->fontMetrics().horizontalAdvance(QString::fromLatin1(widestTexts[i])) +
            2 * panel->frameWidth() + 4;
        // The key panel (i == 1) is at least 60 px wide and the others at least 110 px; a wider
        // sample text widens them. For example, with a 90 px text advance and a 1 px frame,
        // textWidth = 90 + 2 + 4 = 96, so the panel stays at 110.
        panel->setFixedSize(std::max(i == 1 ? 60 : 110, textWidth), StatusPanelHeight);
        Systembar1->addPermanentWidget(panel);
        // SystembarPanels keeps the panels in the order of panelNames.
        SystembarPanels[i] = panel;
    }
    // As a normal widget with stretch 1, the error panel fills the space left of the permanent
    // panels.
    Systembar1_Error = named(new TErrorPanel(Systembar1), "Systembar1_Error");
    Systembar1->addWidget(Systembar1_Error, 1);
    layout->addWidget(Systembar1);
}

// Children are placed at absolute positions with no layout, so each geometry here is in panel
// coordinates. ClockPanelHeight depends on the list's y and height.
void TFKiv::buildClockPanel(QWidget *panel)
{
    lbl_jam = named(new QLabel(QStringLiteral("--"), panel), "lbl_jam");
    lbl_jam->setFont(tahoma(24));
    lbl_jam->setGeometry(5, 6, 105, 30);
    // A fixed size: the text that changes each second repaints the label and
    // asks nothing of the layout around it.
    lbl_jam->setFixedSize(lbl_jam->size());

    lbl_NextTime = named(new QLabel(QStringLiteral("---"), panel), "lbl_NextTime");
    lbl_NextTime->setFont(tahoma(16));
    lbl_NextTime->setGeometry(5, 41, 100, 22);

    // The list's height fits DefaultRows rows of 16 px plus 2. Headers, scroll bars, frame,
    // selection, editing and focus are all off, so it acts only as a display.
    NextMilestones_tbl = named(new QTableView(panel), "NextMilestones_tbl");
    NextMilestones_tbl->setFont(tahoma(12));
    NextMilestones_tbl->setGeometry(5, 66, 613,
                                    kiv::UpcomingMilestonesModel::DefaultRows * UpcomingRowPx + 2);
    NextMilestones_tbl->horizontalHeader()->hide();
    NextMilestones_tbl->verticalHeader()->hide();
    NextMilestones_tbl->verticalHeader()->setMinimumSectionSize(1);
    NextMilestones_tbl->verticalHeader()->setDefaultSectionSize(UpcomingRowPx);
    NextMilestones_tbl->horizontalHeader()->setMinimumSectionSize(1);
    // Columns default to 50 px, and the last one stretches over whatever width of the 613 px
    // remains.
    NextMilestones_tbl->horizontalHeader()->setDefaultSectionSize(50);
    NextMilestones_tbl->horizontalHeader()->setStretchLastSection(true);
    NextMilestones_tbl->setShowGrid(false);
    NextMilestones_tbl->setFrameShape(QFrame::NoFrame);
    NextMilestones_tbl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NextMilestones_tbl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NextMilestones_tbl->setSelectionMode(QAbstractItemView::NoSelection);
    NextMilestones_tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NextMilestones_tbl->setFocusPolicy(Qt::NoFocus);
    NextMilestones_tbl->setWordWrap(false);
    NextMilestones_tbl->setToolTip(tr("Pengumuman berikutnya hari ini"));

    ProgressWheel1 = named(new TProgressWheel(panel), "ProgressWheel1");
    ProgressWheel1->setGeometry(112, 14, 43, 35);
    ProgressWheel1->setMax(60);
    ProgressWheel1->setInnerSize(40);
    ProgressWheel1->setShowText(false);
    // The two repaint every second; what lies behind them (the panel's frame,
    // the tab page) is painted from a kept picture instead of again each time.
    kiv::StillBackdrop::keepBehind(lbl_jam);
    kiv::StillBackdrop::keepBehind(ProgressWheel1);

    Shp_pnl = named(new QFrame(panel), "Shp_pnl");
    Shp_pnl->setGeometry(173, 6, 445, 53);
    // Wheels run from 1 to ZoneCount. Each is 50 px wide on a 56 px step, so wheel k's left edge
    // is 2 + (k - 1) * 56: wheel 1 at 2, wheel 2 at 58. In the 445 px frame the eighth spans 394
    // to 444.
    for (int k = 1; k <= kiv::ZoneCount; ++k) {
        auto *wheel = new TProgressWheel(Shp_pnl);
        wheel->setObjectName(QStringLiteral("Gate_pgBar%1").arg(k));
        // The "Tag" property holds the same zone number that the click handler emits.
        wheel->setProperty("Tag", k);
        wheel->setGeometry(2 + (k - 1) * 56, 2, 50, 48);
        wheel->setText(QString::number(k));
        wheel->setColorDoneMax(QColor(0, 128, 0));
        wheel->setFont(tahoma(24));
        // k is captured by value, so each wheel's handler emits its own zone number.
        connect(wheel, &TProgressWheel::clicked, this, [this, k] { emit gateWheelClicked(k); });
        // The array is indexed by the zone number itself, so slot 0 is not filled here and the
        // array needs at least ZoneCount + 1 entries.
        Gate_pgBar[size_t(k)] = wheel;
    }

    Shp_btn_All = named(new QPushButton(tr("All"), panel), "Shp_btn_All");
    Shp_btn_All->setGeometry(624, 16, 75, 35);
    Shp_btn_All->setFont(tahoma(12));
    // Both this button and Start begin disabled; nothing in this method enables them.
    Shp_btn_All->setEnabled(false);
    connect(Shp_btn_All, &QPushButton::clicked, this, [this] { emit allZonesOffClicked(); });

    Auto_spB_Start = named(new QPushButton(tr("Start"), panel), "Auto_spB_Start");
    Auto_spB_Start->setGeometry(705, 16, 75, 35);
    Auto_spB_Start->setCheckable(true);
    Auto_spB_Start->setIcon(startPicture());
    Auto_spB_Start->setToolTip(tr("Start Auto system"));
    Auto_spB_Start->setEnabled(false);
    // clicked passes the button's new checked state, so down is false when the operator releases
    // the toggle to stop automatic mode.
    connect(Auto_spB_Start, &QPushButton::clicked, this, [this](bool down) {
        // The stop is asked about only during an exam and only when a confirmation function is
        // set; otherwise the click goes straight to Auto_spB_StartClick.
        if (!down && examInProgress() && confirmStopDuringExam) {
            Auto_spB_Start->setChecked(true);
            // The button is first put back down. The callback stops only on a yes while the button
            // is still down; it then releases the button and runs the same handler as a plain
            // click.
            confirmStopDuringExam([this](bool stop) {
                if (!stop || !Auto_spB_Start->isChecked())
                    return;
                Auto_spB_Start->setChecked(false);
                Auto_spB_StartClick();
            });
            return;
        }
        Auto_spB_StartClick();
    });

    Label1 = named(new QLabel(tr("Mulai"), panel), "Label1");
    Label1->setFont(tahoma(15));
    Label1->setGeometry(800, 20, 45, 20);

    me_jam = named(new QLineEdit(panel), "me_jam");
    me_jam->setGeometry(848, 21, 49, 24);
    me_jam->setMaxLength(5);
    kiv::SetTimeMask(me_jam);

    // A click sets every start to the typed time; the arrow (and a right
    // click) offers the trial timetables, so the menu is seen, not guessed.
    m1_btn_Awl = named(new QToolButton(panel), "m1_btn_Awl");
    m1_btn_Awl->setText(tr("Set All"));
    m1_btn_Awl->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m1_btn_Awl->setPopupMode(QToolButton::MenuButtonPopup);
    m1_btn_Awl->setGeometry(907, 19, 75, 25);
    connect(m1_btn_Awl, &QToolButton::clicked, this, [this] { m1_btn_AwlClick(); });

    // The handler receives the triggered action itself, and each item carries its kiv trial value
    // through menuItem.
    SetTime_pmnu = named(new QMenu(this), "SetTime_pmnu");
    menuItem(SetTime_pmnu, "Now21", tr("Now-2"), kiv::TrialStartsInTwoMinutes);
    menuItem(SetTime_pmnu, "set_mnu_Now", tr("Now"), kiv::TrialJustStarted);
    menuItem(SetTime_pmnu, "Now01", tr("Now-00"), kiv::TrialEndsInTwoMinutes);
    menuItem(SetTime_pmnu, "Set_mnu_15", tr("Now-15"), kiv::TrialFifteenLeftInAMinute);
    menuItem(SetTime_pmnu, "Set_mnu_04", tr("Now-04"), kiv::TrialFourLeftInAMinute);
    connect(SetTime_pmnu, &QMenu::triggered, this,
            [this](QAction *item) { set_mnu_NowClick(item); });
    // In MenuButtonPopup mode the arrow part opens this menu, and only the main part emits
    // clicked.
    m1_btn_Awl->setMenu(SetTime_pmnu);
    m1_btn_Awl->setToolTip(
        tr("Klik: semua jam mulai diisi jam di kotak sebelah kiri.\n"
           "Panah atau klik kanan: jadwal uji coba (Now-2, Now, Now-00, Now-15, Now-04)."));
    // A right click opens the same menu at the cursor, mapped from button coordinates to global
    // ones.
    m1_btn_Awl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m1_btn_Awl, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { SetTime_pmnu->popup(m1_btn_Awl->mapToGlobal(pos)); });
}

// Builds one "Pesan" tab split left and right. On the left is the message grid above a 35 px strip
// holding the navigator and Stop. On the right is a 297 px tab widget with the instant message
// editor and the log page.
void TFKiv::buildMessageArea(QTabWidget *area)
{
    auto *page = named(new QWidget, "msg_ts");
    area->addTab(page, tr("Pesan"));
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The message grid and its navigator bar; the store binds them later.
    auto *left = named(new QWidget(page), "msg_frame");
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    msg_dbg = named(new QTableView(left), "msg_dbg");
    msg_dbg->setFont(tahoma(12));
    msg_dbg->horizontalHeader()->setFixedHeight(24);
    msg_dbg->verticalHeader()->setMinimumSectionSize(1);
    msg_dbg->verticalHeader()->setDefaultSectionSize(18);
    // "Play Sound File" and "Umumkan" act on the current message: its row is
    // marked whether or not the grid has the focus.
    msg_dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    msg_dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    // For both roles the Inactive colour is copied from the Active one, so the selected row keeps
    // its colours when focus moves elsewhere.
    QPalette gridPalette = msg_dbg->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        gridPalette.setColor(QPalette::Inactive, role, gridPalette.color(QPalette::Active, role));
    msg_dbg->setPalette(gridPalette);
    leftLayout->addWidget(msg_dbg, 1);
    // The strip's children sit at fixed positions: the navigator spans x 5 to 291 and Stop starts
    // at x 300.
    auto *strip = named(new QWidget(left), "msg_navStrip");
    strip->setFixedHeight(35);
    msg_dbNav = named(new Tqor_DBNavigator(strip), "msg_dbNav");
    msg_dbNav->setLayout(Tqor_DBNavigator::blGlyphLeft);
    msg_dbNav->setShowCaption(false);
    msg_dbNav->setShowGlyph(true);
    msg_dbNav->setGeometry(5, 2, 286, 28);
    msg_btn_Stop = named(new QPushButton(tr("Stop"), strip), "msg_btn_Stop");
    msg_btn_Stop->setGeometry(300, 2, 75, 28);
    msg_btn_Stop->setToolTip(tr("Hentikan suara (Esc)"));
    // Stop starts disabled; nothing here enables it.
    msg_btn_Stop->setEnabled(false);
    leftLayout->addWidget(strip);
    layout->addWidget(left, 1);

    msg_pgc = named(new QTabWidget(page), "msg_pgc");
    msg_pgc->setFixedWidth(297);
    // Created without a parent; addTab and addWidget reparent the editors to the tab pages.
    msg2_mm = named(new QPlainTextEdit, "msg2_mm");
    msg2_mm->setFont(tahoma(13));
    msg_pgc->addTab(msg2_mm, tr("Pesan Instan"));
    hist_mm = named(new QPlainTextEdit, "hist_mm");
    // A long line (a list of files, a reason) is wrapped, never cut at the edge.
    hist_mm->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    hist_mm->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    hist_mm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    hist_mm->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The day's report sits with the lines it is made of.
    auto *logPage = named(new QWidget, "hist_ts");
    auto *logLayout = new QVBoxLayout(logPage);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->setSpacing(2);
    logLayout->addWidget(hist_mm, 1);
    hist_btn_Report = named(new QPushButton(tr("Laporan")), "hist_btn_Report");
    hist_btn_Report->setToolTip(tr("Laporan hari ini: apa yang diumumkan, kapan, ke ruang mana"));
    logLayout->addWidget(hist_btn_Report, 0, Qt::AlignRight);
    connect(hist_btn_Report, &QPushButton::clicked, this, [this] { hist_btn_ReportClick(); });
    msg_pgc->addTab(logPage, tr("Log"));
    // The highlighter is parented to the log's document, which owns it, so no pointer is kept.
    new kiv::AnnouncementLogHighlighter(hist_mm->document());
    layout->addWidget(msg_pgc);

    // Both items go to the one handler, msg2_mnu_UmumkanClick, which receives the triggered action
    // with its tag.
    msg2_pmnu = named(new QMenu(this), "msg2_pmnu");
    menuItem(msg2_pmnu, "msg2_mnu_Umumkan", tr("Umumkan"), InstantUmumkanTag);
    msg2_pmnu->addSeparator();
    menuItem(msg2_pmnu, "msg2_mnu_Clear", tr("Clear"), InstantClearTag);
    connect(msg2_pmnu, &QMenu::triggered, this,
            [this](QAction *item) { msg2_mnu_UmumkanClick(item); });
    msg2_mm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(msg2_mm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { msg2_pmnu->popup(msg2_mm->mapToGlobal(pos)); });
}
