// Rewriting a report base with a new field list, keeping values by field name.

#include "components/scada/DatabaseError.h"
#include "components/scada/RBBackupName.h"
#include "components/scada/RBFieldValue.h"
#include "components/scada/TRBTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace scada {
namespace {

[[noreturn]] void Raise(const QString& text)
{
    throw EDatabaseError(text);
}

// Copies one field's value from an old record into a new one: raw bytes when the type
// is the same, else converted by value. False when the value does not fit the new
// field (then it stays zero).
bool CopyValue(const RBFieldSlot& from, const RBFieldSlot& to)
{
    if (from.type == to.type) {
        std::memcpy(to.data, from.data, size_t(std::min(from.length, to.length)));
        return true;
    }
    try {
        switch (from.type) {
        case rfDouble:
            RBSetFloat(to, RBGetFloat(from));
            break;
        case rfString:
            RBSetString(to, RBGetString(from));
            break;
        case rfBoolean:
            RBSetBool(to, RBGetBool(from));
            break;
        default:
            RBSetInteger(to, RBGetInteger(from));
            break;
        }
        return true;
    } catch (const EDatabaseError&) {
        std::memset(to.data, 0, size_t(to.length));
        return false;
    }
}

RBFieldSlot SlotOf(const TRBFieldDefs& defs, int i, uint8_t* record)
{
    return RBFieldSlot{record + defs.GetFieldOffs(i), defs.GetFieldType(i), defs.GetFieldLength(i),
                       &defs, i};
}

} // namespace

void TRBTable::Restructure()
{
    Close();
    if (fileName_.isEmpty())
        Raise(QStringLiteral("Не установлено имя файла базы отчёта"));
    QFile old(fileName_);
    if (!old.open(QIODevice::ReadOnly))
        Raise(QStringLiteral("Ошибка открытия файла \"") + fileName_ + QStringLiteral("\""));
    const QByteArray head = old.read(kRBHeaderSize);
    const auto notRB = [this] {
        Raise(QStringLiteral("Файл \"") + fileName_ +
              QStringLiteral("\" не является файлом базы отчёта"));
    };
    if (head.size() != kRBHeaderSize)
        notRB();
    const TRBHeader oldHeader =
        TRBHeader::decode(reinterpret_cast<const uint8_t*>(head.constData()));
    if (oldHeader.Signature != kRBSignature || oldHeader.dataStart() > old.size())
        notRB();
    const QByteArray oldImage = old.read(qint64(oldHeader.FieldCount) * kRBFieldDefSize);
    if (!IsSoundRBFile(oldHeader, oldImage, old.size()))
        notRB();
    TRBFieldDefs oldDefs;
    oldDefs.SetImage(oldImage);
    CheckRBLayout(fileName_, fieldDefs_.Count(), fieldDefs_.RecordSize(), oldHeader.MaxRecordCount);

    TRBHeader header = oldHeader;
    header.LastUpdate = RBTimeStampNow();
    header.FieldCount = uint32_t(fieldDefs_.Count());
    header.RecordSize = uint32_t(fieldDefs_.RecordSize());
    header.NewestOffset = 0;
    if (oldHeader.RecordCount > 0) {
        const int64_t slot =
            (int64_t(oldHeader.NewestOffset) - oldHeader.dataStart()) / oldHeader.RecordSize;
        header.NewestOffset = uint32_t(header.dataStart() + slot * header.RecordSize);
    }

    // Where each new field's value comes from (-1: no old field of that name).
    std::vector<int> source(size_t(fieldDefs_.Count()));
    bool everyFieldKnown = true;
    for (int j = 0; j < fieldDefs_.Count(); ++j) {
        source[size_t(j)] = oldDefs.GetFieldNo(fieldDefs_.GetFieldName(j));
        everyFieldKnown = everyFieldKnown && source[size_t(j)] >= 0;
    }

    QSaveFile out(fileName_);
    const auto writeFailed = [] { Raise(QStringLiteral("Ошибка при записи в файл базы отчёта!")); };
    if (!out.open(QIODevice::WriteOnly))
        writeFailed();
    if (out.write(header.encode()) != kRBHeaderSize ||
        out.write(fieldDefs_.Image()) != fieldDefs_.Image().size())
        writeFailed();

    QByteArray oldRecord(qsizetype(oldHeader.RecordSize), '\0');
    QByteArray newRecord(qsizetype(header.RecordSize), '\0');
    auto* from = reinterpret_cast<uint8_t*>(oldRecord.data());
    auto* to = reinterpret_cast<uint8_t*>(newRecord.data());
    if (!old.seek(oldHeader.dataStart()))
        notRB();
    for (uint32_t s = 0; s < oldHeader.MaxRecordCount; ++s) {
        newRecord.fill('\0');
        if (s < oldHeader.RecordCount) {
            if (old.read(oldRecord.data(), oldRecord.size()) != oldRecord.size())
                Raise(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
            std::memcpy(to, from, 4);
            bool complete = everyFieldKnown && (from[4] & kRBCompleteFlag);
            for (int j = 0; j < fieldDefs_.Count(); ++j)
                if (source[size_t(j)] >= 0)
                    complete &= CopyValue(SlotOf(oldDefs, source[size_t(j)], from),
                                          SlotOf(fieldDefs_, j, to));
            to[4] = complete ? kRBCompleteFlag : 0;
        }
        if (out.write(newRecord) != newRecord.size())
            writeFailed();
    }
    old.close();

    // The previous file is kept as the backup, beside any earlier one; the new one
    // replaces it in one rename.
    if (!QFile::copy(fileName_, FreeBackupName(fileName_)))
        writeFailed();
    if (!out.commit())
        writeFailed();
}

} // namespace scada
