#pragma once
// A small dataset base: one active record buffer, a cursor moved by the derived class's
// GetRecord, states inactive/browse/edit/insert, typed fields by index and name, and
// the notification events that the report-base table and its users hook into.
//
// The derived class keeps its cursor position in the record buffer itself (as the
// bookmark and record number), so a failed move leaves the active record untouched and
// the next move starts again from what the active buffer holds.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace scada {

class TDataSet;

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};

enum TGetMode
{
    gmCurrent,
    gmNext,
    gmPrior
};

enum TGetResult
{
    grOK,
    grBOF,
    grEOF,
    grError
};

// The kinds of dataset fields the tables here produce.
enum TFieldType
{
    ftBoolean,
    ftWord,
    ftSmallint,
    ftInteger,
    ftFloat,
    ftString,
    ftDateTime
};

using TBookmark = QByteArray;
using TRecordBuffer = std::vector<uint8_t>;
using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;

// One column of a dataset; values go through the owning dataset's field data access.
class TField
{
public:
    TField(TDataSet* dataSet, const QString& name, TFieldType type, int size, int fieldNo);

    QString FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    // Position in the dataset's field list, from 0.
    int FieldNo() const { return fieldNo_; }
    TDataSet* DataSet() const { return dataSet_; }

    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool IsNull() const;

    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // Date-time fields: the day count since 1899-12-30.
    double AsDateTime() const;
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }

private:
    TDataSet* dataSet_;
    QString name_;
    TFieldType type_;
    int size_;
    int fieldNo_;
};

class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // Lifecycle.
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }

    // Cursor.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return !hasRecord_; }
    int RecNo() const;
    int RecordCount() const;
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    // Re-reads the active record from the store.
    void Resync();

    // Changes.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // Fields: made by CreateFields on first use after opening (a table of a thousand
    // fields is often opened for one read by index and never asked for them).
    int FieldCount() const;
    TField* Fields(int index) const;
    TField* FindField(const QString& name) const;
    // Raises EDatabaseError when there is no such field.
    TField* FieldByName(const QString& name) const;

    // Reads the values of all fields of the record a bookmark names, without moving the
    // cursor; false when the dataset cannot do that (then the caller walks the cursor).
    virtual bool ReadRecordValues(const TBookmark& bookmark, std::vector<QVariant>& values);
    // The bookmarks of all records in browse order (filtered where a filter is on).
    // The default walks the cursor and puts it back.
    virtual std::vector<TBookmark> BrowseBookmarks();

    // Field data access used by TField; the derived class decides what a value is.
    virtual QVariant GetFieldData(const TField* field) = 0;
    virtual void SetFieldData(const TField* field, const QVariant& value) = 0;
    virtual bool FieldHasData(const TField* field) = 0;

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;

Q_SIGNALS:
    // The set of records or their order may have changed: views re-read everything.
    void DataSetReset();
    // The active record's values changed (during edit).
    void RecordChanged();

protected:
    // Opening and closing of the store; CreateFields fills the field list (through
    // AddField) when it is first asked for while the dataset is active.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void CreateFields() = 0;
    virtual bool IsCursorOpen() const = 0;

    // Cursor and records.
    virtual int GetRecordSize() const = 0;
    // Bytes of one record buffer (the record plus whatever the cursor keeps in it).
    virtual int RecordBufferSize() const = 0;
    virtual TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
    virtual TBookmark GetBookmarkData(const TRecordBuffer& buffer) const = 0;
    virtual int GetRecordCount() const = 0;
    virtual int GetRecNo() const = 0;

    // Changes.
    virtual void InternalEdit() = 0;
    virtual void InternalInitRecord(TRecordBuffer& buffer) = 0;
    virtual void InternalPost() = 0;
    virtual void InternalCancel() {}
    virtual void InternalAddRecord() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalHandleException() {}

    virtual void DoBeforeScroll() {}
    virtual void DoAfterScroll() {}

    void AddField(const QString& name, TFieldType type, int size);
    void DestroyFields();
    // Fetches the record around the cursor into the active buffer (after the derived
    // class positioned it); false when there is none.
    bool FetchCurrent();

    TRecordBuffer& ActiveBuffer() { return active_; }
    const TRecordBuffer& ActiveBuffer() const { return active_; }
    bool HasActiveRecord() const { return hasRecord_; }
    void SetState(TDataSetState state) { state_ = state; }
    void CheckBrowseMode();
    void CheckActive() const;

private:
    void Fire(const TDataSetNotifyEvent& event);
    // The field list, made now when the dataset is active and it was not made yet.
    const std::vector<std::unique_ptr<TField>>& fieldList() const;
    void FetchFirstOrLast(TGetMode mode);

    TDataSetState state_ = dsInactive;
    mutable std::vector<std::unique_ptr<TField>> fields_;
    mutable bool fieldsMade_ = false;
    TRecordBuffer active_;
    TRecordBuffer beforeEdit_;
    bool hadRecordBeforeEdit_ = false;
    bool hasRecord_ = false;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace scada
