/*
 * Presents ScheduleTable as a flat Qt table model with the columns of TimetableColumns(), and
 * turns grid edits back into whole-row posts to the table. The table's before/after signals drive
 * the model's begin/end brackets, so inserts, removals and resets reach the views in order.
 * refresh() compares each clock-driven cell with what it last showed and signals only the changed
 * ones; setNextTime() repaints only cells whose yellow mark flips. A blank row added by insertRows
 * is tracked in m_untouchedRow and dropped if still untouched at the next insert.
 */
#include "core/ScheduleGridModel.h"

#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/IntegerText.h"
#include "schedule/CheckFields.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>

#include <algorithm>
#include <iterator>
#include <limits>

namespace kiv {

namespace {

const GridColumn *columnAt(int section)
{
    // Null for any index outside 0..GridColumnCount-1, so callers need no separate column check.
    if (section < 0 || section >= GridColumnCount)
        return nullptr;
    return &TimetableColumns()[size_t(section)];
}

// The columns whose values move with the clock.
const int DerivedColumns[] = {5, 6, 7, 8, 9, 10, ProgressBarColumn};

bool *flagOf(const GridColumn &column, ScheduleRow &row)
{
    // Finds the ScheduleRow bool member named by the column's field name; columns with no such
    // field give null. The pointer points into the row passed in, so data() passes a copy and
    // setData() the copy it posts.
    bool ScheduleRow::*const flag = CheckFieldNamed(QLatin1String(column.fieldName));
    return flag ? &(row.*flag) : nullptr;
}

std::optional<TimeOfDay> timeOf(GridField field, const ScheduleRow &row, const DerivedFields &d)
{
    // Only the five time columns give a time: the start from the stored row, the others from the
    // derived fields. An unset start and every other field give nullopt.
    switch (field) {
    case GridField::WAwl:
        if (row.w_awl.isSet())
            return row.w_awl;
        return std::nullopt;
    case GridField::WMid:
        return d.w_mid;
    case GridField::W15:
        return d.w_15;
    case GridField::W04:
        return d.w_04;
    case GridField::WAkh:
        return d.w_akh;
    default:
        return std::nullopt;
    }
}

QString optionalNumber(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QString();
}

int roomNumberFrom(const QString &text)
{
    // StrToInt throws Error on text that is not a number; a number outside 1..8 throws too, e.g.
    // "9". setData() shows either message.
    const int value = StrToInt(text);
    if (value < 1 || value > 8)
        throw Error(QCoreApplication::translate("kiv::ScheduleGridModel",
                                                "%1 bukan nomor ruang yang sah: harus 1 sampai 8")
                        .arg(value));
    return value;
}

int durationFrom(const QString &text)
{
    const int value = StrToInt(text);
    // The duration must fit in qint16, -32768..32767: "40000" throws, while "-5" passes here.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw Error(
            QCoreApplication::translate("kiv::ScheduleGridModel", "%1 bukan durasi yang sah")
                .arg(value));
    return value;
}

} // namespace

bool IsNextTimeMark(const QVariant &cellTimeMs, TimeOfDay nextTime)
{
    // False when the cell has no time, or when the next time is the noNextTime value or unset;
    // otherwise the two compare by milliseconds.
    if (!cellTimeMs.isValid() || nextTime == MilestoneScan::noNextTime() || !nextTime.isSet())
        return false;
    return cellTimeMs.toInt() == nextTime.ms();
}

ScheduleGridModel::ScheduleGridModel(ScheduleTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_nextTime(MilestoneScan::noNextTime())
{
    setObjectName(QStringLiteral("kiv_ds"));
    connect(&m_table, &ScheduleTable::rowsAboutToBeInserted, this,
            &ScheduleGridModel::onRowsAboutToBeInserted);
    connect(&m_table, &ScheduleTable::rowsInserted, this, &ScheduleGridModel::onRowsInserted);
    connect(&m_table, &ScheduleTable::rowsAboutToBeRemoved, this,
            &ScheduleGridModel::onRowsAboutToBeRemoved);
    connect(&m_table, &ScheduleTable::rowsRemoved, this, &ScheduleGridModel::onRowsRemoved);
    connect(&m_table, &ScheduleTable::rowChanged, this, &ScheduleGridModel::onRowChanged);
    connect(&m_table, &ScheduleTable::tableAboutToBeReset, this,
            &ScheduleGridModel::onTableAboutToBeReset);
    connect(&m_table, &ScheduleTable::tableReset, this, &ScheduleGridModel::onTableReset);
    // Whatever else repainted cells, the view shows their current values now.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // refresh() and setNextTime() set m_refreshing: the first stores what it compared
                // itself, and a mark changes no shown value, so neither needs this re-read.
                if (!m_refreshing)
                    rememberShown(topLeft.row(), bottomRight.row());
            });
    // New, removed or reloaded rows are painted afresh: what they show now is
    // what the next refresh compares with.
    auto rememberAll = [this] {
        // m_shown is sized to the row count first, because rememberShown() does nothing while the
        // sizes differ.
        m_shown.clear();
        m_shown.resize(m_table.rowCount());
        // On an empty table this is rememberShown(0, -1), which records nothing.
        rememberShown(0, m_table.rowCount() - 1);
    };
    connect(this, &QAbstractItemModel::rowsInserted, this, rememberAll);
    connect(this, &QAbstractItemModel::rowsRemoved, this, rememberAll);
    connect(this, &QAbstractItemModel::modelReset, this, rememberAll);
    // Run once so the first refresh() compares with the cells as built rather than signalling
    // every one.
    rememberAll();
}

int ScheduleGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no cell has children.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int ScheduleGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : GridColumnCount;
}

QVariant ScheduleGridModel::data(const QModelIndex &index, int role) const
{
    const GridColumn *column = columnAt(index.column());
    if (!column || index.row() < 0 || index.row() >= m_table.rowCount())
        return {};
    const ScheduleRow &row = m_table.row(index.row());
    const GridField field = column->field;

    switch (role) {
    case Qt::FontRole: {
        if (column->fontPx == 0)
            return {};
        // Tahoma at the column's pixel size: 15 for most columns, 13 for the bar column.
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(column->fontPx);
        return font;
    }
    case Qt::ForegroundRole:
        // Green text goes to the bar column alone.
        if (index.column() == ProgressBarColumn)
            return QColor(0, 128, 0);
        return {};
    case Qt::TextAlignmentRole:
        return int((column->centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    case RoomRole:
        // Rows without a room number report 0.
        return row.no.value_or(0);
    case Qt::ToolTipRole:
        // A long name is cut in its column; the whole name is a hover away.
        if (field == GridField::Ruang && !row.ruang.isEmpty())
            return row.ruang;
        return {};
    case Qt::CheckStateRole: {
        // flagOf() needs a mutable row, so the check state is read from a copy.
        ScheduleRow copy = row;
        if (const bool *flag = flagOf(*column, copy))
            return *flag ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    case Qt::BackgroundRole:
        // Yellow marks a cell whose time equals the time last given to setNextTime().
        if (isNextTimeMarked(index.row(), index.column(), m_nextTime))
            return QBrush(Qt::yellow);
        return {};
    default:
        break;
    }

    // Every other role stops here, so the derived fields are computed only for text, time and
    // progress roles.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != TimeMsRole && role != ProgRole)
        return {};

    const DerivedFields derived = m_table.derived(index.row());
    if (role == ProgRole)
        return derived.prog.value_or(0);
    if (role == TimeMsRole) {
        const std::optional<TimeOfDay> t = timeOf(field, row, derived);
        return t ? QVariant(t->ms()) : QVariant();
    }

    switch (field) {
    case GridField::No:
        return optionalNumber(row.no);
    case GridField::Ruang:
        return row.ruang;
    case GridField::Drs:
        // For editing, the duration is zero-padded to three digits: 45 gives "045", 120 stays
        // "120"; the display shows plain "45".
        if (role == Qt::EditRole && row.drs)
            return QStringLiteral("%1").arg(*row.drs, 3, 10, QLatin1Char('0'));
        return optionalNumber(row.drs);
    case GridField::WAwl:
        return kiv_mt_w_awlGetText(row);
    case GridField::WMid:
    case GridField::W15:
    case GridField::W04:
    case GridField::WAkh: {
        const std::optional<TimeOfDay> t = timeOf(field, row, derived);
        return t ? t->hhmm() : QString();
    }
    case GridField::WNn:
        return optionalNumber(derived.w_nn);
    case GridField::Prog:
        // "###": a zero shows no digit at all.
        return derived.prog && *derived.prog != 0 ? QString::number(*derived.prog) : QString();
    default:
        return {};
    }
}

QVariant ScheduleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers carry empty text, so no row numbers show.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    const GridColumn *column = columnAt(section);
    if (!column)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The stored title is untranslated; it is translated here in the same context
        // QT_TRANSLATE_NOOP marked it with.
        return QCoreApplication::translate("ScheduleGridColumns",
                                           column->title.toUtf8().constData());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case BandRole:
        // An empty band is returned as is, meaning the column sits under no band.
        return column->band.isEmpty()
                   ? column->band
                   : QCoreApplication::translate("ScheduleGridColumns",
                                                 column->band.toUtf8().constData());
    case FieldNameRole:
        return QString::fromLatin1(column->fieldName);
    default:
        return {};
    }
}

Qt::ItemFlags ScheduleGridModel::flags(const QModelIndex &index) const
{
    const GridColumn *column = columnAt(index.column());
    if (!column)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A check-box column gets no editable flag even where the table marks it editable, so only its
    // check state can change; setData() refuses EditRole for it as well.
    if (column->checkBox)
        f |= Qt::ItemIsUserCheckable;
    else if (column->editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ScheduleGridModel::timeFieldValue(int row, const QString &fieldName) const
{
    if (row < 0 || row >= m_table.rowCount())
        return {};
    const ScheduleRow &r = m_table.row(row);
    const DerivedFields d = m_table.derived(row);
    std::optional<TimeOfDay> t;
    // w_pra has no grid column but can still be read here; an unknown name, or a row without that
    // time, gives an invalid QVariant.
    if (fieldName == QLatin1String("w_pra"))
        t = d.w_pra;
    else if (fieldName == QLatin1String("w_awl"))
        t = timeOf(GridField::WAwl, r, d);
    else if (fieldName == QLatin1String("w_mid"))
        t = d.w_mid;
    else if (fieldName == QLatin1String("w_15"))
        t = d.w_15;
    else if (fieldName == QLatin1String("w_04"))
        t = d.w_04;
    else if (fieldName == QLatin1String("w_akh"))
        t = d.w_akh;
    return t ? QVariant(t->ms()) : QVariant();
}

void ScheduleGridModel::applyText(GridField field, const QString &text, ScheduleRow &row) const
{
    const QString trimmed = text.trimmed();
    switch (field) {
    case GridField::No:
        if (trimmed.isEmpty())
            row.no.reset();
        else
            row.no = roomNumberFrom(trimmed);
        break;
    case GridField::Ruang:
        // The name is cut to RoomNameMaxLength but, unlike the numbers, not trimmed.
        row.ruang = text.left(RoomNameMaxLength);
        break;
    case GridField::Drs:
        if (trimmed.isEmpty())
            row.drs.reset();
        else
            row.drs = durationFrom(trimmed);
        break;
    case GridField::WAwl:
        // The masked editor hands "  :  " for an untouched box: that clears the start.
        if (QString(trimmed).remove(QLatin1Char(':')).trimmed().isEmpty())
            row.w_awl = TimeOfDay();
        else
            row.w_awl = ParseTimeOfDay(trimmed);
        break;
    default:
        break;
    }
}

bool ScheduleGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GridColumn *column = columnAt(index.column());
    if (!column || index.row() < 0 || index.row() >= m_table.rowCount())
        return false;
    // The edit works on a copy; the table changes only through post() below, so an Error leaves it
    // as it was.
    ScheduleRow row = m_table.row(index.row());
    if (role == Qt::CheckStateRole) {
        bool *flag = flagOf(*column, row);
        if (!flag)
            return false;
        *flag = Qt::CheckState(value.toInt()) == Qt::Checked;
    } else if (role == Qt::EditRole) {
        if (!column->editable || column->checkBox)
            return false;
        try {
            applyText(column->field, value.toString(), row);
        } catch (const Error &e) {
            App_ShowException(e.message());
            return false;
        }
    } else {
        return false;
    }
    // The new blank row stops being untouched only when the edit really changes it; posting an
    // equal row keeps it droppable.
    if (index.row() == m_untouchedRow && row != m_table.row(index.row()))
        m_untouchedRow = -1;
    m_table.post(index.row(), row);
    return true;
}

QString ScheduleGridModel::RoomLimitText()
{
    return tr("Maksimal 8 ruang (satu ruang per zona)");
}

bool ScheduleGridModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // Only one row at a time; row may equal rowCount to append.
    if (parent.isValid() || count != 1 || row < 0 || row > m_table.rowCount())
        return false;
    // A blank row left from the last insert goes first, before the limit check, so blanks neither
    // pile up nor count toward the eight.
    dropUntouchedNewRow();
    // A room is a zone: a ninth would have no zone, and the file keeps eight.
    if (m_table.rowCount() >= kiv::ZoneCount) {
        kiv::App_ErrorBox(RoomLimitText());
        return false;
    }
    // The table's own signals bracket the change for the views.
    m_untouchedRow = m_table.insert(row, ScheduleRow{});
    return true;
}

bool ScheduleGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_table.rowCount())
        return false;
    // From the last to the first, so the indexes still to remove do not shift: row 2 with count 3
    // removes 4, 3, 2.
    for (int i = row + count - 1; i >= row; --i)
        m_table.remove(i);
    return true;
}

void ScheduleGridModel::dropUntouchedNewRow()
{
    const int row = m_untouchedRow;
    if (row < 0 || row >= m_table.rowCount())
        return;
    // Cleared before the removal; onRowsRemoved would reach -1 as well.
    m_untouchedRow = -1;
    removeRows(row, 1);
}

QVariant ScheduleGridModel::shownValue(int row, int column) const
{
    // The text, and for the bar column the bar's length too; a time's text
    // changes whenever its value does, since derived times have no seconds.
    const QModelIndex cell = index(row, column);
    // The second entry is set only for the bar column, whose length is the progress value rather
    // than text.
    return QVariantList{data(cell, Qt::DisplayRole),
                        column == ProgressBarColumn ? data(cell, ProgRole) : QVariant()};
}

void ScheduleGridModel::rememberShown(int first, int last)
{
    if (m_shown.size() != m_table.rowCount())
        return; // not known yet: the next refresh tells the view of every cell
    // A range past the end is cut to the rows that exist.
    for (int r = std::max(first, 0); r <= last && r < m_shown.size(); ++r) {
        QVector<QVariant> &shown = m_shown[r];
        shown.clear();
        for (int column : DerivedColumns)
            shown << shownValue(r, column);
    }
}

void ScheduleGridModel::refresh()
{
    const int rows = m_table.rowCount();
    // If the row count changed since the last record, every derived cell of every row is
    // signalled.
    const bool known = m_shown.size() == rows;
    m_shown.resize(rows);
    m_refreshing = true;
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> &shown = m_shown[r];
        const bool rowKnown = known && shown.size() == int(std::size(DerivedColumns));
        QVector<QVariant> current;
        for (int column : DerivedColumns)
            current << shownValue(r, column);
        for (int i = 0; i < current.size(); ++i) {
            // E.g. a row whose Sisa goes from 12 to 11 signals column 9 alone, unless its progress
            // moved too.
            if (!rowKnown || shown.at(i) != current.at(i)) {
                // One cell at a time: a range would repaint the whole viewport.
                const QModelIndex cell = index(r, DerivedColumns[i]);
                emit dataChanged(cell, cell);
            }
        }
        // Stored here, since m_refreshing keeps the dataChanged handler from recording it.
        shown = current;
    }
    m_refreshing = false;
}

bool ScheduleGridModel::isNextTimeMarked(int row, int column, TimeOfDay nextTime) const
{
    const GridColumn *c = columnAt(column);
    if (!c || row < 0 || row >= m_table.rowCount())
        return false;
    // Only the time columns hold a time; the others are never marked.
    const std::optional<TimeOfDay> t = timeOf(c->field, m_table.row(row), m_table.derived(row));
    return t && IsNextTimeMark(QVariant(t->ms()), nextTime);
}

void ScheduleGridModel::setNextTime(TimeOfDay nextTime)
{
    const TimeOfDay previous = m_nextTime;
    // Giving the same time again does nothing.
    if (nextTime == previous)
        return;
    m_nextTime = nextTime;
    m_refreshing = true; // a mark changes no shown value
    for (int r = 0; r < m_table.rowCount(); ++r)
        for (int column = 0; column < GridColumnCount; ++column)
            if (isNextTimeMarked(r, column, previous) != isNextTimeMarked(r, column, nextTime)) {
                const QModelIndex cell = index(r, column);
                emit dataChanged(cell, cell, {Qt::BackgroundRole});
            }
    m_refreshing = false;
}

// The table tells of each change before and after it happens: the model opens
// the bracket in the first handler and closes it in the second. Changes made
// through the model take the same way.
void ScheduleGridModel::onRowsAboutToBeInserted(int first, int last)
{
    beginInsertRows({}, first, last);
}

void ScheduleGridModel::onRowsInserted(int first, int last)
{
    // An insert at or before the untouched row pushes it down: untouched at 3, row 1 inserted, it
    // becomes 4.
    if (m_untouchedRow >= first)
        m_untouchedRow += last - first + 1;
    endInsertRows();
}

void ScheduleGridModel::onRowsAboutToBeRemoved(int first, int last)
{
    beginRemoveRows({}, first, last);
}

void ScheduleGridModel::onRowsRemoved(int first, int last)
{
    // Removed rows above it move it up; removing the row itself ends the tracking.
    if (m_untouchedRow > last)
        m_untouchedRow -= last - first + 1;
    else if (m_untouchedRow >= first)
        m_untouchedRow = -1;
    endRemoveRows();
}

void ScheduleGridModel::onRowChanged(int index)
{
    // One row changed: all its columns are signalled, and the dataChanged handler records what
    // they now show.
    emit dataChanged(this->index(index, 0), this->index(index, GridColumnCount - 1));
}

void ScheduleGridModel::onTableAboutToBeReset()
{
    beginResetModel();
}

void ScheduleGridModel::onTableReset()
{
    // A reloaded table has no untouched row.
    m_untouchedRow = -1;
    endResetModel();
}

} // namespace kiv
