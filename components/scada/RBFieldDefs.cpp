/*
 * Keeps a table's field descriptors as one byte image in the file's own layout: the value's offset
 * in the record at byte 0, the Cp1251 name from byte 4, the type at byte 15 and the length at byte
 * 16. Setters rewrite the image in place and lay the offsets out again. Loading takes the offsets
 * as the file holds them and only sums the lengths. Getters on a bad index show the error and
 * answer a neutral value, while setters raise EDatabaseError. Name lookups go through a hash that
 * is rebuilt after any change to the image.
 */
#include "components/scada/RBFieldDefs.h"

#include "platform/LittleEndian.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/FileServer.h"
#include "components/scada/RBDialogs.h"
#include "components/scada/TRBTable.h"
#include "platform/Cp1251.h"

#include <cstring>

namespace scada {

TRBFieldDefs::TRBFieldDefs(TRBTable* owner) : owner_(owner) {}

void TRBFieldDefs::AddField(const QString& name, TRBFieldType type, uint16_t length)
{
    const int i = Count();
    // The descriptor starts all zeros, so the name bytes after the text and every unused byte stay
    // zero.
    image_.append(QByteArray(kRBFieldDefSize, '\0'));
    uint8_t* d = def(i);
    const QByteArray bytes = platform::ToCp1251(name.left(kRBFieldNameMax));
    std::memcpy(d + 4, bytes.constData(), size_t(bytes.size()));
    d[15] = uint8_t(type);
    // Non-text types take their fixed size, e.g. rfInteger gives 4; only rfString uses the given
    // length.
    const uint16_t size = type == rfString ? length : LengthOnType(type);
    platform::WriteLE<uint16_t>(d + 16, size);
    // Offsets still as a file held them are not trusted to be end to end, so the whole list is
    // laid out again instead of appending.
    if (!laidOut_) {
        relayout();
        return;
    }
    // The others already lie end to end: the new one goes after them (a base of twenty
    // thousand fields is built one field at a time).
    platform::WriteLE<uint32_t>(d, uint32_t(kRBRecordPrefix + lengthSum_));
    // Example: after fields of 4 and 8 bytes, lengthSum_ is 12, so the new field sits at
    // kRBRecordPrefix + 12 and the sum grows by its size.
    lengthSum_ += size;
}

void TRBFieldDefs::Clear()
{
    image_.clear();
    lengthSum_ = 0;
    // An empty list counts as laid out, so the next AddField can append directly.
    laidOut_ = true;
}

QString TRBFieldDefs::rangeText() const
{
    // On an empty list this reads "0..-1".
    return QStringLiteral("Индекс поля должен быть в диапазоне 0..") + QString::number(Count() - 1);
}

QString TRBFieldDefs::GetFieldName(int i) const
{
    if (!validIndex(i)) {
        RBShowError(rangeText());
        return {};
    }
    const char* name = reinterpret_cast<const char*>(def(i) + 4);
    // The search is bounded by the name's zeroed span (kRBFieldNameMax + 1 bytes), so a name read
    // from a file that fills its span stops at the type byte.
    return platform::FromCp1251(name, int(strnlen(name, kRBFieldNameMax + 1)));
}

TRBFieldType TRBFieldDefs::GetFieldType(int i) const
{
    if (!validIndex(i)) {
        RBShowError(rangeText());
        return TRBFieldType(0);
    }
    return TRBFieldType(def(i)[15]);
}

uint16_t TRBFieldDefs::GetFieldLength(int i) const
{
    if (!validIndex(i)) {
        RBShowError(rangeText());
        return 0;
    }
    return platform::ReadLE<uint16_t>(def(i) + 16);
}

uint32_t TRBFieldDefs::GetFieldOffs(int i) const
{
    if (!validIndex(i)) {
        RBShowError(rangeText());
        return 0;
    }
    return platform::ReadLE<uint32_t>(def(i));
}

void TRBFieldDefs::checkChangeable(int i) const
{
    // A list with no owner can be changed at any time.
    if (owner_ && owner_->Active())
        throw EDatabaseError(
            QStringLiteral("Изменить описание поля можно только у неактивной таблицы"));
    if (!validIndex(i))
        throw EDatabaseError(rangeText());
}

void TRBFieldDefs::SetFieldName(int i, const QString& name)
{
    checkChangeable(i);
    uint8_t* d = def(i);
    // The whole span is cleared so a shorter name leaves no tail of the old one, and at most
    // kRBFieldNameMax bytes follow, so a zero always ends it.
    std::memset(d + 4, 0, kRBFieldNameMax + 1);
    const QByteArray bytes = platform::ToCp1251(name.left(kRBFieldNameMax));
    std::memcpy(d + 4, bytes.constData(), size_t(bytes.size()));
}

void TRBFieldDefs::SetFieldType(int i, TRBFieldType type)
{
    checkChangeable(i);
    uint8_t* d = def(i);
    d[15] = uint8_t(type);
    // Changing to rfString keeps the current length: an rfInteger field becomes a 4-byte text
    // until SetFieldLength.
    if (type != rfString)
        platform::WriteLE<uint16_t>(d + 16, LengthOnType(type));
    // The length may have changed, which moves every later field's offset.
    relayout();
}

void TRBFieldDefs::SetFieldLength(int i, uint16_t length)
{
    checkChangeable(i);
    uint8_t* d = def(i);
    if (d[15] != rfString)
        throw EDatabaseError(QStringLiteral("Нельзя изменять длину поля типа ") +
                             QString::number(d[15]));
    platform::WriteLE<uint16_t>(d + 16, length);
    relayout();
}

int TRBFieldDefs::GetFieldNo(const QString& name) const
{
    // Report rows look up every input's field by name: thousands of names an hour.
    if (indexedImage_.constData() != image_.constData() || indexedImage_.size() != image_.size()) {
        fieldIndex_.clear();
        // Filled from the last field back, so with duplicate names the first field's number is the
        // one left in the hash.
        for (int i = Count() - 1; i >= 0; --i)
            fieldIndex_.insert(GetFieldName(i).toCaseFolded(), i);
        indexedImage_ = image_;
    }
    // Both sides are case-folded, so "Temp" finds a field named "TEMP".
    return fieldIndex_.value(name.toCaseFolded(), -1);
}

void TRBFieldDefs::relayout()
{
    // Fields lie end to end from the record prefix.
    int64_t offset = kRBRecordPrefix;
    for (int i = 0; i < Count(); ++i) {
        platform::WriteLE<uint32_t>(def(i), uint32_t(offset));
        offset += platform::ReadLE<uint16_t>(def(i) + 16);
    }
    lengthSum_ = offset - kRBRecordPrefix;
    laidOut_ = true;
}

void TRBFieldDefs::SetImage(const QByteArray& image)
{
    image_ = image;
    lengthSum_ = 0;
    laidOut_ = false; // offsets as the file holds them, until a change lays them out again
    // Only the lengths are summed, so RecordSize is right even while the offsets stay as read.
    for (int i = 0; i < Count(); ++i)
        lengthSum_ += platform::ReadLE<uint16_t>(def(i) + 16);
}

void TRBFieldDefs::LoadFromFile(int handle, int count, TFileServer* server)
{
    // A count from a garbled header must not size the buffer beyond 32 bits.
    if (count < 0 || count > (1 << 20))
        throw EDatabaseError(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
    QByteArray image(count * kRBFieldDefSize, '\0');
    // A short read raises rather than keep a descriptor cut in half.
    if (RBFileRead(handle, image.data(), int(image.size()), server) != image.size())
        throw EDatabaseError(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
    // SetImage leaves laidOut_ false, so the first AddField lays every offset out again.
    SetImage(image);
}

void TRBFieldDefs::SaveToFile(int handle, TFileServer* server) const
{
    // A short write raises, so the file never passes for a complete descriptor list.
    if (RBFileWrite(handle, image_.constData(), int(image_.size()), server) != image_.size())
        throw EDatabaseError(QStringLiteral("Ошибка при записи в файл базы отчёта!"));
}

} // namespace scada
