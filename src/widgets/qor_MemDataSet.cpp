/*
 * Keeps records in memory as rows with a stable id from FNextId, with FRecNo as the current row
 * index (-1 when there is none). Edit and insert mode work on a copy in FBuffer that reaches
 * FRecords only on Post, while Cancel just drops the buffer. FCommitted is the baseline for cached
 * updates: without caching, every change copies FRecords into it, so nothing is ever pending. Each
 * operation reports through StateChange and DataChange in the order the data-set interface asks
 * for, and moving while editing posts first through CheckBrowseMode.
 */
#include "widgets/qor_MemDataSet.h"

#include <algorithm>

Tqor_MemDataSet::Tqor_MemDataSet(int fieldCount, QObject *parent)
    : Tqor_NavDataSet(parent), FFieldCount(fieldCount)
{
}

void Tqor_MemDataSet::AddRecord(const Record &record)
{
    // resize pads a short record with null values or cuts a long one to the field count: with two
    // fields, {7} becomes {7, null} and {1, "a", "b"} becomes {1, "a"}.
    Record values = record;
    values.resize(FFieldCount);
    FRecords.append(Row{FNextId++, values});
    // Without cached updates a new record counts as committed at once, so UpdatesPending stays
    // false.
    if (!FCachedUpdates)
        FCommitted = FRecords;
}

void Tqor_MemDataSet::SetCachedUpdates(bool cached)
{
    // The records as they stand become the baseline, so switching caching on starts with nothing
    // pending.
    FCachedUpdates = cached;
    FCommitted = FRecords;
}

void Tqor_MemDataSet::CheckActive() const
{
    if (FState == dsInactive)
        throw Tqor_DataSetError("Cannot perform this operation on a closed dataset");
}

void Tqor_MemDataSet::CheckCanModify() const
{
    if (!CanModify())
        throw Tqor_DataSetError("Cannot modify a read-only dataset");
}

void Tqor_MemDataSet::CheckBrowseMode()
{
    CheckActive();
    // Posting here means First, Next, GotoBookmark and the rest save an open edit before they
    // move.
    if (FState == dsEdit || FState == dsInsert)
        Post();
}

void Tqor_MemDataSet::SetState(TDataSetState state)
{
    // Emits only on a real change, so repeated calls to the same state send nothing.
    if (state == FState)
        return;
    FState = state;
    emit StateChange();
}

void Tqor_MemDataSet::SetFlagsForResync()
{
    // Recomputes the flags after rows were added or removed; an empty set has no current record
    // and both flags on.
    if (FRecords.isEmpty()) {
        FRecNo = -1;
        FBof = FEof = true;
    } else {
        // Pulls the index back into range: with three rows and the last one (index 2) deleted,
        // clamp(2, 0, 1) makes row 1 current.
        FRecNo = std::clamp(FRecNo, 0, int(FRecords.size()) - 1);
        FBof = FEof = false;
    }
}

void Tqor_MemDataSet::First()
{
    CheckBrowseMode();
    FRecNo = FRecords.isEmpty() ? -1 : 0;
    // Bof is set even on a non-empty set, since the cursor stands at the first record; Eof only
    // when there is no record at all.
    FBof = true;
    FEof = FRecords.isEmpty();
    emit DataChange();
}

void Tqor_MemDataSet::Last()
{
    CheckBrowseMode();
    // On an empty set this gives -1, the same "no record" value as elsewhere.
    FRecNo = int(FRecords.size()) - 1;
    FEof = true;
    FBof = FRecords.isEmpty();
    emit DataChange();
}

void Tqor_MemDataSet::Next()
{
    CheckBrowseMode();
    // At the last row nothing moves and only Eof is raised: with three rows and FRecNo 2, 3 < 3
    // fails.
    if (FRecNo + 1 < FRecords.size()) {
        ++FRecNo;
        FBof = FEof = false;
    } else {
        FBof = FRecords.isEmpty();
        FEof = true;
    }
    emit DataChange();
}

void Tqor_MemDataSet::Prior()
{
    CheckBrowseMode();
    // At the first row, or with no row (-1), the cursor stays and Bof is raised.
    if (FRecNo > 0) {
        --FRecNo;
        FBof = FEof = false;
    } else {
        FBof = true;
        FEof = FRecords.isEmpty();
    }
    emit DataChange();
}

void Tqor_MemDataSet::StartInsert(int position)
{
    CheckBrowseMode();
    CheckCanModify();
    // The new record is not in FRecords until Post; only its future position and a blank buffer of
    // FFieldCount nulls are kept.
    FInsertAt = position;
    FBuffer = Record(FFieldCount);
    // The blank record is reported before the switch to insert mode, the order the navigator's
    // editing rules rely on.
    emit DataChange();
    SetState(dsInsert);
}

void Tqor_MemDataSet::Insert()
{
    // The new record takes the current row's place and so goes in before it; on an empty set it
    // goes at 0.
    StartInsert(FRecNo < 0 ? 0 : FRecNo);
}

void Tqor_MemDataSet::Append()
{
    StartInsert(int(FRecords.size()));
}

void Tqor_MemDataSet::Edit()
{
    CheckActive();
    // Already editing returns early, before the read-only check, so calling Edit twice keeps the
    // current buffer.
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckCanModify();
    // Editing an empty set starts a new record, as grids expect.
    if (FRecords.isEmpty()) {
        Insert();
        return;
    }
    // The buffer starts as a copy of the current row, so fields not set keep their values on Post.
    FBuffer = FRecords.at(FRecNo).values;
    SetState(dsEdit);
}

void Tqor_MemDataSet::Post()
{
    CheckActive();
    if (FState == dsInsert) {
        // An inserted row gets a fresh id and becomes the current record at the position chosen
        // when the insert started.
        FRecords.insert(FInsertAt, Row{FNextId++, FBuffer});
        FRecNo = FInsertAt;
    } else if (FState == dsEdit) {
        FRecords[FRecNo].values = FBuffer;
    } else {
        // Outside edit and insert mode Post does nothing and sends no notification.
        return;
    }
    if (!FCachedUpdates)
        FCommitted = FRecords;
    FBuffer.clear();
    SetFlagsForResync();
    // The state change is reported before the data change, so leaving edit mode reaches the bar in
    // the order it expects.
    SetState(dsBrowse);
    emit DataChange();
}

void Tqor_MemDataSet::Cancel()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    FBuffer.clear();
    const bool wasInsert = FState == dsInsert;
    SetState(dsBrowse);
    if (wasInsert)
        SetFlagsForResync();
    emit DataChange();
}

void Tqor_MemDataSet::Delete()
{
    CheckActive();
    // Deleting an unposted new record just drops it, with no read-only check and no row removed.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    CheckCanModify();
    // An edit in progress is thrown away with the row it belonged to, which is why the buffer is
    // cleared first.
    if (FRecords.isEmpty())
        throw Tqor_DataSetError("Cannot perform this operation on an empty dataset");
    FBuffer.clear();
    FRecords.removeAt(FRecNo);
    if (!FCachedUpdates)
        FCommitted = FRecords;
    SetFlagsForResync();
    SetState(dsBrowse);
    emit DataChange();
}

void Tqor_MemDataSet::Refresh()
{
    // The rows already live in memory, so a refresh only posts an open edit and notifies.
    CheckBrowseMode();
    emit DataChange();
}

void Tqor_MemDataSet::Close()
{
    // Closing keeps the rows and sends only StateChange, so reopening finds the same records and
    // ids.
    FBuffer.clear();
    FRecNo = -1;
    FBof = FEof = true;
    SetState(dsInactive);
}

void Tqor_MemDataSet::Open()
{
    // Opening an open set is a no-op and sends nothing.
    if (FState != dsInactive)
        return;
    FRecNo = FRecords.isEmpty() ? -1 : 0;
    FBof = true;
    FEof = FRecords.isEmpty();
    SetState(dsBrowse);
    emit DataChange();
}

QVariant Tqor_MemDataSet::GetBookmark() const
{
    CheckActive();
    if (FRecNo < 0)
        return {};
    // The bookmark is the row id, not its index, so it still finds the row after rows before it
    // were inserted or deleted, or after a close and reopen.
    return FRecords.at(FRecNo).id;
}

void Tqor_MemDataSet::GotoBookmark(const QVariant &bookmark)
{
    CheckBrowseMode();
    // A linear search over the ids; a deleted row makes it throw, which ReopenAtCurrent in the
    // navigator turns into a move to the first record.
    for (int i = 0; i < FRecords.size(); ++i) {
        if (QVariant(FRecords.at(i).id) == bookmark) {
            FRecNo = i;
            FBof = FEof = false;
            emit DataChange();
            return;
        }
    }
    throw Tqor_DataSetError("Record not found");
}

QVariant Tqor_MemDataSet::FieldValue(int index) const
{
    CheckActive();
    // While editing, fields come from the buffer, so readers see unposted values; an index outside
    // the record gives a null value rather than throwing.
    if (FState == dsEdit || FState == dsInsert)
        return FBuffer.value(index);
    if (FRecNo < 0)
        return {};
    return FRecords.at(FRecNo).values.value(index);
}

void Tqor_MemDataSet::SetFieldValue(int index, const QVariant &value)
{
    if (FState != dsEdit && FState != dsInsert)
        throw Tqor_DataSetError("Dataset not in edit or insert mode");
    if (index < 0 || index >= FFieldCount)
        throw Tqor_DataSetError("Field index out of range");
    // Writes go to the buffer only and reach the record on Post.
    FBuffer[index] = value;
}

bool Tqor_MemDataSet::UpdatesPending() const
{
    // Compares whole rows, ids included, so an edit followed by restoring the old values by hand
    // is not pending, but a delete and re-add of the same values is.
    return FCachedUpdates && !(FRecords == FCommitted);
}

void Tqor_MemDataSet::ApplyUpdates()
{
    CheckBrowseMode();
    // An open edit is posted first so that it is part of what gets applied.
    FCommitted = FRecords;
}

void Tqor_MemDataSet::CancelUpdates()
{
    // An open edit is dropped first, then the rows go back to the last applied state; a closed set
    // is restored silently and reports nothing.
    if (FState == dsEdit || FState == dsInsert)
        Cancel();
    FRecords = FCommitted;
    if (FState != dsInactive) {
        SetFlagsForResync();
        emit DataChange();
    }
}
