/*
 * Reads the two plant description tables into a PlantModel and writes edited fields back to them.
 * LoadSilages turns each SILAGES row into a TSilageDeclare through DeclareOfRow and passes it to
 * an ObjectMaker. LoadTSBs then finds each LAVALIER row's suspension record through an object the
 * model already holds, so it follows LoadSilages. Every save goes through EditTableSafely, which
 * edits a temporary copy in the table's directory and renames it over the table, so an edit that
 * is refused or throws leaves the table as it was. Both loaders throw platform::DbfError for a
 * truncated table or a missing field, and PlantTableErrorText turns that error into the start-up
 * message.
 */
#include "workstation/model/PlantTables.h"

#include "platform/DbfTable.h"
#include "platform/RegularFile.h"
#include "utils/ApplicationTitle.h"
#include "utils/DbfIndex.h"
#include "utils/UserMessage.h"
#include "workstation/model/PlantObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace ws {

namespace {

const QString kAmbientNumber = QStringLiteral("Д-ОС");
const QString kAmbientGroup = QStringLiteral("Датчик ТОС");

// Clamps rather than wraps: 40000 becomes 32767 and -40000 becomes -32768, so an oversized DBF
// number cannot turn into a value of the wrong sign.
int16_t ToInt16(int v)
{
    return int16_t(std::clamp<int>(v, std::numeric_limits<int16_t>::min(),
                                   std::numeric_limits<int16_t>::max()));
}

// The table numbers its fields from 1 while j counts from 0, so SensorField(0) is "SENSOR1";
// CorrectionField below does the same for "MT".
QString SensorField(int j)
{
    return QStringLiteral("SENSOR%1").arg(j + 1);
}

QString CorrectionField(int j)
{
    return QStringLiteral("MT%1").arg(j + 1);
}

// Stops at the first missing name, so the error names only that field.
void RequireFields(const platform::DbfTable& table, const QStringList& names)
{
    for (const QString& name : names) {
        if (table.fieldIndex(name) < 0)
            throw platform::DbfError(table.path(), QStringLiteral("нет поля ") + name);
    }
}

// A plant table cut short inside its records would leave objects or suspensions out of
// the watch without a word: it is refused as a table that cannot be read.
void RequireWholeTable(const platform::DbfTable& table)
{
    if (table.isTruncated())
        throw platform::DbfError(table.path(),
                                 QStringLiteral("файл обрезан: в нём %1 из %2 записей")
                                     .arg(table.recordCount())
                                     .arg(table.declaredRecordCount()));
}

// Lists every field LoadTSBs requires: the three key fields plus a SENSORn/MTn pair for each
// possible sensor. LEVEL_OFFS is left out because it is optional.
QStringList TSBFieldNames()
{
    QStringList names{QStringLiteral("ID"), QStringLiteral("NO"), QStringLiteral("LEVELCOUNT")};
    for (int j = 0; j < kMaxSensorsPerTSB; ++j)
        names << SensorField(j) << CorrectionField(j);
    return names;
}

TSilageDeclare DeclareOfRow(const platform::DbfTable& t, int row, const WorkstationSettings& s)
{
    TSilageDeclare d;
    // -1 is passed as the fallback for ID, so a row without a usable ID falls below 0 and
    // LoadSilages skips it.
    d.ID = t.intValue(row, QStringLiteral("ID"), -1);
    d.NO = t.stringValue(row, t.fieldIndex(QStringLiteral("NO")));
    d.CNTNR_ID = t.intValue(row, QStringLiteral("CNTNR_ID"));
    d.GROUP = t.stringValue(row, t.fieldIndex(QStringLiteral("GROUP")));
    d.CULTURE = t.stringValue(row, t.fieldIndex(QStringLiteral("CULTURE")));
    d.CLASS = t.stringValue(row, t.fieldIndex(QStringLiteral("CLASS")));
    d.LABEL = t.stringValue(row, t.fieldIndex(QStringLiteral("LABEL")));
    d.BUILD = ToInt16(t.intValue(row, QStringLiteral("BUILD")));
    d.FORM = ToInt16(t.intValue(row, QStringLiteral("FORM")));
    d.CAPACITY = float(t.doubleValue(row, QStringLiteral("CAPACITY")));
    d.TSBCOUNT = ToInt16(t.intValue(row, QStringLiteral("TSBCOUNT")));
    d.LEVELCOUNT = ToInt16(t.intValue(row, QStringLiteral("LEVELCOUNT")));
    d.TMIN = ToInt16(t.intValue(row, QStringLiteral("TMIN")));
    d.TMAX = ToInt16(t.intValue(row, QStringLiteral("TMAX")));
    d.TDEC = t.doubleValue(row, QStringLiteral("TDEC"));
    d.TINC = t.doubleValue(row, QStringLiteral("TINC"));
    d.FRAME = ToInt16(t.intValue(row, QStringLiteral("FRAME")));
    d.XC = ToInt16(t.intValue(row, QStringLiteral("XC")));
    d.YC = ToInt16(t.intValue(row, QStringLiteral("YC")));
    d.SIZEL = ToInt16(t.intValue(row, QStringLiteral("SIZEL")));
    d.SIZEW = ToInt16(t.intValue(row, QStringLiteral("SIZEW")));
    // An object shown on every frame (FRAME -1) is drawn at scale 1.
    d.MapScale = d.FRAME >= 0 ? s.MapScaleOfFrame(d.FRAME) : 1.0;
    // A BUILD of 0 or less gets tag layout 0 without asking the settings; only builds from 1 up
    // are looked up.
    d.TagLayout = uint8_t(d.BUILD >= 1 ? s.TagLayoutOfBuild(d.BUILD) : 0);
    return d;
}

void ReportMissingRow(const QString& text)
{
    utils::MsgDlgCaption(utils::ApplicationTitle(), text, utils::mtError, utils::mbOK);
}

// Edits a table on a copy beside it and puts the copy in place with one rename. `edit`
// gets the copy; when it returns false, or throws, the table stays as it was.
bool EditTableSafely(const QString& path, const std::function<bool(platform::DbfTable&)>& edit)
{
    // Opening the table first gives the path it is really at; the copy is made beside that path
    // and the rename targets it.
    const QString target = platform::DbfTable::Open(path).path();
    const QFileInfo info(target);
    // The copy sits in the same directory, so the rename stays on one filesystem. QTemporaryFile
    // fills in the XXXXXX itself and deletes the file when it goes out of scope unless auto-remove
    // is turned off, so every early return or throw below discards the copy.
    QTemporaryFile copy(info.dir().filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    QFile original(target);
    if (!copy.open() || !platform::OpenRegularFile(original, QIODevice::ReadOnly))
        throw platform::DbfError(target, QStringLiteral("не удалось подготовить копию таблицы"));
    // The whole table is read into memory and written to the copy byte for byte; a short write or
    // failed flush aborts before any edit.
    const QByteArray bytes = original.readAll();
    original.close();
    if (copy.write(bytes) != bytes.size() || !copy.flush())
        throw platform::DbfError(target, QStringLiteral("не удалось записать копию таблицы"));
    copy.close();

    // The edit works on the copy only; until the rename, the real table is untouched.
    platform::DbfTable table = platform::DbfTable::Open(copy.fileName());
    if (!edit(table))
        return false;

    // The header's production-index flag stays as found: the index file beside the table
    // is kept as it is, and the start-up check settles the flag against it.
    QFile::setPermissions(copy.fileName(), QFile::permissions(target));

    // The error_code overload of rename reports a failure here, so it can be rethrown as a
    // DbfError naming the table instead of a std::filesystem_error.
    std::error_code error;
    std::filesystem::rename(copy.fileName().toStdString(), target.toStdString(), error);
    if (error)
        throw platform::DbfError(target, QString::fromStdString(error.message()));
    copy.setAutoRemove(false); // it is the table now
    return true;
}

// Edits one row, found by `keyField` = `key`; false when there is no such row.
bool EditRowSafely(const QString& path, const QString& keyField, const QVariant& key,
                   const std::function<void(platform::DbfTable&, int)>& edit)
{
    return EditTableSafely(path, [&](platform::DbfTable& table) {
        // Only the row that locate returns is edited; any other row with the same key is left
        // alone.
        const int row = table.locate(keyField, key);
        if (row < 0)
            return false;
        edit(table, row);
        return true;
    });
}

// Writes only the fields a dispatcher may change. ID, number, build, form, frame and geometry are
// never touched here. Capacity is stored as a whole number: a capacity of 1234.7 is written as
// 1234.
void WriteEditableFields(platform::DbfTable& t, int row, const PlantObject& o)
{
    t.setValue(row, QStringLiteral("GROUP"), o.Group());
    t.setValue(row, QStringLiteral("CULTURE"), o.Culture());
    t.setValue(row, QStringLiteral("CLASS"), o.GrainClass());
    t.setValue(row, QStringLiteral("LABEL"), o.LabelText());
    t.setValue(row, QStringLiteral("CAPACITY"), qint64(o.Capacity()));
    t.setValue(row, QStringLiteral("TMIN"), o.TMIN());
    t.setValue(row, QStringLiteral("TMAX"), o.TMAX());
    t.setValue(row, QStringLiteral("TDEC"), o.TDEC());
    t.setValue(row, QStringLiteral("TINC"), o.TINC());
}

} // namespace

// The model takes ownership through Adopt; the returned pointer belongs to the model.
PlantObject* MakePlainObject(PlantModel& model, const TSilageDeclare& declare)
{
    return model.Adopt(std::make_unique<PlantObject>(model, declare));
}

QList<PlantObject*> LoadSilages(PlantModel& model, const QString& silagesPath, QPoint mapScroll,
                                const ObjectMaker& make)
{
    const platform::DbfTable table = platform::DbfTable::Open(silagesPath);
    RequireWholeTable(table);
    RequireFields(table,
                  {"ID",    "NO",    "CNTNR_ID", "GROUP",    "CULTURE",  "CLASS",      "LABEL",
                   "BUILD", "FRAME", "FORM",     "CAPACITY", "TSBCOUNT", "LEVELCOUNT", "TMIN",
                   "TMAX",  "TDEC",  "TINC",     "XC",       "YC",       "SIZEL",      "SIZEW"});
    // An index on ID is made or checked so that IndexOrder can visit rows in ascending ID instead
    // of file order.
    utils::TableIndexes indexes;
    indexes.tableFile = table.path();
    utils::EnsureIndex(indexes, QStringLiteral("ID"), QStringLiteral("ID"), 0);

    QList<PlantObject*> made;
    for (int row : utils::IndexOrder(table, indexes)) {
        TSilageDeclare d = DeclareOfRow(table, row, model.Settings);
        // Slots outside the table and a slot taken by an earlier row are not ours to fill.
        if (d.ID < 0 || d.ID >= kSilageSlotCount || model.SilageSlots[d.ID])
            continue;
        // If several rows match, the last one accepted sets AmbientSlot.
        if (d.NO == kAmbientNumber || d.GROUP == kAmbientGroup)
            model.AmbientSlot = d.ID;
        // MaxBuildNo counts every accepted row, even one whose maker then returns null.
        model.MaxBuildNo = std::max<int>(model.MaxBuildNo, d.BUILD);
        // Centres move into the scrolled map's coordinates: XC 500 with a horizontal scroll of 120
        // becomes 380, clamped to int16.
        d.XC = ToInt16(d.XC - mapScroll.x());
        d.YC = ToInt16(d.YC - mapScroll.y());
        // A maker may decline a row by returning null; that row is then left out of the result.
        if (PlantObject* object = make(model, d))
            made << object;
    }
    return made;
}

void LoadTSBs(PlantModel& model, const QString& lavalierPath)
{
    const platform::DbfTable table = platform::DbfTable::Open(lavalierPath);
    RequireWholeTable(table);
    RequireFields(table, TSBFieldNames());
    // -1 when the table has no LEVEL_OFFS field; every record then gets offset 0.
    const int levelOffsetField = table.fieldIndex(QStringLiteral("LEVEL_OFFS"));
    model.TSBRowCount = table.rowCount();
    // Input numbers restart from 1 on each load, so calling this again renumbers them all.
    model.SensorInputCount = 0;

    std::vector<const TTSBRecord*> filled;
    for (int row = 0; row < table.rowCount(); ++row) {
        // ID packs the object slot and the suspension index: ID 1203 gives slot 12 and suspension
        // 3, the split used below and reversed in SaveTSB.
        const int id = table.intValue(row, QStringLiteral("ID"), -1);
        const int number = table.intValue(row, QStringLiteral("NO"), -1);
        // NO must be a valid index into TSBSlots.
        if (id < 0 || number < 0 || number >= kTSBSlotCount)
            continue;
        PlantObject* object = model.ObjectAt(id / 100);
        TTSBRecord* record = object ? object->GetTSB(id % 100) : nullptr;
        // The filled list keeps the first row for a record: a later row with the same ID is
        // skipped instead of overwriting it.
        if (!record || std::find(filled.begin(), filled.end(), record) != filled.end())
            continue;
        filled.push_back(record);
        model.MaxTSBNo = std::max(model.MaxTSBNo, number);

        model.TSBSlots[number] = record;
        record->Slot = uint32_t(id / 100);
        record->Index = uint32_t(id % 100);
        record->Number = number;
        // LEVELCOUNT is clamped to 0..kMaxSensorsPerTSB, so the sensor loop below never goes past
        // the record's arrays.
        record->Count = uint16_t(
            std::clamp(table.intValue(row, QStringLiteral("LEVELCOUNT")), 0, kMaxSensorsPerTSB));
        record->LevelOffset =
            levelOffsetField < 0
                ? 0
                : uint16_t(std::clamp(table.intValue(row, levelOffsetField), 0, 0xFFFF));
        for (int j = 0; j < kMaxSensorsPerTSB; ++j) {
            // Inputs run on across suspensions in table order: if the first has 5 sensors it takes
            // inputs 1 to 5, and the next starts at 6.
            if (j < record->Count) {
                // The raw buffer has a word for inputs up to 9 999 only.
                if (model.SensorInputCount < kMaxSensorInput)
                    record->Input[j] = int16_t(++model.SensorInputCount);
                else
                    record->Input[j] = -1;
                record->Enabled[j] = table.boolValue(row, SensorField(j)) ? 1 : 0;
                record->MT[j] = table.doubleValue(row, CorrectionField(j));
            } else {
                record->Input[j] = -1;
                record->Enabled[j] = 0;
            }
        }
    }
}

QList<PlantObject*> MapStackingOrder(const PlantModel& model)
{
    QList<PlantObject*> order;
    // Two passes over the slots: the first, with ownForm false, takes Building-form objects and
    // the second takes the rest. Each pass walks SilageSlots in slot order, so each object appears
    // once.
    for (bool ownForm : {false, true}) {
        for (PlantObject* object : model.SilageSlots) {
            if (object && (object->Form() != ObjectForm::Building) == ownForm)
                order << object;
        }
    }
    return order;
}

bool SaveSilage(const PlantObject& o, const QString& silagesPath)
{
    // The object's slot is its key in the ID column.
    const bool written =
        EditRowSafely(silagesPath, QStringLiteral("ID"), o.Slot(),
                      [&o](platform::DbfTable& t, int row) { WriteEditableFields(t, row, o); });
    if (!written)
        ReportMissingRow(QStringLiteral("Ошибка записи в файл описания силосов.\n"
                                        "В файле не найдено описание силоса."));
    return written;
}

bool SaveSilages(const QList<const PlantObject*>& objects, const QString& silagesPath)
{
    // One missing row makes the lambda return false, so changes already made on the copy are
    // dropped with it and the table stays unchanged.
    return EditTableSafely(silagesPath, [&objects](platform::DbfTable& t) {
        for (const PlantObject* o : objects) {
            const int row = t.locate(QStringLiteral("ID"), o->Slot());
            if (row < 0)
                return false;
            WriteEditableFields(t, row, *o);
        }
        return true;
    });
}

// tinc comes before tdec in the parameter list.
int SaveBuildSetpoints(int build, int tmin, int tmax, double tinc, double tdec,
                       const QString& silagesPath)
{
    int rows = 0;
    // The lambda always returns true, so the table is rewritten even when no row has that build;
    // the count is then 0.
    EditTableSafely(silagesPath, [&](platform::DbfTable& t) {
        const int buildField = t.fieldIndex(QStringLiteral("BUILD"));
        for (int row = 0; row < t.rowCount(); ++row) {
            if (t.intValue(row, buildField, -1) != build)
                continue;
            t.setValue(row, QStringLiteral("TMIN"), tmin);
            t.setValue(row, QStringLiteral("TMAX"), tmax);
            t.setValue(row, QStringLiteral("TDEC"), tdec);
            t.setValue(row, QStringLiteral("TINC"), tinc);
            ++rows;
        }
        return true;
    });
    return rows;
}

bool SaveTSB(const TTSBRecord& r, const QString& lavalierPath)
{
    // Rebuilds the ID that LoadTSBs split up: slot 12 and index 3 give 1203.
    const int id = int(r.Slot) * 100 + int(r.Index);
    const bool written =
        EditRowSafely(lavalierPath, QStringLiteral("ID"), id, [&r](platform::DbfTable& t, int row) {
            t.setValue(row, QStringLiteral("NO"), r.Number);
            for (int j = 0; j < kMaxSensorsPerTSB; ++j) {
                // Every SENSORn flag is written, but an MTn correction only for an enabled sensor;
                // a disabled sensor keeps the correction already stored. LEVELCOUNT and LEVEL_OFFS
                // are not written.
                t.setValue(row, SensorField(j), r.Enabled[j] != 0);
                if (r.Enabled[j])
                    t.setValue(row, CorrectionField(j), r.MT[j]);
            }
        });
    if (!written)
        ReportMissingRow(QStringLiteral("Ошибка записи в файл описания термоподвесок.\n"
                                        "В файле не найдено описание термоподвески."));
    return written;
}

utils::DbfFieldList SilagesTableFields()
{
    utils::DbfFieldList f;
    // Each field is given as name, DBF type, width and decimals: 'N' numeric, 'C' character. TDEC
    // and TINC, for example, take 6 characters with 2 decimals.
    utils::AddDBFField(f, "ID", 'N', 5, 0);
    utils::AddDBFField(f, "NO", 'C', 6, 0);
    utils::AddDBFField(f, "CNTNR_ID", 'N', 5, 0);
    utils::AddDBFField(f, "GROUP", 'C', 12, 0);
    utils::AddDBFField(f, "CULTURE", 'C', 15, 0);
    utils::AddDBFField(f, "CLASS", 'C', 2, 0);
    utils::AddDBFField(f, "LABEL", 'C', 20, 0);
    utils::AddDBFField(f, "BUILD", 'N', 3, 0);
    utils::AddDBFField(f, "FRAME", 'N', 3, 0);
    utils::AddDBFField(f, "FORM", 'N', 2, 0);
    utils::AddDBFField(f, "CAPACITY", 'N', 8, 0);
    utils::AddDBFField(f, "TSBCOUNT", 'N', 3, 0);
    utils::AddDBFField(f, "LEVELCOUNT", 'N', 3, 0);
    utils::AddDBFField(f, "TMIN", 'N', 4, 0);
    utils::AddDBFField(f, "TMAX", 'N', 4, 0);
    utils::AddDBFField(f, "TDEC", 'N', 6, 2);
    utils::AddDBFField(f, "TINC", 'N', 6, 2);
    utils::AddDBFField(f, "XC", 'N', 5, 0);
    utils::AddDBFField(f, "YC", 'N', 5, 0);
    utils::AddDBFField(f, "SIZEL", 'N', 4, 0);
    utils::AddDBFField(f, "SIZEW", 'N', 4, 0);
    return f;
}

// Without the level offset the table lacks LEVEL_OFFS, which LoadTSBs accepts and reads as offset
// 0.
utils::DbfFieldList LavalierTableFields(bool withLevelOffset)
{
    utils::DbfFieldList f;
    utils::AddDBFField(f, "ID", 'N', 6, 0);
    utils::AddDBFField(f, "NO", 'N', 5, 0);
    utils::AddDBFField(f, "LEVELCOUNT", 'N', 3, 0);
    if (withLevelOffset)
        utils::AddDBFField(f, "LEVEL_OFFS", 'N', 5, 0);
    for (int j = 1; j <= kMaxSensorsPerTSB; ++j)
        utils::AddDBFField(f, QStringLiteral("SENSOR%1").arg(j), 'L', 1, 0);
    for (int j = 1; j <= kMaxSensorsPerTSB; ++j)
        utils::AddDBFField(f, QStringLiteral("MT%1").arg(j), 'N', 6, 2);
    return f;
}

QString PlantTableErrorText(const platform::DbfError& error)
{
    // Only the file name is compared, without case, so the table is recognised in any directory.
    const QString name = QFileInfo(error.fileName()).fileName();
    const auto is = [&name](const char* table) {
        return name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
    };
    const QString what = is("SILAGES.DBF") ? QStringLiteral("файл описания силосов")
                         : is("LAVALIER.DBF") ? QStringLiteral("файл описания термоподвесок")
                                              : QStringLiteral("файл");
    return QStringLiteral("Не удаётся прочитать %1\n%2:\n%3.\nРабота программы будет завершена.")
        .arg(what, QDir::toNativeSeparators(error.fileName()), error.reason());
}

} // namespace ws
