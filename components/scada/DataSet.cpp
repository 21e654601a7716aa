/*
 * A dataset base: a cursor over one record buffer, with the storage reached only through virtual
 * hooks (Internal*, GetRecord, GetRecordCount, bookmark calls). State moves from inactive through
 * browse to edit or insert and back, and every step fires its optional Before/After handlers.
 * Moving the cursor first posts a pending edit. Fields are built lazily on the first lookup while
 * open and dropped on Close.
 */
#include "components/scada/DataSet.h"

#include "utils/ScopeGuard.h"

#include "components/scada/DatabaseError.h"

namespace scada {

TField::TField(TDataSet* dataSet, const QString& name, TFieldType type, int size, int fieldNo)
    : dataSet_(dataSet), name_(name), type_(type), size_(size), fieldNo_(fieldNo)
{}

QVariant TField::Value() const
{
    return dataSet_->GetFieldData(this);
}

void TField::SetValue(const QVariant& value)
{
    dataSet_->SetFieldData(this, value);
}

bool TField::IsNull() const
{
    return !dataSet_->FieldHasData(this);
}

QString TField::AsString() const
{
    return Value().toString();
}

int TField::AsInteger() const
{
    return Value().toInt();
}

double TField::AsFloat() const
{
    return Value().toDouble();
}

bool TField::AsBoolean() const
{
    return Value().toBool();
}

double TField::AsDateTime() const
{
    return Value().toDouble();
}

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

// A handler left empty is skipped, so every event is optional.
void TDataSet::Fire(const TDataSetNotifyEvent& event)
{
    if (event)
        event(this);
}

void TDataSet::CheckActive() const
{
    if (state_ == dsInactive)
        throw EDatabaseError(QStringLiteral("Операция невозможна с закрытым набором данных"));
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    // Moving the cursor while editing or inserting commits that change first instead of dropping
    // it.
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
}

void TDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    InternalOpen();
    // Armed only after InternalOpen succeeds: if First or the AfterOpen handler throws, the
    // dataset is closed again and its fields dropped.
    utils::OnFailure undo([this] {
        state_ = dsInactive;
        InternalClose();
        DestroyFields();
    });
    active_.assign(size_t(RecordBufferSize()), 0);
    // Set before First, whose CheckBrowseMode would otherwise throw on a dataset still inactive.
    state_ = dsBrowse;
    First();
    Fire(AfterOpen);
    Q_EMIT DataSetReset();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    state_ = dsInactive;
    InternalClose();
    DestroyFields();
    active_.clear();
    hasRecord_ = false;
    eof_ = bof_ = true;
    Fire(AfterClose);
    Q_EMIT DataSetReset();
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::FetchFirstOrLast(TGetMode mode)
{
    TRecordBuffer buffer(active_.size(), 0);
    hasRecord_ = false; // the cursor was positioned anew: no buffer to start from
    hasRecord_ = GetRecord(buffer, mode) == grOK;
    // A failed read keeps the buffer's size but zeroes it, so no stale record shows.
    if (hasRecord_)
        active_ = std::move(buffer);
    else
        std::fill(active_.begin(), active_.end(), 0);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    InternalFirst();
    FetchFirstOrLast(gmNext);
    bof_ = true;
    // On an empty dataset Bof and Eof both end up true.
    eof_ = !hasRecord_;
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    InternalLast();
    FetchFirstOrLast(gmPrior);
    eof_ = true;
    bof_ = !hasRecord_;
    DoAfterScroll();
}

void TDataSet::Next()
{
    CheckBrowseMode();
    // Past the end Next does nothing; when the read fails, Eof is set but the last record stays in
    // the buffer.
    if (eof_)
        return;
    DoBeforeScroll();
    TRecordBuffer buffer(active_.size(), 0);
    if (GetRecord(buffer, gmNext) == grOK) {
        active_ = std::move(buffer);
        hasRecord_ = true;
        bof_ = false;
    } else {
        eof_ = true;
    }
    DoAfterScroll();
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (bof_)
        return;
    DoBeforeScroll();
    TRecordBuffer buffer(active_.size(), 0);
    if (GetRecord(buffer, gmPrior) == grOK) {
        active_ = std::move(buffer);
        hasRecord_ = true;
        eof_ = false;
    } else {
        bof_ = true;
    }
    DoAfterScroll();
}

int TDataSet::RecNo() const
{
    // Unlike RecordCount, which asks the storage without this check.
    CheckActive();
    return GetRecNo();
}

int TDataSet::RecordCount() const
{
    return GetRecordCount();
}

TBookmark TDataSet::GetBookmark() const
{
    // An empty bookmark means no position; GotoBookmark ignores it.
    if (!Active() || !hasRecord_)
        return {};
    return GetBookmarkData(active_);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowseMode();
    if (bookmark.isEmpty())
        return;
    DoBeforeScroll();
    InternalGotoBookmark(bookmark);
    hasRecord_ = false; // read where the bookmark put the cursor
    FetchCurrent();
    // Both flags are cleared even when the read at the bookmark failed.
    eof_ = bof_ = false;
    DoAfterScroll();
}

bool TDataSet::FetchCurrent()
{
    TRecordBuffer buffer(active_.size(), 0);
    hasRecord_ = GetRecord(buffer, gmCurrent) == grOK;
    if (hasRecord_)
        active_ = std::move(buffer);
    return hasRecord_;
}

void TDataSet::Resync()
{
    CheckActive();
    if (hasRecord_)
        FetchCurrent();
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // With no records there is nothing to edit, so the state becomes dsInsert instead.
    if (GetRecordCount() == 0) {
        // Editing an empty dataset starts a new record.
        Insert();
        return;
    }
    Fire(BeforeEdit);
    // Snapshot that Cancel restores.
    beforeEdit_ = active_;
    hadRecordBeforeEdit_ = hasRecord_;
    InternalEdit();
    state_ = dsEdit;
    Fire(AfterEdit);
    Q_EMIT RecordChanged();
}

void TDataSet::Insert()
{
    CheckBrowseMode();
    Fire(BeforeInsert);
    beforeEdit_ = active_;
    hadRecordBeforeEdit_ = hasRecord_;
    // The storage fills the buffer with the new record's initial values.
    InternalInitRecord(active_);
    hasRecord_ = true;
    state_ = dsInsert;
    Fire(AfterInsert);
    Q_EMIT RecordChanged();
}

void TDataSet::Append()
{
    // Same as Insert: where the record lands is up to the storage's InternalPost.
    Insert();
}

void TDataSet::Post()
{
    // Outside edit or insert Post does nothing, so calling it twice is harmless.
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    Fire(BeforePost);
    InternalPost();
    state_ = dsBrowse;
    eof_ = bof_ = false;
    Fire(AfterPost);
    Q_EMIT DataSetReset();
}

void TDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    Fire(BeforeCancel);
    InternalCancel();
    state_ = dsBrowse;
    // Back on the record that was active before the change, read afresh.
    active_ = beforeEdit_;
    hasRecord_ = hadRecordBeforeEdit_;
    if (hasRecord_)
        FetchCurrent();
    eof_ = bof_ = !hasRecord_;
    Fire(AfterCancel);
    Q_EMIT DataSetReset();
}

void TDataSet::Delete()
{
    CheckActive();
    // Leaves state, buffer and Bof/Eof as they were; only the storage hook acts.
    Fire(BeforeDelete);
    InternalDelete();
    Fire(AfterDelete);
}

const std::vector<std::unique_ptr<TField>>& TDataSet::fieldList() const
{
    // Built only while open; an inactive dataset reports no fields. A throwing CreateFields leaves
    // the list empty and unbuilt, so the next call tries again.
    if (!fieldsMade_ && Active()) {
        fieldsMade_ = true;
        utils::OnFailure undo([this] {
            fields_.clear();
            fieldsMade_ = false;
        });
        // Making the list changes neither the records nor the state the caller sees.
        const_cast<TDataSet*>(this)->CreateFields();
    }
    return fields_;
}

int TDataSet::FieldCount() const
{
    return int(fieldList().size());
}

TField* TDataSet::Fields(int index) const
{
    // FieldCount builds the list first, so fields_ is filled before it is indexed.
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("В наборе данных нет поля с индексом ") +
                             QString::number(index));
    return fields_[size_t(index)].get();
}

TField* TDataSet::FindField(const QString& name) const
{
    // Names match case-insensitively and the first match wins.
    for (const auto& f : fieldList())
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("Поле \"") + name + QStringLiteral("\" не найдено"));
    return f;
}

void TDataSet::AddField(const QString& name, TFieldType type, int size)
{
    // Each field's number is its zero-based position in the list.
    fields_.push_back(std::make_unique<TField>(this, name, type, size, int(fields_.size())));
}

void TDataSet::DestroyFields()
{
    fields_.clear();
    // Cleared so that the next lookup on a reopened dataset builds the list anew.
    fieldsMade_ = false;
}

bool TDataSet::ReadRecordValues(const TBookmark&, std::vector<QVariant>&)
{
    return false;
}

std::vector<TBookmark> TDataSet::BrowseBookmarks()
{
    std::vector<TBookmark> marks;
    // Only in browse state, since First would otherwise post a pending edit. With three records it
    // returns three bookmarks; the cursor goes back to its start record, or stays at the end when
    // there was none.
    if (!Active() || state_ != dsBrowse)
        return marks;
    const TBookmark here = GetBookmark();
    for (First(); !Eof(); Next())
        marks.push_back(GetBookmark());
    if (!here.isEmpty())
        GotoBookmark(here);
    return marks;
}

} // namespace scada
