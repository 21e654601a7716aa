// Rewriting a report base with a new field list, keeping values by field name.

#include "components/scada/DatabaseError.h"
#include "components/scada/RBBackupName.h"
#include "components/scada/RBFieldValue.h"
#include "components/scada/TRBTable.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <new>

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

[[noreturn]] void RaiseNotRB(const QString& fileName)
{
    Raise(QStringLiteral("Файл \"") + fileName +
          QStringLiteral("\" не является файлом базы отчёта"));
}

// Right after the call that failed, while errno still holds its cause; `fileName` is the
// base's, whichever of its files (the new one, the copy) was being written.
[[noreturn]] void RaiseWriteFailed(const QString& fileName)
{
    throw EFileWriteError(QStringLiteral("Ошибка при записи в файл базы отчёта!"), fileName, errno);
}

// Whether the base opens as it is, as a table of its own.
bool OpensAsItIs(const QString& fileName)
{
    TRBTable probe;
    probe.SetFileName(fileName);
    try {
        probe.Open();
    } catch (const EDatabaseError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false; // a garbled header asked for more than any base could have
    }
    probe.Close();
    return true;
}

// Reads and checks the header and the field list of the open old file; the file is left
// at the first slot.
TRBHeader ReadOldBase(QFile& old, const QString& fileName, TRBFieldDefs& oldDefs)
{
    const QByteArray head = old.read(kRBHeaderSize);
    if (head.size() != kRBHeaderSize)
        RaiseNotRB(fileName);
    const TRBHeader oldHeader =
        TRBHeader::decode(reinterpret_cast<const uint8_t*>(head.constData()));
    if (oldHeader.Signature != kRBSignature || oldHeader.dataStart() > old.size())
        RaiseNotRB(fileName);
    const QByteArray oldImage = old.read(qint64(oldHeader.FieldCount) * kRBFieldDefSize);
    if (!IsSoundRBFile(oldHeader, oldImage, old.size()))
        RaiseNotRB(fileName);
    oldDefs.SetImage(oldImage);
    if (!old.seek(oldHeader.dataStart()))
        RaiseNotRB(fileName);
    return oldHeader;
}

// The new file's header: the old one with the new field list, the newest record in the
// same slot.
TRBHeader NewHeader(const TRBHeader& oldHeader, const TRBFieldDefs& defs)
{
    TRBHeader header = oldHeader;
    header.LastUpdate = RBTimeStampNow();
    header.FieldCount = uint32_t(defs.Count());
    header.RecordSize = uint32_t(defs.RecordSize());
    header.NewestOffset = 0;
    if (oldHeader.RecordCount > 0) {
        const int64_t slot =
            (int64_t(oldHeader.NewestOffset) - oldHeader.dataStart()) / oldHeader.RecordSize;
        header.NewestOffset = uint32_t(header.dataStart() + slot * header.RecordSize);
    }
    return header;
}

// Writes every slot of the new file from the old one's, values moved by field name: a
// record stays complete only when every new field had an old one and every value fit.
void CopyRecords(QFile& old, const TRBHeader& oldHeader, const TRBFieldDefs& oldDefs,
                 QSaveFile& out, const TRBHeader& header, const TRBFieldDefs& defs,
                 const QString& fileName)
{
    // Where each new field's value comes from (-1: no old field of that name).
    std::vector<int> source(size_t(defs.Count()));
    bool everyFieldKnown = true;
    for (int j = 0; j < defs.Count(); ++j) {
        source[size_t(j)] = oldDefs.GetFieldNo(defs.GetFieldName(j));
        everyFieldKnown = everyFieldKnown && source[size_t(j)] >= 0;
    }
    QByteArray oldRecord(qsizetype(oldHeader.RecordSize), '\0');
    QByteArray newRecord(qsizetype(header.RecordSize), '\0');
    auto* from = reinterpret_cast<uint8_t*>(oldRecord.data());
    auto* to = reinterpret_cast<uint8_t*>(newRecord.data());
    for (uint32_t s = 0; s < oldHeader.MaxRecordCount; ++s) {
        newRecord.fill('\0');
        if (s < oldHeader.RecordCount) {
            if (old.read(oldRecord.data(), oldRecord.size()) != oldRecord.size())
                Raise(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
            std::memcpy(to, from, 4);
            bool complete = everyFieldKnown && (from[4] & kRBCompleteFlag);
            for (int j = 0; j < defs.Count(); ++j)
                if (source[size_t(j)] >= 0)
                    complete &=
                        CopyValue(SlotOf(oldDefs, source[size_t(j)], from), SlotOf(defs, j, to));
            to[4] = complete ? kRBCompleteFlag : 0;
        }
        if (out.write(newRecord) != newRecord.size())
            RaiseWriteFailed(fileName);
    }
}

constexpr qint64 kCopyBlock = 1 << 20;

// Whether the file at `path` holds exactly the bytes of the open file `old`.
bool SameContents(QFile& old, const QString& path)
{
    QFile other(path);
    if (!platform::OpenRegularFile(other, QIODevice::ReadOnly) || other.size() != old.size() ||
        !old.seek(0))
        return false;
    while (!old.atEnd()) {
        const QByteArray block = old.read(kCopyBlock);
        if (block.isEmpty() || other.read(kCopyBlock) != block)
            return false;
    }
    return true;
}

// Keeps the old file's bytes as the newest backup. A restructure stopped before its
// rename (a kill, a power cut) has already kept these very bytes: the next one does not
// keep them a second time.
void KeepBackup(QFile& old, const QString& fileName)
{
    if (const QString latest = LatestBackupName(fileName);
        !latest.isEmpty() && SameContents(old, latest))
        return;
    QSaveFile copy(FreeBackupName(fileName));
    if (!copy.open(QIODevice::WriteOnly) || !old.seek(0))
        RaiseWriteFailed(fileName);
    while (!old.atEnd()) {
        const QByteArray block = old.read(kCopyBlock);
        if (block.isEmpty() || copy.write(block) != block.size())
            RaiseWriteFailed(fileName);
    }
    if (!copy.commit())
        RaiseWriteFailed(fileName);
}

} // namespace

void TRBTable::Restructure()
{
    Close();
    if (fileName_.isEmpty())
        Raise(QStringLiteral("Не установлено имя файла базы отчёта"));
    QFile old(fileName_);
    // Only a plain file: a named pipe in its place would block the open for good.
    if (!platform::OpenRegularFile(old, QIODevice::ReadOnly))
        Raise(QStringLiteral("Ошибка открытия файла \"") + fileName_ + QStringLiteral("\""));
    TRBFieldDefs oldDefs;
    const TRBHeader oldHeader = ReadOldBase(old, fileName_, oldDefs);
    // The file has these very fields: rewriting it would give the same base again, and
    // keep one more copy of it each time. Only a file that does not open as it is, is
    // still rewritten.
    if (oldDefs.Image() == fieldDefs_.Image() && OpensAsItIs(fileName_))
        return;
    CheckRBLayout(fileName_, fieldDefs_.Count(), fieldDefs_.RecordSize(), oldHeader.MaxRecordCount);
    const TRBHeader header = NewHeader(oldHeader, fieldDefs_);

    QSaveFile out(fileName_);
    if (!out.open(QIODevice::WriteOnly))
        RaiseWriteFailed(fileName_);
    if (out.write(header.encode()) != kRBHeaderSize ||
        out.write(fieldDefs_.Image()) != fieldDefs_.Image().size())
        RaiseWriteFailed(fileName_);
    CopyRecords(old, oldHeader, oldDefs, out, header, fieldDefs_, fileName_);

    // The previous file is kept as the backup, beside any earlier one, before the new one
    // replaces it in one rename.
    KeepBackup(old, fileName_);
    old.close();
    if (!out.commit())
        RaiseWriteFailed(fileName_);
}

} // namespace scada
