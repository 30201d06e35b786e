/*
 * Adapts a QSqlTableModel and the grid's selection model to the navigator's data-set interface.
 * The selection's current index is the cursor, and a state (inactive, browse, edit, insert) tracks
 * whether changes are pending. Moving the cursor first posts pending changes through
 * CheckBrowseMode. Post writes the model's cache with submitAll and then finds the record again.
 * The model's reset and dataChanged signals are followed so a reload keeps the cursor on the same
 * record by primary-key bookmark, and typing in the grid enters edit mode. Failures go through
 * Fail, which reports and then throws.
 */
#include "app/MessageNavDataSet.h"

#include <QCoreApplication>

#include "base/ErrorBox.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <utility>

#include <algorithm>

namespace kiv {

MessageNavDataSet::MessageNavDataSet(QSqlTableModel &model, QItemSelectionModel &selection,
                                     int homeColumn, QObject *parent)
    : Tqor_NavDataSet(parent), m_model(model), m_selection(&selection), m_homeColumn(homeColumn)
{
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &MessageNavDataSet::ModelAboutToBeReset);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &MessageNavDataSet::ModelReset);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &MessageNavDataSet::ModelDataChanged);
    // A move to another row posts pending changes before the navigator is told to update.
    connect(&selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                PostOnRowLeave(current, previous);
                emit DataChange();
            });
    // A model that already has a table and columns starts in browse mode, on row 0 when nothing is
    // current.
    if (ModelOpen()) {
        m_state = dsBrowse;
        if (currentRow() < 0 && m_model.rowCount() > 0)
            MoveTo(0);
    }
}

bool MessageNavDataSet::ModelOpen() const
{
    // Open means a table name is set and the record has at least one field.
    return !m_model.tableName().isEmpty() && m_model.record().count() > 0;
}

int MessageNavDataSet::currentRow() const
{
    if (!m_selection)
        return -1;
    const QModelIndex current = m_selection->currentIndex();
    // A current index past the last row counts as no row (-1).
    return current.isValid() && current.row() < m_model.rowCount() ? current.row() : -1;
}

void MessageNavDataSet::PostOnRowLeave(const QModelIndex &current, const QModelIndex &previous)
{
    // Post and MoveTo move the selection and fire currentRowChanged again; m_posting stops that
    // from re-entering here.
    if (m_posting || !Editing() || !current.isValid() || !previous.isValid() ||
        current.row() == previous.row())
        return;
    // The rollback resets m_posting on every exit, including the one by exception.
    const QScopedValueRollback<bool> posting(m_posting, true);
    const int destination = current.row();
    // If the post fails, the cursor goes back to the row being left. If it succeeds, the reload
    // may have moved the cursor, so it is sent on to the destination row.
    try {
        Post();
    } catch (const Tqor_DataSetError &) {
        // Told already; the operator stays on the row to put it right.
        if (previous.row() < m_model.rowCount())
            MoveTo(previous.row());
        return;
    }
    if (destination < m_model.rowCount() && currentRow() != destination)
        MoveTo(destination);
}

QString MessageNavDataSet::postQuietly()
{
    if (!Editing())
        return {};
    QString failure;
    // Fail calls m_report instead of showing a box, so this lambda catches the text. Fail still
    // throws, and the empty catch absorbs that.
    ErrorReport report =
        std::exchange(m_report, [&failure](const QString &text) { failure = text; });
    try {
        Post();
    } catch (const Tqor_DataSetError &) {
    }
    // The previous reporter is restored. An empty result means nothing was pending or the post
    // succeeded.
    m_report = std::move(report);
    return failure;
}

void MessageNavDataSet::Fail(const QString &text)
{
    if (m_report)
        m_report(text);
    else
        App_ShowException(text);
    // Fail always throws after reporting, so the code after a call to Fail runs only when there
    // was no failure.
    throw Tqor_DataSetError(text.toStdString());
}

void MessageNavDataSet::CheckActive() const
{
    if (m_state == dsInactive)
        throw Tqor_DataSetError("Cannot perform this operation on a closed dataset");
}

void MessageNavDataSet::CheckBrowseMode()
{
    // A failed post throws here, so the move that asked for browse mode does not happen.
    CheckActive();
    if (Editing())
        Post();
}

void MessageNavDataSet::SetState(TDataSetState state)
{
    // StateChange is emitted only on a real change.
    if (state == m_state)
        return;
    m_state = state;
    emit StateChange();
}

void MessageNavDataSet::MoveTo(int row)
{
    if (!m_selection)
        return;
    // An out-of-range row clears the current index, so currentRow() then returns -1.
    if (row < 0 || row >= m_model.rowCount()) {
        m_selection->clearCurrentIndex();
        return;
    }
    const QModelIndex current = m_selection->currentIndex();
    // The cursor keeps its column; it falls back to the home column when nothing is current.
    const int column = current.isValid() ? current.column() : m_homeColumn;
    // The whole row: the grid marks the current message, whichever cell holds the cursor.
    m_selection->setCurrentIndex(m_model.index(row, column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MessageNavDataSet::FetchAll()
{
    // Fetches until the model holds every row; this is needed before going to the last row or
    // searching by key.
    while (m_model.canFetchMore())
        m_model.fetchMore();
}

bool MessageNavDataSet::Bof() const
{
    // No rows, row 0, or no current row all count as the beginning.
    return m_model.rowCount() == 0 || currentRow() <= 0;
}

bool MessageNavDataSet::Eof() const
{
    const int rows = m_model.rowCount();
    // At the last loaded row, Eof stays false while the model can still fetch more rows.
    return rows == 0 || (currentRow() >= rows - 1 && !m_model.canFetchMore());
}

void MessageNavDataSet::First()
{
    CheckBrowseMode();
    MoveTo(0);
    emit DataChange();
}

void MessageNavDataSet::Prior()
{
    CheckBrowseMode();
    // With no current row, -1 - 1 is clamped to 0, as is a Prior from row 0.
    MoveTo(std::max(currentRow() - 1, 0));
    emit DataChange();
}

void MessageNavDataSet::Next()
{
    CheckBrowseMode();
    const int next = currentRow() + 1;
    // At the end of the loaded rows, the next batch is fetched before moving.
    if (next >= m_model.rowCount() && m_model.canFetchMore())
        m_model.fetchMore();
    if (next < m_model.rowCount())
        MoveTo(next);
    emit DataChange();
}

void MessageNavDataSet::Last()
{
    CheckBrowseMode();
    FetchAll();
    MoveTo(m_model.rowCount() - 1);
    emit DataChange();
}

void MessageNavDataSet::StartInsert(int position)
{
    CheckBrowseMode();
    // Remembers the row and key it came from, so Cancel can return to them.
    m_insertedFromRow = currentRow();
    m_insertedFromBookmark = BookmarkOf(m_insertedFromRow);
    if (!m_model.insertRow(position))
        Fail(m_model.lastError().text());
    MoveTo(position);
    // The new record first, then the state: the bar's editing rules win.
    emit DataChange();
    SetState(dsInsert);
}

void MessageNavDataSet::Insert()
{
    // Inserts above the current row, or at row 0 when nothing is current.
    StartInsert(std::max(currentRow(), 0));
}

void MessageNavDataSet::Append()
{
    CheckBrowseMode();
    FetchAll();
    StartInsert(m_model.rowCount());
}

void MessageNavDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    // Editing an empty table starts a new message, as the grid does.
    if (m_model.rowCount() == 0) {
        Insert();
        return;
    }
    SetState(dsEdit);
}

void MessageNavDataSet::LeaveEditing()
{
    SetState(dsBrowse);
    const int rows = m_model.rowCount();
    // Restores a lost cursor to m_resetRow clamped into range: 7 with 5 rows gives row 4, and -1
    // gives row 0.
    if (currentRow() < 0 && rows > 0)
        MoveTo(std::clamp(m_resetRow, 0, rows - 1));
    emit DataChange();
}

void MessageNavDataSet::Post()
{
    CheckActive();
    if (!Editing())
        return;
    // Read before SetState changes m_state.
    const bool inserting = m_state == dsInsert;
    // Writes every pending change and reloads the rows in id order.
    if (!m_model.submitAll())
        Fail(m_model.lastError().text());
    SetState(dsBrowse);
    if (inserting) {
        // The new row's key is the database's; find the row it went to.
        QSqlQuery lastId(m_model.database());
        // last_insert_rowid() is SQLite's. Only a single-column key is looked up, and RowOf
        // fetches every row to find it.
        if (m_model.primaryKey().count() == 1 &&
            lastId.exec(QStringLiteral("SELECT last_insert_rowid()")) && lastId.next()) {
            const int row = RowOf(QVariantList{lastId.value(0)});
            if (row >= 0)
                MoveTo(row);
        }
    }
    LeaveEditing();
}

void MessageNavDataSet::Cancel()
{
    CheckActive();
    if (!Editing())
        return;
    const bool inserting = m_state == dsInsert;
    // Saved so LeaveEditing can restore a position if revertAll leaves no current row.
    m_resetRow = currentRow();
    m_model.revertAll();
    if (inserting) {
        // Removing the new row moves the grid's cursor to a neighbour (the
        // row above it); the operator expects the record he started from.
        int row = RowOf(m_insertedFromBookmark);
        if (row < 0)
            row = m_insertedFromRow;
        if (row >= 0 && row < m_model.rowCount())
            MoveTo(row);
    }
    LeaveEditing();
}

void MessageNavDataSet::Delete()
{
    CheckActive();
    // In insert mode Delete cancels the insert. In edit mode it discards the pending changes, then
    // removes the current row.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_state == dsEdit) {
        m_model.revertAll();
        SetState(dsBrowse);
    }
    const int row = currentRow();
    if (row < 0)
        throw Tqor_DataSetError("Cannot perform this operation on an empty dataset");
    // The removal is submitted at once. On failure the cache is reverted before Fail reports and
    // throws.
    if (!m_model.removeRow(row) || !m_model.submitAll()) {
        const QString text = m_model.lastError().text();
        m_model.revertAll();
        Fail(text);
    }
    emit DataChange();
}

void MessageNavDataSet::Refresh()
{
    CheckBrowseMode();
    // select reloads the table, and the reset it causes brings the cursor back by bookmark in
    // ModelReset.
    if (!m_model.select())
        Fail(m_model.lastError().text());
    emit DataChange();
}

void MessageNavDataSet::Close()
{
    if (m_state == dsInactive)
        return;
    if (Editing())
        m_model.revertAll();
    // While m_closed is set, ModelReset ignores resets, so a reload cannot reopen the data set.
    m_closed = true;
    SetState(dsInactive);
}

void MessageNavDataSet::Open()
{
    if (m_state != dsInactive)
        return;
    // Cleared before select so the reset can move the state to browse.
    m_closed = false;
    // Reading the table again brings in what changed outside the program;
    // the reset that follows makes the data set active.
    if (!m_model.select()) {
        m_closed = true;
        Fail(m_model.lastError().text());
    }
    // Still inactive after the reload, for example when the record has no fields, so the open
    // fails.
    if (m_state == dsInactive) {
        m_closed = true;
        Fail(QCoreApplication::translate("MessageNavDataSet", "Tabel pesan tidak dapat dibuka"));
    }
}

// A bookmark is the list of the row's primary key values. It is invalid when the row is out of
// range, the table has no key, or any key value is null.
QVariant MessageNavDataSet::BookmarkOf(int row) const
{
    if (row < 0 || row >= m_model.rowCount())
        return {};
    const QSqlIndex key = m_model.primaryKey();
    if (key.isEmpty())
        return {};
    const QSqlRecord values = m_model.record(row);
    QVariantList bookmark;
    for (int i = 0; i < key.count(); ++i) {
        const QVariant value = values.value(key.fieldName(i));
        if (value.isNull())
            return {}; // a row not yet written has no key
        bookmark << value;
    }
    return bookmark;
}

int MessageNavDataSet::RowOf(const QVariant &bookmark)
{
    if (!bookmark.isValid())
        return -1;
    FetchAll();
    const QVariantList wanted = bookmark.toList();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QVariantList values = BookmarkOf(row).toList();
        if (values.size() != wanted.size() || values.isEmpty())
            continue;
        bool same = true;
        // Values are compared as text, so an integer 5 from last_insert_rowid matches a key stored
        // as "5".
        for (int i = 0; i < values.size() && same; ++i)
            same = values.at(i).toString() == wanted.at(i).toString();
        if (same)
            return row;
    }
    return -1;
}

QVariant MessageNavDataSet::GetBookmark() const
{
    CheckActive();
    return BookmarkOf(currentRow());
}

void MessageNavDataSet::GotoBookmark(const QVariant &bookmark)
{
    CheckBrowseMode();
    const int row = RowOf(bookmark);
    if (row < 0)
        throw Tqor_DataSetError("Record not found");
    MoveTo(row);
    emit DataChange();
}

int MessageNavDataSet::FieldCount() const
{
    return m_model.columnCount();
}

QVariant MessageNavDataSet::FieldValue(int index) const
{
    CheckActive();
    const int row = currentRow();
    if (row < 0)
        return {};
    return m_model.data(m_model.index(row, index), Qt::EditRole);
}

void MessageNavDataSet::SetFieldValue(int index, const QVariant &value)
{
    // Fails outside edit and insert modes, and on a field index outside 0 to FieldCount() - 1.
    if (!Editing())
        throw Tqor_DataSetError("Dataset not in edit or insert mode");
    if (index < 0 || index >= FieldCount())
        throw Tqor_DataSetError("Field index out of range");
    if (!m_model.setData(m_model.index(currentRow(), index), value))
        Fail(m_model.lastError().text());
}

void MessageNavDataSet::ModelAboutToBeReset()
{
    // Remembers the row and its key before a reload, for ModelReset.
    m_resetRow = currentRow();
    m_resetBookmark = BookmarkOf(m_resetRow);
}

void MessageNavDataSet::ModelReset()
{
    if (m_closed)
        return;
    // A reset while inactive but not closed is the first open: browse mode on row 0, or no row
    // when the table is empty.
    if (m_state == dsInactive) {
        if (!ModelOpen())
            return;
        SetState(dsBrowse);
        MoveTo(m_model.rowCount() > 0 ? 0 : -1);
        emit DataChange();
        return;
    }
    // A reload drops whatever was pending: leave edit mode, state first.
    if (Editing())
        SetState(dsBrowse);
    // After a reload the cursor goes to the same record by key, or else to the same row number
    // clamped into range: row 3 of 2 rows gives row 1.
    int row = RowOf(m_resetBookmark);
    if (row < 0 && m_model.rowCount() > 0)
        row = std::clamp(m_resetRow, 0, m_model.rowCount() - 1);
    MoveTo(row);
    emit DataChange();
}

void MessageNavDataSet::ModelDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Only in browse mode does a dirty cell, left by typing in the grid, switch to edit; any other
    // change just refreshes the navigator.
    if (m_state == dsBrowse) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
                if (m_model.isDirty(m_model.index(row, column))) {
                    // Typing into the grid edits the record: record first, then state.
                    emit DataChange();
                    SetState(dsEdit);
                    return;
                }
            }
        }
    }
    emit DataChange();
}

} // namespace kiv
