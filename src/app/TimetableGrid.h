#pragma once

#include <QTableView>

#include <functional>

namespace kiv {
class ScheduleGridModel;
}

// The timetable grid m1_dbg: Enter moves on like Tab; Down on the last row
// appends a row and Insert inserts one; Ctrl+Delete deletes the current row
// after confirmation; a new row left without any change is dropped when the
// grid loses the focus or the cursor leaves it.
class TimetableGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TimetableGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    kiv::ScheduleGridModel *scheduleModel() const;

    // Asked before a row is deleted; the default asks the operator.
    void setDeleteConfirmation(std::function<bool()> confirm)
    {
        m_confirmDelete = std::move(confirm);
    }

    void appendRow();
    void insertRowAtCurrent();
    bool deleteCurrentRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    std::function<bool()> m_confirmDelete;
};
