/*
 * Reads and edits dBASE III style tables, holding all the records in memory. Open finds the file
 * whatever the case of its name; parse checks the header and the field descriptors, keeps the
 * record bytes, each field's offset in a record, and a row list that skips records marked deleted.
 * Reads decode a field's bytes by its type into a QVariant. setValue, deleteRow and append each
 * reopen the file, check that its header still matches what was parsed, write in place, and only
 * then copy the change into memory. Create writes a new empty table.
 */
#include "platform/DbfTable.h"

#include "platform/Cp1251.h"

#include "platform/FileLookup.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace platform {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
// The list of field descriptors ends with this byte.
constexpr char kDescriptorEnd = 0x0D;
// Written after the last record.
constexpr char kEndOfFile = 0x1A;
// The first byte of every record is its flag: this marks it deleted, a space marks it live.
constexpr char kDeleted = '*';
constexpr int kMaxNameLength = 10;

// Character fields are code page 1251.
QString decodeText(const QByteArray& bytes)
{
    return FromCp1251(bytes);
}

// Null when the text has a character code page 1251 cannot hold.
std::optional<QByteArray> encodeText(const QString& text)
{
    QByteArray bytes = ToCp1251(text);
    // ToCp1251 turns a character it cannot hold into '?', which then decodes as '?' and fails the
    // comparison; a real '?' in the text still passes.
    if (FromCp1251(bytes) != text)
        return std::nullopt;
    return bytes;
}

quint16 readU16(const QByteArray& data, int at)
{
    // Numbers in the header are little-endian.
    return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

quint32 readU32(const QByteArray& data, int at)
{
    return quint32(readU16(data, at)) | quint32(readU16(data, at + 2)) << 16;
}

void writeU16(QByteArray& data, int at, quint16 v)
{
    data[at] = char(v & 0xFF);
    data[at + 1] = char(v >> 8);
}

void writeU32(QByteArray& data, int at, quint32 v)
{
    writeU16(data, at, quint16(v & 0xFFFF));
    writeU16(data, at + 2, quint16(v >> 16));
}

bool isNumericType(char type)
{
    return type == 'N' || type == 'F';
}

// dBASE III and the formats that keep its layout (dBASE IV, FoxPro 2 with or without
// memo) carry 3 in the low bits of the version byte; FoxPro 2 with memo writes 0xF5.
bool isDbase3Compatible(quint8 version)
{
    // Only the low three bits are masked: 0x83 passes as 3, 0x30 fails as 0.
    return (version & 0x07) == 0x03 || version == 0xF5;
}

QByteArray trimmedBytes(const QByteArray& raw)
{
    // Drops spaces and NUL bytes at both ends, since fields may be padded with either.
    qsizetype begin = 0, end = raw.size();
    while (begin < end && (raw[begin] == ' ' || raw[begin] == '\0'))
        ++begin;
    while (end > begin && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
        --end;
    return raw.mid(begin, end - begin);
}

// Sign, digits with at most one point, an optional exponent; anything else is no number.
bool isNumberText(const QByteArray& t, bool* fractional)
{
    qsizetype i = 0;
    // Traces: "-12.5e3" passes as fractional; "1.2.3" stops at the second point and fails; "." has
    // no digit and "1e" no exponent digit, so both fail.
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    int digits = 0;
    bool point = false, exponent = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const qsizetype start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    *fractional = point || exponent;
    return i == t.size();
}

QVariant decodeNumber(const QByteArray& raw, int decimals)
{
    const QByteArray t = trimmedBytes(raw);
    bool fractional = false;
    if (t.isEmpty() || !isNumberText(t, &fractional))
        return {};
    // An integer text in a field with no decimals becomes a qint64, so "12" in N(5,0) gives 12 and
    // "12" in N(5,2) gives 12.0; a text too long for 64 bits fails toLongLong and falls through to
    // a double.
    if (!fractional && decimals == 0) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok)
            return QVariant::fromValue(v);
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

QVariant decodeLogical(const QByteArray& raw)
{
    if (raw.isEmpty())
        return {};
    // Only the first byte counts; a space, '?' or anything else reads as null.
    switch (raw[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return {};
    }
}

QVariant decodeDate(const QByteArray& raw)
{
    const QByteArray t = trimmedBytes(raw);
    // After trimming, a date must be exactly 8 characters, so an all-space date reads as null.
    if (t.size() != 8)
        return {};
    const QDate date = QDate::fromString(QString::fromLatin1(t), u"yyyyMMdd");
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant decodeField(const DbfField& field, const QByteArray& raw)
{
    switch (field.type) {
    case 'N':
    case 'F':
        return decodeNumber(raw, field.decimals);
    case 'L':
        return decodeLogical(raw);
    case 'D':
        return decodeDate(raw);
    default: {
        // Text keeps its leading spaces; only the trailing spaces and NULs of the padding go.
        qsizetype end = raw.size();
        while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
            --end;
        return decodeText(raw.left(end));
    }
    }
}

bool isIntegralVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isBlankVariant(const QVariant& v)
{
    // Blank values are written as spaces and read back as null.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().trimmed().isEmpty();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

QString validateField(const DbfField& f)
{
    if (f.name.isEmpty() || f.name.size() > kMaxNameLength)
        return QStringLiteral("field name '%1' must be 1 to %2 characters")
            .arg(f.name)
            .arg(kMaxNameLength);
    for (QChar c : f.name) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return QStringLiteral("field name '%1' may hold only A-Z, a-z, 0-9 and _").arg(f.name);
    }
    switch (f.type) {
    case 'C':
        if (f.length < 1 || f.length > 254)
            return QStringLiteral("character field %1 must be 1 to 254 long").arg(f.name);
        break;
    case 'N':
    case 'F':
        if (f.length < 1 || f.length > 20)
            return QStringLiteral("numeric field %1 must be 1 to 20 long").arg(f.name);
        // Decimals need room for the point and one digit before it: length 5 allows up to 3, as in
        // "0.123".
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
            return QStringLiteral("numeric field %1 cannot hold %2 decimals in %3 characters")
                .arg(f.name)
                .arg(f.decimals)
                .arg(f.length);
        break;
    case 'L':
    case 'D':
        break;
    default:
        return QStringLiteral("field %1 has the unsupported type '%2'")
            .arg(f.name, QString(QLatin1Char(f.type)));
    }
    return {};
}

} // namespace

DbfError::DbfError(const QString& fileName, const QString& what)
    : std::runtime_error(QString(fileName + QStringLiteral(": ") + what).toStdString()),
      fileName_(fileName), reason_(what)
{}

// ---- opening and reading --------------------------------------------------------------

DbfTable DbfTable::Open(const QString& path)
{
    const QFileInfo info(path);
    const QString found = FindFileCaseInsensitive(info.path(), info.fileName());
    // An empty result means no file in that folder matches the name in any case.
    if (found.isEmpty())
        throw DbfError(path, QStringLiteral("файл не найден"));
    QFile file(found);
    QString why;
    if (!OpenRegularFile(file, QIODevice::ReadOnly, &why)) {
        // A failed open is sorted by cause: not a regular file, no permission, or anything else
        // with the reason text.
        if (!IsRegularFile(found))
            throw DbfError(found,
                           QStringLiteral("на месте файла стоит канал, устройство или папка"));
        if (file.error() == QFileDevice::PermissionsError)
            throw DbfError(found, QStringLiteral("нет прав на чтение файла"));
        throw DbfError(found, QStringLiteral("файл не открывается: ") + why);
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DbfError(found, QStringLiteral("файл не читается: ") + file.errorString());

    DbfTable table;
    table.path_ = found;
    table.parse(data);
    return table;
}

void DbfTable::parse(const QByteArray& data)
{
    // The header needs at least one byte after it, for the descriptor terminator.
    if (data.size() < kHeaderSize + 1)
        fail(data.isEmpty() ? QStringLiteral("файл пуст")
                            : QStringLiteral("в файле %1 байт, меньше заголовка таблицы dBASE")
                                  .arg(data.size()));
    version_ = quint8(data[0]);
    if (!isDbase3Compatible(version_))
        fail(QStringLiteral("это не таблица dBASE III (байт версии 0x%1)")
                 .arg(version_, 2, 16, QLatin1Char('0')));
    updateYear_ = quint8(data[1]);
    updateMonth_ = quint8(data[2]);
    updateDay_ = quint8(data[3]);
    declaredCount_ = readU32(data, 4);
    headerLength_ = readU16(data, 8);
    recordLength_ = readU16(data, 10);
    indexFlag_ = quint8(data[28]);
    // The declared header length must fit in the data, since all descriptor reads are bounded by
    // it.
    if (headerLength_ > data.size())
        fail(QStringLiteral("заголовок длиной %1 байт длиннее файла (%2 байт)")
                 .arg(headerLength_)
                 .arg(data.size()));

    // Descriptors follow the header until a 0x0D, all inside the declared header length.
    int pos = kHeaderSize;
    int sum = 0;
    for (;;) {
        if (pos >= headerLength_)
            fail(QStringLiteral("описания полей не заканчиваются в заголовке"));
        if (data[pos] == kDescriptorEnd)
            break;
        if (pos + kDescriptorSize > headerLength_)
            fail(QStringLiteral("описание поля %1 выходит за заголовок длиной %2 байт")
                     .arg(fields_.size() + 1)
                     .arg(headerLength_));
        // A descriptor holds the name in its first 11 bytes, the type at 11, length at 16 and
        // decimals at 17; the offsets come from summing lengths, not from the file.
        const QByteArray rawName = data.mid(pos, 11);
        const qsizetype nul = rawName.indexOf('\0');
        DbfField f;
        f.name = QString::fromLatin1(nul < 0 ? rawName : rawName.left(nul)).trimmed();
        f.type = data[pos + 11];
        f.length = quint8(data[pos + 16]);
        f.decimals = quint8(data[pos + 17]);
        if (f.name.isEmpty())
            fail(QStringLiteral("у поля %1 нет имени").arg(fields_.size() + 1));
        offsets_.append(sum);
        fields_.append(f);
        sum += f.length;
        pos += kDescriptorSize;
    }
    if (fields_.isEmpty())
        fail(QStringLiteral("в таблице нет полей"));
    // A record is its flag byte plus the fields: fields of 10 and 5 need a record length of 16.
    if (sum + 1 != recordLength_)
        fail(QStringLiteral("длина записи %1 не совпадает с полями (%2 + 1)")
                 .arg(recordLength_)
                 .arg(sum));

    // Counts only whole records and never more than the header declares, so a partial tail and the
    // end marker are ignored: header 97, records of 16, a 150-byte file holds 3.
    const qint64 whole = (data.size() - headerLength_) / recordLength_;
    const qint64 count = std::min<qint64>(declaredCount_, whole);
    if (count > std::numeric_limits<int>::max())
        fail(QStringLiteral("слишком много записей"));
    recordCount_ = int(count);
    records_ = data.mid(headerLength_, qsizetype(count) * recordLength_);
    for (int r = 0; r < recordCount_; ++r) {
        // rows_ maps visible rows to records: records 0, 1 deleted and 2 give rows [0, 2], so row
        // 1 is record 2.
        if (records_[qsizetype(r) * recordLength_] != kDeleted)
            rows_.append(r);
    }
}

void DbfTable::fail(const QString& what) const
{
    // Always throws, so callers carry on after it as if it never returns.
    throw DbfError(path_, what);
}

QDate DbfTable::lastUpdate() const
{
    // The year byte counts from 1900; bytes that make no date give an invalid QDate.
    return QDate(1900 + updateYear_, updateMonth_, updateDay_);
}

int DbfTable::fieldIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < fields_.size(); ++i) {
        // The first field whose name matches, ignoring case and surrounding spaces; -1 when none
        // does.
        if (fields_[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DbfTable::recordOfRow(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_[row] : -1;
}

QByteArray DbfTable::fieldBytes(int record, int field) const
{
    // The +1 skips the record's flag byte.
    const qsizetype at = qsizetype(record) * recordLength_ + 1 + offsets_[field];
    return records_.mid(at, fields_[field].length);
}

QVariant DbfTable::value(int row, int field) const
{
    const int record = recordOfRow(row);
    // A row or field out of range gives an invalid QVariant, which the typed getters turn into
    // their default.
    if (record < 0 || field < 0 || field >= fields_.size())
        return {};
    return decodeField(fields_[field], fieldBytes(record, field));
}

QVariant DbfTable::value(int row, const QString& fieldName) const
{
    return value(row, fieldIndex(fieldName));
}

QString DbfTable::stringValue(int row, int field) const
{
    const QVariant v = value(row, field);
    // Dates come back as the yyyyMMdd text they are stored as.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"yyyyMMdd");
    return v.toString();
}

int DbfTable::intValue(int row, int field, int def) const
{
    const QVariant v = value(row, field);
    if (v.isNull())
        return def;
    // A logical field reads as 1 or 0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return def;
    // Rounds half away from zero, so 2.5 gives 3; a value outside the int range gives def.
    const double rounded = std::round(d);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return def;
    return int(rounded);
}

int DbfTable::intValue(int row, const QString& fieldName, int def) const
{
    return intValue(row, fieldIndex(fieldName), def);
}

double DbfTable::doubleValue(int row, int field, double def) const
{
    const QVariant v = value(row, field);
    if (v.isNull())
        return def;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : def;
}

double DbfTable::doubleValue(int row, const QString& fieldName, double def) const
{
    return doubleValue(row, fieldIndex(fieldName), def);
}

bool DbfTable::boolValue(int row, int field, bool def) const
{
    const QVariant v = value(row, field);
    // Only a logical field gives a value; every other type gives def.
    return v.typeId() == QMetaType::Bool ? v.toBool() : def;
}

bool DbfTable::boolValue(int row, const QString& fieldName, bool def) const
{
    return boolValue(row, fieldIndex(fieldName), def);
}

int DbfTable::locate(const QString& fieldName, const QVariant& value) const
{
    const int field = fieldIndex(fieldName);
    if (field < 0)
        return -1;
    const char type = fields_[field].type;
    const bool blank = !value.isValid() || value.isNull();
    double number = 0;
    // The search value is turned into a number once; if it is none, no row can match and the
    // search ends.
    if (!blank && isNumericType(type)) {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            return -1;
    }
    const QString text = blank ? QString() : value.toString().trimmed();
    for (int row = 0; row < rows_.size(); ++row) {
        const QVariant cur = this->value(row, field);
        bool match = false;
        if (isNumericType(type) || type == 'L' || type == 'D') {
            // A blank search value matches only empty fields, and an empty field matches only a
            // blank search value.
            if (blank || cur.isNull())
                match = blank && cur.isNull();
            else if (isNumericType(type))
                match = cur.toDouble() == number;
            else if (type == 'L')
                match = cur.toBool() == value.toBool();
            else
                match = cur.toDate() == value.toDate();
        } else {
            // Text and any other type compare as trimmed text, ignoring case.
            match = cur.toString().trimmed().compare(text, Qt::CaseInsensitive) == 0;
        }
        if (match)
            return row;
    }
    return -1;
}

// ---- writing --------------------------------------------------------------------------

QByteArray DbfTable::formatValue(int field, const QVariant& value) const
{
    const DbfField& f = fields_[field];
    const QByteArray blanks(f.length, ' ');
    if (isBlankVariant(value))
        return blanks;

    switch (f.type) {
    case 'N':
    case 'F': {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(QStringLiteral("«%1» не число для поля %2").arg(value.toString(), f.name));
        QString text;
        // An integer value with no decimals is written from its 64-bit digits rather than through
        // a double, so large integers keep every digit.
        if (f.decimals == 0 && isIntegralVariant(value))
            text = QString::number(value.toLongLong());
        else
            text = QString::number(d, 'f', f.decimals);
        // -0.001 with 2 decimals formats as "-0.00"; the sign is dropped to give "0.00".
        if (text.startsWith(u'-') && QStringView(text).mid(1).toDouble() == 0)
            text.remove(0, 1); // no "-0.00"
        // A value too wide fails instead of being cut: 123456 does not fit N(5,0).
        if (text.size() > f.length)
            fail(QStringLiteral("%1 не помещается в поле %2 (%3 знаков, %4 после запятой)")
                     .arg(text, f.name)
                     .arg(f.length)
                     .arg(f.decimals));
        // 3.14159 in N(6,2) becomes "  3.14".
        return text.rightJustified(f.length, u' ').toLatin1();
    }
    case 'L': {
        bool b = false;
        // Numbers count as true when not zero.
        if (value.typeId() == QMetaType::Bool || isIntegralVariant(value)) {
            b = value.toBool();
        } else {
            const QString s = value.toString().trimmed();
            // Text is judged by its first character, the same letters decodeLogical reads.
            if (s.isEmpty() || !QStringLiteral("TtYyFfNn").contains(s[0]))
                fail(QStringLiteral("«%1» не логическое значение для поля %2").arg(s, f.name));
            b = QStringLiteral("TtYy").contains(s[0]);
        }
        QByteArray out = blanks;
        out[0] = b ? 'T' : 'F';
        return out;
    }
    case 'D': {
        QDate date = value.toDate();
        // A string in yyyyMMdd form is taken when toDate cannot read it.
        if (!date.isValid() && value.typeId() == QMetaType::QString)
            date = QDate::fromString(value.toString().trimmed(), u"yyyyMMdd");
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            fail(QStringLiteral("«%1» не дата для поля %2").arg(value.toString(), f.name));
        QByteArray out = date.toString(u"yyyyMMdd").toLatin1();
        // The date is cut or padded to the field's length.
        return out.leftJustified(f.length, ' ', true);
    }
    default: {
        QString text = value.toString();
        // Trailing spaces are dropped before the length check, since padding adds them back.
        while (text.endsWith(u' '))
            text.chop(1);
        const std::optional<QByteArray> bytes = encodeText(text);
        if (!bytes)
            fail(QStringLiteral("«%1» не записывается в кодировке 1251 (поле %2)")
                     .arg(text, f.name));
        // The limit counts encoded bytes, one per character in this code page.
        if (bytes->size() > f.length)
            fail(QStringLiteral("«%1» не помещается в поле %2 (%3 знаков)")
                     .arg(text, f.name)
                     .arg(f.length));
        return bytes->leftJustified(f.length, ' ');
    }
    }
}

// The header on disk must still have the layout read at opening, with at least
// `needRecords` whole records, before anything is written to it.
QByteArray DbfTable::checkFileLayout(QFile& file, qint64 needRecords) const
{
    file.seek(0);
    const QByteArray head = file.read(kHeaderSize);
    if (head.size() != kHeaderSize || quint8(head[0]) != version_ ||
        readU16(head, 8) != headerLength_ || readU16(head, 10) != recordLength_)
        fail(QStringLiteral("файл таблицы изменён на диске после открытия"));
    // The file must still hold every record up to the one about to be written.
    if (file.size() < headerLength_ + needRecords * recordLength_)
        fail(QStringLiteral("файл таблицы короче её записей"));
    return head;
}

void DbfTable::setValue(int row, int field, const QVariant& value)
{
    const int record = recordOfRow(row);
    if (record < 0)
        fail(QStringLiteral("нет строки %1 (строк %2)").arg(row).arg(rows_.size()));
    if (field < 0 || field >= fields_.size())
        fail(QStringLiteral("нет поля %1").arg(field));
    const QByteArray bytes = formatValue(field, value);

    QFile file(path_);
    // The file is opened again for each change and closed after it.
    if (QString why; !OpenRegularFile(file, QIODevice::ReadWrite, &why))
        fail(QStringLiteral("файл не открывается для записи: ") + why);
    // The layout is checked before any byte is written.
    checkFileLayout(file, qint64(record) + 1);
    const qint64 inRecord = 1 + offsets_[field];
    const qint64 at = headerLength_ + qint64(record) * recordLength_ + inRecord;
    if (!file.seek(at) || file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("файл не записывается: ") + file.errorString());
    file.close();
    // Memory is changed only after the file write and flush succeeded, so a failure leaves both
    // unchanged.
    records_.replace(qsizetype(record) * recordLength_ + inRecord, bytes.size(), bytes);
}

void DbfTable::setValue(int row, const QString& fieldName, const QVariant& value)
{
    const int field = fieldIndex(fieldName);
    if (field < 0)
        fail(QStringLiteral("нет поля %1").arg(fieldName));
    setValue(row, field, value);
}

void DbfTable::deleteRow(int row)
{
    const int record = recordOfRow(row);
    if (record < 0)
        fail(QStringLiteral("нет строки %1 (строк %2)").arg(row).arg(rows_.size()));
    QFile file(path_);
    if (QString why; !OpenRegularFile(file, QIODevice::ReadWrite, &why))
        fail(QStringLiteral("файл не открывается для записи: ") + why);
    checkFileLayout(file, qint64(record) + 1);
    const qint64 at = headerLength_ + qint64(record) * recordLength_;
    if (!file.seek(at) || file.write("*", 1) != 1 || !file.flush())
        fail(QStringLiteral("файл не записывается: ") + file.errorString());
    file.close();
    records_[qsizetype(record) * recordLength_] = '*';
    // Later rows move down by one: rows [0, 2, 5] with row 1 deleted become [0, 5].
    rows_.removeAt(row);
}

int DbfTable::append(const QVariantList& values)
{
    if (values.size() > fields_.size())
        fail(QStringLiteral("%1 значений для %2 полей").arg(values.size()).arg(fields_.size()));
    if (isTruncated())
        fail(QStringLiteral("файл обрезан (%1 из %2 записей); запись не добавлена")
                 .arg(recordCount_)
                 .arg(declaredCount_));
    // The record count must stay within int, since rows are ints.
    if (declaredCount_ >= std::numeric_limits<int>::max())
        fail(QStringLiteral("слишком много записей"));
    // A new record starts with the live flag; values not given are written as blanks.
    QByteArray record(1, ' ');
    // Every value is formatted before the file is opened, so a bad value fails without touching
    // it.
    for (int i = 0; i < fields_.size(); ++i)
        record += formatValue(i, i < values.size() ? values[i] : QVariant());

    QFile file(path_);
    if (QString why; !OpenRegularFile(file, QIODevice::ReadWrite, &why))
        fail(QStringLiteral("файл не открывается для записи: ") + why);
    const QByteArray head = checkFileLayout(file, declaredCount_);
    // The count on disk must still equal the one known here, so an append by another writer since
    // opening is caught.
    if (readU32(head, 4) != declaredCount_)
        fail(QStringLiteral("файл таблицы изменён на диске после открытия"));

    // The record and end marker first, then the count: a failure between leaves the
    // header naming only the records that were there before.
    const qint64 at = headerLength_ + declaredCount_ * recordLength_;
    const QByteArray tail = record + QByteArray(1, kEndOfFile);
    if (!file.seek(at) || file.write(tail) != tail.size() || !file.flush())
        fail(QStringLiteral("файл не записывается: ") + file.errorString());

    const QDate today = QDate::currentDate();
    // The 7 bytes cover header bytes 1..7: the date of the update, then the new record count.
    QByteArray stamp(7, '\0');
    // The year byte is clamped to 0..255 years after 1900.
    stamp[0] = char(std::clamp(today.year() - 1900, 0, 255));
    stamp[1] = char(today.month());
    stamp[2] = char(today.day());
    writeU32(stamp, 3, quint32(declaredCount_ + 1));
    if (!file.seek(1) || file.write(stamp) != stamp.size() || !file.flush())
        fail(QStringLiteral("заголовок не записывается: ") + file.errorString());
    file.close();

    updateYear_ = quint8(stamp[0]);
    updateMonth_ = quint8(stamp[1]);
    updateDay_ = quint8(stamp[2]);
    records_ += record;
    // The new record's number is the old record count; its row is the last one, which is returned.
    rows_.append(recordCount_);
    ++recordCount_;
    ++declaredCount_;
    return int(rows_.size()) - 1;
}

// ---- creating -------------------------------------------------------------------------

QString DbfTable::Create(const QString& path, const QList<DbfField>& fields)
{
    if (fields.isEmpty())
        throw DbfError(path, QStringLiteral("a table needs at least one field"));
    QList<DbfField> stored;
    int recordLength = 1;
    for (const DbfField& given : fields) {
        const QString problem = validateField(given);
        if (!problem.isEmpty())
            throw DbfError(path, problem);
        for (const DbfField& earlier : stored) {
            // Names must differ even when case is ignored, as fieldIndex ignores it.
            if (earlier.name.compare(given.name, Qt::CaseInsensitive) == 0)
                throw DbfError(path, QStringLiteral("field %1 appears twice").arg(given.name));
        }
        DbfField f = given;
        // Logical and date fields get their fixed lengths of 1 and 8 whatever was asked.
        if (f.type == 'L' || f.type == 'D') {
            f.length = f.type == 'L' ? 1 : 8;
            f.decimals = 0;
        } else if (f.type == 'C') {
            f.decimals = 0;
        }
        recordLength += f.length;
        stored.append(f);
    }
    // Header, one descriptor per field and the terminator byte: 3 fields give 32 + 96 + 1 = 129.
    const qint64 headerLength = kHeaderSize + qint64(stored.size()) * kDescriptorSize + 1;
    if (headerLength > 0xFFFF || recordLength > 0xFFFF)
        throw DbfError(path, QStringLiteral("too many fields for a dBASE table"));

    // Starting from zeros leaves the record count at 0 and pads names with NUL bytes.
    QByteArray data(int(headerLength), '\0');
    const QDate today = QDate::currentDate();
    data[0] = 0x03;
    data[1] = char(std::clamp(today.year() - 1900, 0, 255));
    data[2] = char(today.month());
    data[3] = char(today.day());
    writeU16(data, 8, quint16(headerLength));
    writeU16(data, 10, quint16(recordLength));
    int displacement = 1;
    for (int i = 0; i < stored.size(); ++i) {
        const DbfField& f = stored[i];
        const int at = kHeaderSize + i * kDescriptorSize;
        const QByteArray name = f.name.toLatin1();
        data.replace(at, name.size(), name);
        data[at + 11] = f.type;
        // Each field's offset in the record, counted from 1 past the flag byte.
        writeU32(data, at + 12, quint32(displacement));
        data[at + 16] = char(f.length);
        data[at + 17] = char(f.decimals);
        displacement += f.length;
    }
    data[int(headerLength) - 1] = kDescriptorEnd;

    const QFileInfo info(path);
    QString target = FindFileCaseInsensitive(info.path(), info.fileName());
    // A file whose name differs only in case is replaced rather than joined by a second one.
    if (target.isEmpty())
        target = path;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw DbfError(target, QStringLiteral("файл не записывается: ") + file.errorString());
    return target;
}

} // namespace platform
