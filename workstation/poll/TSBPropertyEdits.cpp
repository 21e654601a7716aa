/*
 * Applies suspension and sensor property changes to LAVALIER.DBF first, and to the plant model and
 * buses only after every row is saved. Each edit resolves its TSBRef through FindTSB, validates,
 * and builds updated copies of the records it touches. It then passes (old, new) pairs to SaveAll,
 * which rewrites the rows already saved when a later one fails. A number swap touches two records:
 * the other suspension's row is written first, then this one's. Dialogs report range errors,
 * vanished suspensions, write errors and a finished swap.
 */
#include "workstation/poll/TSBPropertyEdits.h"

#include "platform/DbfTable.h"
#include "utils/Numeric.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"
#include "workstation/poll/PlantBuses.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace ws {

namespace {

QString WriteFailedText(const QString& why)
{
    return QStringLiteral("Ошибка записи в файл описания термоподвесок.\n") + why;
}

// Writes the rows in order; when one fails, the rows written before it are written back
// as they were. True when all were written.
bool SaveAll(const std::vector<std::pair<TTSBRecord, TTSBRecord>>& rows, const QString& path,
             TSBEditDialogs& dialogs)
{
    // Counts the rows written; a false return or a throw stops the count at the failing row, so
    // only the rows before it are rolled back.
    size_t written = 0;
    std::optional<QString> error;
    try {
        for (; written < rows.size(); ++written) {
            if (!SaveTSB(rows[written].second, path))
                break; // the missing row has been reported
        }
    } catch (const platform::DbfError& e) {
        error = e.message();
    }
    // The loop ran to the end with no break and no throw.
    if (written == rows.size())
        return true;
    // The rollback writes each old record back; with a swap, a failure on the second row puts the
    // other suspension's number back.
    for (size_t i = 0; i < written; ++i) {
        try {
            SaveTSB(rows[i].first, path);
        } catch (const platform::DbfError&) {
            // The first error is the one to report.
        }
    }
    // A false SaveTSB leaves error empty, so no second dialog is shown here.
    if (error)
        dialogs.Error(WriteFailedText(*error));
    return false;
}

QString ObjectNumberOf(const PlantModel& model, const TTSBRecord& record)
{
    // Empty when the slot holds no object; used in the swap texts.
    const PlantObject* object = model.ObjectAt(int(record.Slot));
    return object ? object->Number() : QString();
}

} // namespace

TSBRef RefOf(const TTSBRecord& record)
{
    // Captures the slot and index, so a later FindTSB can tell whether the suspension still
    // exists.
    return {int(record.Slot), int(record.Index)};
}

TTSBRecord* FindTSB(const PlantModel& model, TSBRef ref)
{
    // A missing object gives nullptr; the index is left to GetTSB.
    const PlantObject* object = model.ObjectAt(ref.Slot);
    return object ? object->GetTSB(ref.Index) : nullptr;
}

QString SwapQuestionText(int number, const QString& objectNumber)
{
    return QStringLiteral("Подвеска с номером %1 установлена в объекте %2.\n"
                          "Обменять номера подвесок местами ?")
        .arg(number)
        .arg(objectNumber);
}

QString SwapDoneText(const QString& objectNumber, int oldNumber)
{
    return QStringLiteral("Номер подвески в силосе %1 изменён на %2.")
        .arg(objectNumber)
        .arg(oldNumber);
}

QString TSBGoneText()
{
    return QStringLiteral("Подвеска больше не входит в описание объекта.\n"
                          "Свойства подвески изменены не будут.");
}

QString NumberRangeText()
{
    return QStringLiteral("Номер подвески должен быть от 0 до %1.\n"
                          "Свойства подвески изменены не будут.")
        .arg(kMaxTSBNumber);
}

QString CorrectionRangeText()
{
    return QStringLiteral("Смещение температуры должно быть числом от -%1 до %1 °С.")
        .arg(kMaxSensorCorrection);
}

EditOutcome ApplyTSBProperties(PlantModel& model, PlantBuses* buses, TSBRef ref, int number,
                               bool onlineChanged, bool online, const QString& lavalierPath,
                               TSBEditDialogs& dialogs)
{
    TTSBRecord* record = FindTSB(model, ref);
    if (!record) {
        dialogs.Error(TSBGoneText());
        return EditOutcome::Failed;
    }
    const int old = record->Number;
    TTSBRecord updated = *record;
    TTSBRecord* other = nullptr;
    // An unchanged number skips the range check and the slot lookup.
    if (number != old) {
        if (number < 0 || number > kMaxTSBNumber) {
            dialogs.Error(NumberRangeText());
            return EditOutcome::Refused;
        }
        // TSBSlots maps a number to the record that holds it; the range check above keeps the
        // index inside it.
        TTSBRecord* holder = model.TSBSlots[size_t(number)];
        // If the dispatcher declines the swap, or the model no longer holds this record, the
        // number stays old and only the online change goes ahead.
        if (holder && holder != record) {
            // A swap puts the other suspension under this one's number, which must be
            // this one's own.
            if (dialogs.ConfirmSwap(SwapQuestionText(number, ObjectNumberOf(model, *holder))) &&
                model.HoldsRecord(record)) {
                other = holder;
                updated.Number = number;
            }
        } else {
            updated.Number = number;
        }
    }
    if (onlineChanged) {
        // Only the record's own sensors, capped at kMaxSensorsPerTSB, are switched.
        for (int j = 0; j < std::min<int>(updated.Count, kMaxSensorsPerTSB); ++j)
            updated.Enabled[size_t(j)] = online ? 1 : 0;
    }

    std::vector<std::pair<TTSBRecord, TTSBRecord>> rows;
    // Example: the record is numbered 5 and the new number 9 is held by another object's
    // suspension; the rows become (other 9→5), then (record 5→9).
    if (other) {
        TTSBRecord otherUpdated = *other;
        otherUpdated.Number = old;
        rows.emplace_back(*other, otherUpdated);
    }
    rows.emplace_back(*record, updated);
    if (!SaveAll(rows, lavalierPath, dialogs))
        return EditOutcome::Failed;

    // The table holds the change: the model and the buses follow.
    if (updated.Number != old) {
        // Clears the old slot when the model holds this record; with a swap, the next step fills
        // that slot with the other suspension.
        if (model.HoldsRecord(record))
            model.TSBSlots[size_t(old)] = nullptr;
        if (other) {
            model.TSBSlots[size_t(old)] = other;
            other->Number = old;
        }
        model.TSBSlots[size_t(updated.Number)] = record;
        record->Number = updated.Number;
        // MaxTSBNo only grows here; moving a suspension to a lower number leaves it unchanged.
        model.MaxTSBNo = std::max(model.MaxTSBNo, updated.Number);
    }
    record->Enabled = updated.Enabled;
    if (buses) {
        buses->FollowTSBNumber(*record);
        if (other)
            buses->FollowTSBNumber(*other);
        // Switching on reloads each sensor's stored correction into its bus input; switching off
        // leaves the inputs' corrections as they are.
        if (onlineChanged && online) {
            for (int j = 0; j < std::min<int>(record->Count, kMaxSensorsPerTSB); ++j)
                buses->SetSensorCorrection(record->Input[size_t(j)], record->MT[size_t(j)]);
        }
    }
    if (other)
        dialogs.Inform(SwapDoneText(ObjectNumberOf(model, *other), old));
    return EditOutcome::Applied;
}

EditOutcome ApplySensorProperties(PlantModel& model, PlantBuses* buses, TSBRef ref, int sensor,
                                  bool enabled, double correction, const QString& lavalierPath,
                                  TSBEditDialogs& dialogs)
{
    TTSBRecord* record = FindTSB(model, ref);
    // A sensor index beyond the record's sensors is reported as the suspension being gone.
    if (!record || sensor < 0 || sensor >= std::min<int>(record->Count, kMaxSensorsPerTSB)) {
        dialogs.Error(TSBGoneText());
        return EditOutcome::Failed;
    }
    // Checked before rounding, so 50.004 is refused even though it would round to 50.
    if (!std::isfinite(correction) || std::abs(correction) > kMaxSensorCorrection) {
        dialogs.Error(CorrectionRangeText());
        return EditOutcome::Refused;
    }
    // Rounded to the column's two decimals, so 1.236 becomes 1.24 in the table, the model and the
    // bus alike.
    const double mt = double(utils::RoundToDigits(kCorrectionDecimals, correction));
    TTSBRecord updated = *record;
    updated.Enabled[size_t(sensor)] = enabled ? 1 : 0;
    // Switching a sensor off keeps its stored correction.
    if (enabled)
        updated.MT[size_t(sensor)] = mt;
    if (!SaveAll({{*record, updated}}, lavalierPath, dialogs))
        return EditOutcome::Failed;

    record->Enabled[size_t(sensor)] = updated.Enabled[size_t(sensor)];
    record->MT[size_t(sensor)] = updated.MT[size_t(sensor)];
    // The bus correction is set only when the sensor is switched on.
    if (enabled && buses)
        buses->SetSensorCorrection(record->Input[size_t(sensor)], mt);
    return EditOutcome::Applied;
}

} // namespace ws
