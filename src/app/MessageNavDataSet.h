#pragma once

#include "widgets/qor_NavDataSet.h"

#include <QPointer>

#include <functional>

class QItemSelectionModel;
class QSqlTableModel;

namespace kiv {

// msg_ds: the message query as the navigator bar sees it. The records are the
// rows of a table model with manual submit; the current record is the current
// row of the grid's selection model, so the bar and the grid always stand on
// the same row. Edits made in the grid put the data set into edit mode; Post
// writes every pending change, Cancel drops them, Delete removes the current
// row from the table at once.
//
// A failing database operation is reported (the application's error box) and
// then raised as Tqor_DataSetError, which the bar swallows; the pending
// changes stay in the grid so that the operator can correct and post again.
class MessageNavDataSet : public Tqor_NavDataSet
{
    Q_OBJECT

public:
    using ErrorReport = std::function<void(const QString &text)>;

    // homeColumn: the column the current index takes when the data set moves
    // to a row and the grid has no current column yet.
    MessageNavDataSet(QSqlTableModel &model, QItemSelectionModel &selection, int homeColumn,
                      QObject *parent = nullptr);

    // Where failures go; App_ShowException unless replaced.
    void setErrorReport(ErrorReport report) { m_report = std::move(report); }

    // The current row, -1 when there is none.
    int currentRow() const;

    // Posts a pending edit without any box: the close goes on whatever the
    // store says. Returns why it could not be written, or nothing.
    QString postQuietly();

    TDataSetState State() const override { return m_state; }
    // At the first row / at the last row (all rows fetched); both on an empty set.
    bool Bof() const override;
    bool Eof() const override;
    bool CanModify() const override { return true; }
    // The database component it stands for; the bar reopens it to refresh.
    QString ClassName() const override { return QStringLiteral("TZQuery"); }

    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Insert() override;
    void Append() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;
    void Refresh() override;
    void Close() override;
    void Open() override;

    // The primary-key values of the current row.
    QVariant GetBookmark() const override;
    void GotoBookmark(const QVariant &bookmark) override;

    int FieldCount() const override;
    QVariant FieldValue(int index) const override;
    void SetFieldValue(int index, const QVariant &value) override;

private:
    void CheckActive() const;
    void CheckBrowseMode();
    void StartInsert(int position);
    void SetState(TDataSetState state);
    void LeaveEditing();
    void MoveTo(int row);
    void FetchAll();
    int RowOf(const QVariant &bookmark);
    QVariant BookmarkOf(int row) const;
    [[noreturn]] void Fail(const QString &text);
    bool ModelOpen() const;

    // A database grid posts the edit of the row the operator leaves, so what
    // automatic mode and the operator's playback read is what the grid shows.
    void PostOnRowLeave(const QModelIndex &current, const QModelIndex &previous);
    void ModelAboutToBeReset();
    void ModelReset();
    void ModelDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    QSqlTableModel &m_model;
    QPointer<QItemSelectionModel> m_selection;
    int m_homeColumn;
    ErrorReport m_report;
    TDataSetState m_state = dsInactive;
    bool m_posting = false;
    bool m_closed = false;
    // What the current row was when the model began to reload.
    QVariant m_resetBookmark;
    int m_resetRow = -1;
    // The record that was current when a new one was begun: Cancel returns there.
    QVariant m_insertedFromBookmark;
    int m_insertedFromRow = -1;
};

} // namespace kiv
