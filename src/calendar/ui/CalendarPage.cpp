/*
 * Shows a month view of the timetable calendar beside an editable grid of one date's rooms, with
 * actions that write, empty, remove, copy or import date files. Every action works on m_table, the
 * page's own copy that openDate loads. After writing a file, an action calls refreshMarks to
 * recolour the month and openDate to reload the grid from disk, then emits dateChanged for each
 * date touched. The GridColumn order must match the header titles in buildGrid, the cells written
 * in showTable and the cells read in tableFromGrid.
 */
#include "calendar/ui/CalendarPage.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "calendar/TimetableImport.h"
#include "schedule/ScheduleFile.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kiv {

namespace {

// Column indices of the grid; the six check columns take ColFirstCheck to ColFirstCheck + 5, in
// the order of CheckColumns.
enum GridColumn { ColNo, ColRuang, ColSts, ColDrs, ColAwl, ColFirstCheck };

// The check columns after "Speaker" in the order the monitor grid shows them.
struct CheckColumn
{
    const char *title;
    // A pointer to the row's flag, so showTable and tableFromGrid can read and write every check
    // column in one loop with r.*flag.
    bool ScheduleRow::*flag;
};
// The titles are only marked for translation here; buildGrid passes each one through tr at run
// time, in the same context.
const std::array<CheckColumn, 6> CheckColumns = {{
    {QT_TRANSLATE_NOOP("kiv::CalendarPage", "Pra"), &ScheduleRow::c_pra},
    {QT_TRANSLATE_NOOP("kiv::CalendarPage", "Awl"), &ScheduleRow::c_awl},
    {QT_TRANSLATE_NOOP("kiv::CalendarPage", "1/2"), &ScheduleRow::c_mid},
    {QT_TRANSLATE_NOOP("kiv::CalendarPage", "15\""), &ScheduleRow::c_15},
    {QT_TRANSLATE_NOOP("kiv::CalendarPage", "04\""), &ScheduleRow::c_04},
    {QT_TRANSLATE_NOOP("kiv::CalendarPage", "Akh"), &ScheduleRow::c_akh},
}};
// 5 fixed columns plus 6 check columns gives 11.
constexpr int GridColumnCount = ColFirstCheck + int(CheckColumns.size());

// Without Qt::ItemIsEditable the cell opens no text editor; it can only be toggled.
QTableWidgetItem *checkItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Only after every widget exists are today's date selected, marked and opened, since openDate
// writes into the date edits and the grid.
CalendarPage::CalendarPage(TimetableCalendar calendar, Clock &clock, QWidget *parent)
    : QWidget(parent), m_calendar(std::move(calendar)), m_clock(clock), m_table(clock)
{
    setObjectName(QStringLiteral("cal_ts"));
    m_month = new QCalendarWidget(this);
    m_month->setObjectName(QStringLiteral("cal_cal"));
    // Month and day names as the rest of the window speaks.
    m_month->setLocale(QLocale(tr("id_ID", "the locale of the month view")));
    m_month->setFirstDayOfWeek(Qt::Monday);
    m_month->setGridVisible(true);

    auto *legend = new QLabel(
        tr("Tebal hijau: jadwal tanggal itu · merah: tanpa pengumuman (libur) · biru: jadwal "
           "hari (Senin … Minggu) · lainnya: jadwal umum"),
        this);
    legend->setObjectName(QStringLiteral("cal_lbl_Legend"));
    legend->setWordWrap(true);

    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("cal_lbl_Source"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("cal_dbg"));
    buildGrid();

    m_save = new QPushButton(tr("Simpan"), this);
    m_save->setObjectName(QStringLiteral("cal_btn_Save"));
    m_clear = new QPushButton(tr("Kosongkan (libur)"), this);
    m_clear->setObjectName(QStringLiteral("cal_btn_Clear"));
    m_remove = new QPushButton(tr("Hapus jadwal tanggal"), this);
    m_remove->setObjectName(QStringLiteral("cal_btn_Remove"));
    m_copyFrom = new QDateEdit(this);
    m_copyFrom->setObjectName(QStringLiteral("cal_de_CopyFrom"));
    m_copyTo = new QDateEdit(this);
    m_copyTo->setObjectName(QStringLiteral("cal_de_CopyTo"));
    for (QDateEdit *edit : {m_copyFrom, m_copyTo}) {
        edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        edit->setCalendarPopup(true);
    }
    m_copy = new QPushButton(tr("Salin"), this);
    m_copy->setObjectName(QStringLiteral("cal_btn_Copy"));
    m_import = new QPushButton(tr("Impor CSV…"), this);
    m_import->setObjectName(QStringLiteral("cal_btn_Import"));
    m_messages = new QListWidget(this);
    m_messages->setObjectName(QStringLiteral("cal_lst_Messages"));
    m_messages->setMaximumHeight(m_messages->fontMetrics().height() * 8);

    auto *dateButtons = new QHBoxLayout;
    dateButtons->addWidget(m_save);
    dateButtons->addWidget(m_clear);
    dateButtons->addWidget(m_remove);
    dateButtons->addStretch();
    auto *copyRow = new QHBoxLayout;
    copyRow->addWidget(new QLabel(tr("Salin ke tanggal"), this));
    copyRow->addWidget(m_copyFrom);
    copyRow->addWidget(new QLabel(tr("s/d"), this));
    copyRow->addWidget(m_copyTo);
    copyRow->addWidget(m_copy);
    copyRow->addStretch();
    copyRow->addWidget(m_import);

    auto *left = new QVBoxLayout;
    left->addWidget(m_month);
    left->addWidget(legend);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(m_source);
    right->addWidget(m_grid, 1);
    right->addLayout(dateButtons);
    right->addLayout(copyRow);
    right->addWidget(m_messages);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // The new year and month are dropped: refreshMarks reads the shown page from the widget.
    connect(m_month, &QCalendarWidget::currentPageChanged, this, [this] { refreshMarks(); });
    connect(m_month, &QCalendarWidget::clicked, this, &CalendarPage::openDate);
    connect(m_month, &QCalendarWidget::activated, this, &CalendarPage::openDate);
    connect(m_save, &QPushButton::clicked, this, [this] { saveOpenedDate(); });
    connect(m_clear, &QPushButton::clicked, this, &CalendarPage::clearOpenedDate);
    connect(m_remove, &QPushButton::clicked, this, &CalendarPage::removeOpenedDate);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { copyOpenedDateTo(m_copyFrom->date(), m_copyTo->date()); });
    connect(m_import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Impor jadwal"), QString(),
                                                          tr("Berkas CSV (*.csv);;Semua (*)"));
        if (!path.isEmpty())
            importCsv(path);
    });

    const QDate today = m_clock.now().date();
    m_month->setSelectedDate(today);
    refreshMarks();
    openDate(today);
}

// The titles follow GridColumn: No, Ruang, Sts (shown as Speaker), Drs, Awl, then the check
// columns; only the room column stretches.
void CalendarPage::buildGrid()
{
    m_grid->setColumnCount(GridColumnCount);
    QStringList titles{tr("No"), tr("Ruang"), tr("Speaker"), tr("Durasi (menit)"), tr("Mulai")};
    for (const CheckColumn &c : CheckColumns)
        titles << tr(c.title);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(ColRuang, QHeaderView::Stretch);
}

// A Date source is loaded into a throwaway table with a simulated clock fixed at that date's
// midnight, so the page's own table and clock stay untouched; it is OwnTimetable when
// HasAnnouncements finds any, else NoAnnouncements. A Weekday source is marked without reading its
// file, and a General source gets no mark.
CalendarPage::DayMark CalendarPage::markOf(const QDate &date) const
{
    const TimetableSource source = m_calendar.sourceFor(date);
    switch (source.kind) {
    case TimetableSource::Kind::Date: {
        SimulatedClock noClock(QDateTime(date, QTime(0, 0)));
        ScheduleTable table(noClock);
        TimetableCalendar::load(source, table);
        return HasAnnouncements(table) ? DayMark::OwnTimetable : DayMark::NoAnnouncements;
    }
    case TimetableSource::Kind::Weekday:
        return DayMark::Weekday;
    case TimetableSource::Kind::General:
        break;
    }
    return DayMark::None;
}

// The colours match the legend in the constructor: bold on green, dark red on pink, pale blue, or
// the default format for None.
QTextCharFormat CalendarPage::formatFor(DayMark mark)
{
    QTextCharFormat format;
    switch (mark) {
    case DayMark::OwnTimetable:
        format.setFontWeight(QFont::Bold);
        format.setBackground(QColor(0xC8, 0xF0, 0xC8));
        break;
    case DayMark::NoAnnouncements:
        format.setForeground(QColor(0xB0, 0x00, 0x00));
        format.setBackground(QColor(0xF8, 0xD0, 0xD0));
        break;
    case DayMark::Weekday:
        format.setBackground(QColor(0xD0, 0xE0, 0xF8));
        break;
    case DayMark::None:
        break;
    }
    return format;
}

void CalendarPage::refreshMarks()
{
    m_month->setDateTextFormat(QDate(), QTextCharFormat()); // every old mark goes
    // The month shown and the days of its neighbours that fill its rows.
    const QDate first(m_month->yearShown(), m_month->monthShown(), 1);
    // For February 2026 the loop runs from 2026-01-25 (7 days before the 1st) to 2026-03-14 (13
    // days after 2026-03-01); markOf loads a file for each date-file day in it.
    for (QDate d = first.addDays(-7); d <= first.addMonths(1).addDays(13); d = d.addDays(1)) {
        const DayMark mark = markOf(d);
        if (mark != DayMark::None)
            m_month->setDateTextFormat(d, formatFor(mark));
    }
}

// Unsaved grid edits are dropped, because m_table is loaded afresh. The copy range is reset to the
// single next day: opening 2026-12-17 sets both edits to 2026-12-18.
void CalendarPage::openDate(const QDate &date)
{
    m_opened = date;
    m_month->setSelectedDate(date);
    m_copyFrom->setDate(date.addDays(1));
    m_copyTo->setDate(date.addDays(1));
    const TimetableSource source = m_calendar.load(date, m_table);
    QString text = dateText(date) + QStringLiteral(" · ") + source.label;
    if (!HasAnnouncements(m_table))
        text += tr(" · tanpa pengumuman");
    m_source->setText(text);
    showTable();
}

// setItem deletes the item it replaces, so rebuilding leaves no old items behind. Empty optionals
// and an unset start show as empty text.
void CalendarPage::showTable()
{
    m_grid->setRowCount(m_table.rowCount());
    for (int i = 0; i < m_table.rowCount(); ++i) {
        const ScheduleRow &r = m_table.row(i);
        auto *no = new QTableWidgetItem(r.no ? QString::number(*r.no) : QString());
        no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(i, ColNo, no);
        m_grid->setItem(i, ColRuang, new QTableWidgetItem(r.ruang));
        m_grid->setItem(i, ColSts, checkItem(r.sts));
        m_grid->setItem(i, ColDrs,
                        new QTableWidgetItem(r.drs ? QString::number(*r.drs) : QString()));
        m_grid->setItem(i, ColAwl,
                        new QTableWidgetItem(r.w_awl.isSet() ? r.w_awl.hhmm() : QString()));
        for (size_t c = 0; c < CheckColumns.size(); ++c)
            m_grid->setItem(i, ColFirstCheck + int(c), checkItem(r.*CheckColumns[c].flag));
    }
}

// Each row starts from the stored row, so fields without a grid column keep their values. Every
// cell is read without a null check, since showTable fills all of them. Rows are posted back even
// when a cell is bad; the false result only keeps the caller from saving.
bool CalendarPage::tableFromGrid()
{
    QStringList problems;
    for (int i = 0; i < m_grid->rowCount() && i < m_table.rowCount(); ++i) {
        ScheduleRow r = m_table.row(i);
        r.ruang = m_grid->item(i, ColRuang)->text().trimmed();
        r.sts = m_grid->item(i, ColSts)->checkState() == Qt::Checked;
        const QString drs = m_grid->item(i, ColDrs)->text().trimmed();
        bool ok = true;
        r.drs = drs.isEmpty() ? std::nullopt : std::optional<int>(drs.toInt(&ok));
        // A duration that is not a whole number or is outside the checked range is reported; the
        // number in the message is the grid row plus one, not r.no.
        if (!ok || (r.drs && (*r.drs < 0 || *r.drs > CsvMaxDuration)))
            problems << tr("Ruang %1: durasi \"%2\" harus 1 sampai %3 menit")
                            .arg(i + 1)
                            .arg(drs)
                            .arg(CsvMaxDuration);
        const QString awl = m_grid->item(i, ColAwl)->text().trimmed();
        try {
            // ParseTimeOfDay throws before the assignment, so a bad entry leaves the row's
            // previous start time in place.
            r.w_awl = awl.isEmpty() ? TimeOfDay() : ParseTimeOfDay(awl);
        } catch (const Error &) {
            problems << tr("Ruang %1: jam mulai \"%2\" tidak dikenal").arg(i + 1).arg(awl);
        }
        for (size_t c = 0; c < CheckColumns.size(); ++c)
            r.*CheckColumns[c].flag =
                m_grid->item(i, ColFirstCheck + int(c))->checkState() == Qt::Checked;
        m_table.post(i, r);
    }
    showMessages(problems);
    return problems.isEmpty();
}

void CalendarPage::showMessages(const QStringList &lines)
{
    m_messages->clear();
    m_messages->addItems(lines);
}

// Validation comes first, so a bad grid writes nothing. The save goes to the date's own file even
// when the date ran a weekday or general timetable. On a write error only that message is shown
// and no signal goes out.
bool CalendarPage::saveOpenedDate()
{
    if (!tableFromGrid())
        return false;
    try {
        m_calendar.save(m_calendar.dateSource(m_opened), m_table);
    } catch (const Error &e) {
        showMessages({e.message()});
        return false;
    }
    showMessages({tr("%1 disimpan").arg(dateText(m_opened))});
    refreshMarks();
    openDate(m_opened);
    emit dateChanged(m_opened);
    return true;
}

// The table becomes ZoneCount empty rows numbered 1 to ZoneCount, written to the date's own file;
// grid edits are discarded. On a failed write there is no refresh and no signal.
void CalendarPage::clearOpenedDate()
{
    m_table.clear();
    for (int n = 1; n <= ZoneCount; ++n) {
        ScheduleRow empty;
        empty.no = n;
        m_table.append(empty);
    }
    try {
        m_calendar.save(m_calendar.dateSource(m_opened), m_table);
    } catch (const Error &e) {
        showMessages({e.message()});
        return;
    }
    showMessages({tr("%1: tanpa pengumuman").arg(dateText(m_opened))});
    refreshMarks();
    openDate(m_opened);
    emit dateChanged(m_opened);
}

void CalendarPage::removeOpenedDate()
{
    // On success the reopened date shows whichever weekday or general source now applies.
    if (!m_calendar.removeDate(m_opened)) {
        showMessages({tr("%1 tidak dapat dihapus").arg(m_calendar.datePath(m_opened))});
        return;
    }
    refreshMarks();
    openDate(m_opened);
    emit dateChanged(m_opened);
}

// The range is inclusive and skips the opened date: opened 2026-12-17 with 12-16 to 12-18 writes
// 12-16 and 12-18. A start after the end writes nothing and just clears the messages. addDays past
// the last representable date gives an invalid date, which ends the loop.
void CalendarPage::copyOpenedDateTo(const QDate &from, const QDate &to)
{
    // What is copied is the opened date's timetable as it runs, not edits in
    // the grid that were never saved.
    m_calendar.load(m_opened, m_table);
    QStringList done;
    QList<QDate> changed;
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) {
        if (d == m_opened)
            continue;
        try {
            m_calendar.save(m_calendar.dateSource(d), m_table);
        } catch (const Error &e) {
            done << e.message();
            // Dates already written stay written and still get dateChanged; later dates are not
            // tried.
            break;
        }
        done << tr("%1 disalin ke %2").arg(dateText(m_opened), dateText(d));
        changed << d;
    }
    showMessages(done);
    refreshMarks();
    showTable();
    for (const QDate &d : changed)
        emit dateChanged(d);
}

void CalendarPage::importCsv(const QString &path)
{
    const TimetableImportReport report = TimetableImport(m_calendar.folder()).importFile(path);
    QStringList lines;
    // A success names the file, bad lines say nothing was written, and a read or write failure
    // gets no heading, only its own line from problemLines.
    if (report.ok())
        lines << tr("%1 diimpor:").arg(QFileInfo(path).fileName());
    else if (!report.problems.isEmpty())
        lines << tr("%1: tidak ada yang ditulis").arg(QFileInfo(path).fileName());
    lines << report.writtenLines() << report.problemLines();
    showMessages(lines);
    refreshMarks();
    // Reopening reloads the opened date in case the import rewrote its file; each written date is
    // signalled, even when a later failure occurred.
    openDate(m_opened);
    for (const auto &w : report.written)
        emit dateChanged(w.date);
}

} // namespace kiv
