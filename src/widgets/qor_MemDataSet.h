#pragma once

#include "widgets/qor_NavDataSet.h"

#include <QList>

// A data set of records held in memory, with the browsing and editing
// behaviour the navigator bar expects of any data set: BOF/EOF flags, an edit
// buffer for edit and insert mode, bookmarks that survive closing and
// reopening, and optional cached updates.
class Tqor_MemDataSet : public Tqor_NavDataSet
{
    Q_OBJECT

public:
    using Record = QList<QVariant>;

    explicit Tqor_MemDataSet(int fieldCount, QObject *parent = nullptr);

    // Adds a record at the end without touching the current record; for
    // filling the set before it is opened.
    void AddRecord(const Record &record);
    int RecordCount() const { return int(FRecords.size()); }
    Record RecordAt(int index) const { return FRecords.at(index).values; }
    // The current record's index, or -1 when the set is empty or closed.
    int RecNo() const { return FRecNo; }

    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    void SetCachedUpdates(bool cached);

    TDataSetState State() const override { return FState; }
    bool Bof() const override { return FBof; }
    bool Eof() const override { return FEof; }
    bool CanModify() const override { return !FReadOnly; }
    QString ClassName() const override { return QStringLiteral("Tqor_MemDataSet"); }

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

    QVariant GetBookmark() const override;
    void GotoBookmark(const QVariant &bookmark) override;

    int FieldCount() const override { return FFieldCount; }
    QVariant FieldValue(int index) const override;
    void SetFieldValue(int index, const QVariant &value) override;

    bool CachedUpdates() const override { return FCachedUpdates; }
    bool UpdatesPending() const override;
    void ApplyUpdates() override;
    void CancelUpdates() override;

private:
    struct Row
    {
        qint64 id;
        Record values;
        bool operator==(const Row &other) const { return id == other.id && values == other.values; }
    };

    void CheckActive() const;
    void CheckCanModify() const;
    // Leaving edit or insert mode by moving posts the record, as a grid does.
    void CheckBrowseMode();
    void StartInsert(int position);
    void SetFlagsForResync();
    void SetState(TDataSetState state);

    int FFieldCount;
    QList<Row> FRecords;
    QList<Row> FCommitted;
    qint64 FNextId = 1;
    int FRecNo = -1;
    int FInsertAt = -1;
    Record FBuffer;
    TDataSetState FState = dsInactive;
    bool FBof = true;
    bool FEof = true;
    bool FReadOnly = false;
    bool FCachedUpdates = false;
};
