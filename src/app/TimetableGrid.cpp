/*
 * A table view over a ScheduleGridModel that adds keys for rows and clears away an untouched new
 * row. Key presses and the append, insert and delete helpers ask the model to add or remove rows.
 * focusOutEvent and currentChanged ask the model to drop a new row nobody edited, and
 * currentChanged passes the cursor row on to the model's table.
 */
#include "app/TimetableGrid.h"

#include "core/ScheduleGridModel.h"
#include "schedule/ScheduleTable.h"

#include <QKeyEvent>
#include <QMessageBox>

TimetableGrid::TimetableGrid(QWidget *parent) : QTableView(parent)
{
    // Cancel is the default button, so pressing Enter in the box keeps the row.
    m_confirmDelete = [this] {
        return QMessageBox::question(this, tr("Confirm"), tr("Delete record?"),
                                     QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel) == QMessageBox::Ok;
    };
}

void TimetableGrid::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
}

kiv::ScheduleGridModel *TimetableGrid::scheduleModel() const
{
    return qobject_cast<kiv::ScheduleGridModel *>(model());
}

void TimetableGrid::appendRow()
{
    kiv::ScheduleGridModel *m = scheduleModel();
    // No row is added while a cell is being edited. The cursor moves to the new row in its current
    // column, or column 0 when nothing is current.
    if (!m || state() == EditingState)
        return;
    const int row = m->rowCount();
    if (m->insertRows(row, 1))
        setCurrentIndex(m->index(row, std::max(0, currentIndex().column())));
}

void TimetableGrid::insertRowAtCurrent()
{
    kiv::ScheduleGridModel *m = scheduleModel();
    if (!m || state() == EditingState)
        return;
    // With no current row, the new row goes in at the top.
    const int row = std::max(0, currentIndex().row());
    if (m->insertRows(row, 1))
        setCurrentIndex(m->index(row, std::max(0, currentIndex().column())));
}

bool TimetableGrid::deleteCurrentRow()
{
    kiv::ScheduleGridModel *m = scheduleModel();
    const QModelIndex current = currentIndex();
    // An unset confirmation refuses. The result is also false when the model removes nothing.
    if (!m || !current.isValid() || !m_confirmDelete || !m_confirmDelete())
        return false;
    return m->removeRows(current.row(), 1);
}

void TimetableGrid::keyPressEvent(QKeyEvent *event)
{
    kiv::ScheduleGridModel *m = scheduleModel();
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside editing, Enter moves on like Tab; while a cell is being edited, the key is left
        // to the base view.
        if (state() != EditingState) {
            setCurrentIndex(moveCursor(MoveNext, Qt::NoModifier));
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        if (m && event->modifiers() == Qt::NoModifier &&
            (m->rowCount() == 0 || current.row() == m->rowCount() - 1)) {
            // When the cursor is already on the untouched new row, Down adds no second one. The
            // key is consumed either way.
            if (current.row() != m->untouchedNewRow())
                appendRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (event->modifiers() == Qt::NoModifier) {
            insertRowAtCurrent();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ControlModifier) {
            deleteCurrentRow();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TimetableGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // An open editor takes the focus from the grid without leaving the row.
    if (state() == EditingState)
        return;
    if (kiv::ScheduleGridModel *m = scheduleModel())
        m->dropUntouchedNewRow();
}

void TimetableGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    kiv::ScheduleGridModel *m = scheduleModel();
    if (!m)
        return;
    // Leaving the untouched new row for another row drops it; moving along the same row keeps it.
    if (previous.isValid() && current.row() != previous.row() &&
        previous.row() == m->untouchedNewRow()) {
        m->dropUntouchedNewRow();
    }
    // The row is read again after the drop, because removing a row above the cursor moves the
    // cursor up.
    m->table().setCurrent(currentIndex().row());
}
