#pragma once
// The field list of a report base: the 32-byte descriptors exactly as the file holds
// them, kept end to end from the record prefix.

#include "components/scada/RBFormat.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace scada {

class TRBTable;

class TRBFieldDefs
{
public:
    explicit TRBFieldDefs(TRBTable* owner = nullptr);

    // length is used only for rfString.
    void AddField(const QString& name, TRBFieldType type, uint16_t length = 0);
    void Clear();

    int Count() const { return int(image_.size() / kRBFieldDefSize); }
    // Sum of all value lengths; the record size is this plus kRBRecordPrefix. 64-bit:
    // enough long text fields overflow 32 bits.
    int64_t LengthSum() const { return lengthSum_; }
    int64_t RecordSize() const { return lengthSum_ + kRBRecordPrefix; }

    // A bad index shows the error and answers an empty text or 0.
    QString GetFieldName(int i) const;
    TRBFieldType GetFieldType(int i) const;
    uint16_t GetFieldLength(int i) const;
    uint32_t GetFieldOffs(int i) const;

    // Only while the owning table is inactive; a bad index raises EDatabaseError.
    void SetFieldName(int i, const QString& name);
    void SetFieldType(int i, TRBFieldType type);
    void SetFieldLength(int i, uint16_t length);

    // First field of that name, letters compared without regard to case; -1 when none.
    int GetFieldNo(const QString& name) const;

    // count descriptors at the file's current position (exact reads).
    void LoadFromFile(int handle, int count, class TFileServer* server = nullptr);
    void SaveToFile(int handle, class TFileServer* server = nullptr) const;
    // The descriptors' byte image, as written to the file.
    const QByteArray& Image() const { return image_; }
    void SetImage(const QByteArray& image);

private:
    bool validIndex(int i) const { return i >= 0 && i < Count(); }
    QString rangeText() const;
    void checkChangeable(int i) const;
    void relayout();
    uint8_t* def(int i) { return reinterpret_cast<uint8_t*>(image_.data()) + i * kRBFieldDefSize; }
    const uint8_t* def(int i) const
    {
        return reinterpret_cast<const uint8_t*>(image_.constData()) + i * kRBFieldDefSize;
    }

    TRBTable* owner_;
    QByteArray image_;
    int64_t lengthSum_ = 0;
    // Whether the offsets are the ones relayout() gives (not merely those a file held).
    bool laidOut_ = true;
    // Field numbers by case-folded name, built from a shared copy of the image: any change
    // of the image detaches it from that copy, which marks the index stale.
    mutable QByteArray indexedImage_;
    mutable QHash<QString, int> fieldIndex_;
};

} // namespace scada
