// The page "Info": the information grid and the note on the message codes.
#include "app/Kiv2_U.h"
#include "core/WindowCore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One entry per editor line; each empty string becomes a blank line between groups once the
// entries are joined with newlines.
const char *const NoteLines[] = {
    "n < 100 = Sebelum Waktu ujian dimulai",
    "",
    "100 = Waktu Ujian dimulai",
    "",
    "101..149 = Peringatan",
    "",
    "120 = waktu sudah 1/2 durasi",
    "150 = Waktu ujian tinggal 15 menit",
    "160 = waktu ujian tinggal 4 menit ",
    "190 = Waktu ujian sudah habis",
    "",
    "201 = <sapa_waktu> Selamat Pagi",
    "202 = <sapa_waktu> Selamat Siang",
    "203 = <sapa_waktu> Selamat Sore",
    "204 = <sapa_waktu> Selamat Malam",
};

} // namespace

// Builds the page left to right: a 440 px tab holding the information grid, then a 479 px tab
// holding the note, then a stretch. The stretch takes any width left over, so both tabs keep their
// fixed sizes. No model is given to the grid here.
void TFKiv::buildInfoPage(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Info_pgc = new QTabWidget(page);
    Info_pgc->setObjectName(QStringLiteral("Info_pgc"));
    Info_pgc->setFixedWidth(440);
    auto *appPage = new QWidget;
    appPage->setObjectName(QStringLiteral("Info_tsApp"));
    Info_pgc->addTab(appPage, tr("Aplication && Memory"));
    auto *appLayout = new QVBoxLayout(appPage);
    appLayout->setContentsMargins(0, 0, 0, 0);
    Info_DbGrid = new QTableView(appPage);
    Info_DbGrid->setObjectName(QStringLiteral("Info_DbGrid"));
    Info_DbGrid->horizontalHeader()->setFixedHeight(24);
    // A minimum section size of 1 lets the 17 px default row height stand even where the style's
    // own minimum would be larger.
    Info_DbGrid->verticalHeader()->setMinimumSectionSize(1);
    Info_DbGrid->verticalHeader()->setDefaultSectionSize(17);
    // With no edit triggers the grid only shows its rows.
    Info_DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    appLayout->addWidget(Info_DbGrid);
    layout->addWidget(Info_pgc);

    // The menu belongs to the window, not the grid. Its one action carries 0 as data, and the
    // handler refreshes only for that value and only while dataModule() returns an object.
    sys_pMnu = new QMenu(this);
    sys_pMnu->setObjectName(QStringLiteral("sys_pMnu"));
    QAction *refresh = sys_pMnu->addAction(tr("Refresh"));
    refresh->setObjectName(QStringLiteral("sys_mnu_Refresh"));
    refresh->setData(0);
    connect(sys_pMnu, &QMenu::triggered, this, [this](QAction *item) {
        if (item->data().toInt() == 0 && dataModule())
            dataModule()->SysInfo_Refresh();
    });
    // In this mode the grid emits customContextMenuRequested with a point in its viewport's
    // coordinates, so the handler maps from the viewport, not from the grid, to place the menu.
    Info_DbGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Info_DbGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        sys_pMnu->popup(Info_DbGrid->viewport()->mapToGlobal(pos));
    });

    PageControl1 = new QTabWidget(page);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(479);
    auto *notePage = new QWidget;
    notePage->setObjectName(QStringLiteral("Note_ts"));
    PageControl1->addTab(notePage, tr("Note"));
    auto *noteLayout = new QVBoxLayout(notePage);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(0);
    info_mm = new QPlainTextEdit(notePage);
    info_mm->setObjectName(QStringLiteral("info_mm"));
    // Joining with '\n' gives the editor exactly one line per array entry.
    QStringList lines;
    for (const char *line : NoteLines)
        lines << QString::fromLatin1(line);
    info_mm->setPlainText(lines.join(QLatin1Char('\n')));
    noteLayout->addWidget(info_mm, 1);
    // The second editor is read-only, 68 px tall, unwrapped and always shows both scroll bars;
    // nothing fills it here.
    info_mm2 = new QPlainTextEdit(notePage);
    info_mm2->setObjectName(QStringLiteral("info_mm2"));
    info_mm2->setReadOnly(true);
    info_mm2->setFixedHeight(68);
    info_mm2->setLineWrapMode(QPlainTextEdit::NoWrap);
    info_mm2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    info_mm2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noteLayout->addWidget(info_mm2);
    layout->addWidget(PageControl1);
    layout->addStretch(1);
}
