#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <stdexcept>

// An error raised by a data-set operation (a post that fails validation, a
// bookmark that no longer exists, ...). The navigator bar swallows these.
class Tqor_DataSetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the navigator bar needs of the records it moves through and edits.
// The message grid implements it over its table model; tests and the demo use
// Tqor_MemDataSet.
//
// Notifications: emit StateChange() after every change of State() and
// DataChange() after a change of the data or of the current record. The data
// link turns them into the bar's active, editing and data updates. A data set
// that starts editing a new record reports the record (DataChange) before the
// state (StateChange), and one that leaves edit mode reports the state first:
// the editing rules of the bar are then the last word while a record is being
// edited, so delete and copy stay disabled until it is posted or cancelled.
class Tqor_NavDataSet : public QObject
{
    Q_OBJECT

public:
    enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
    Q_ENUM(TDataSetState)

    using QObject::QObject;

    virtual TDataSetState State() const = 0;
    bool Active() const { return State() != dsInactive; }
    bool Editing() const { return State() == dsEdit || State() == dsInsert; }
    // At the first record (or tried to move before it); both flags on an empty set.
    virtual bool Bof() const = 0;
    // At the last record (or tried to move beyond it).
    virtual bool Eof() const = 0;
    virtual bool CanModify() const = 0;
    // Some kinds of data set refresh in place; the bar asks by class name.
    virtual QString ClassName() const = 0;

    virtual void First() = 0;
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Insert() = 0;
    virtual void Append() = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Delete() = 0;
    virtual void Refresh() = 0;
    virtual void Close() = 0;
    virtual void Open() = 0;

    // A bookmark names the current record so that it can be found again.
    virtual QVariant GetBookmark() const = 0;
    // Raises Tqor_DataSetError when the record is gone.
    virtual void GotoBookmark(const QVariant &bookmark) = 0;
    virtual void FreeBookmark(const QVariant &bookmark);

    // The current record's fields, in field order.
    virtual int FieldCount() const = 0;
    virtual QVariant FieldValue(int index) const = 0;
    virtual void SetFieldValue(int index, const QVariant &value) = 0;

    // Cached updates: changes kept back until applied or cancelled.
    virtual bool CachedUpdates() const;
    virtual bool UpdatesPending() const;
    virtual void ApplyUpdates();
    virtual void CancelUpdates();

signals:
    void StateChange();
    void DataChange();
};
