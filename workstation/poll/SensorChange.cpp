/*
 * Applies an administrator's on/off and correction change to the first sensor of a suspension
 * record. The correction is validated only when enabling. The record is changed and saved, and
 * only after a successful save do the bus input's shift and limits follow the correction. A failed
 * or throwing save restores both changed fields and leaves the bus untouched.
 */
#include "workstation/poll/SensorChange.h"

#include "components/scada/DataBus.h"
#include "platform/DbfTable.h"
#include "workstation/model/PlantTables.h"
#include "workstation/model/SetpointRules.h"
#include "workstation/poll/PlantBuses.h"

namespace ws {

namespace {

void SetInputCorrection(scada::TDataBus* bus, int input, double mt)
{
    // A null bus, or an input index outside the bus's analog inputs, leaves the bus unchanged.
    if (!bus || input < 0 || input >= bus->GetAnalogInpsCount())
        return;
    if (scada::TAnalogParameter* p = bus->GetAnalogInput(input)) {
        p->Shift = mt;
        const SensorLimits limits = SensorInputLimits(mt);
        p->LowLimit = limits.Low;
        p->HighLimit = limits.High;
    }
}

} // namespace

QString ApplySensorChange(TTSBRecord& record, bool enabled, double mt, scada::TDataBus* bus,
                          const QString& lavalierPath)
{
    if (enabled) {
        if (QString problem = CheckSensorCorrection(mt); !problem.isEmpty())
            return problem;
    }
    // Kept so the record can be put back when the save fails or throws.
    const uint8_t oldEnabled = record.Enabled[0];
    const double oldMT = record.MT[0];
    record.Enabled[0] = enabled ? 1 : 0;
    if (enabled)
        record.MT[0] = mt;
    QString error;
    try {
        if (!SaveTSB(record, lavalierPath))
            error = QStringLiteral("Свойства датчика не сохранены.");
    } catch (const platform::DbfError& e) {
        error = QStringLiteral("Ошибка записи в файл описания термоподвесок.\n") + e.message();
    }
    if (!error.isEmpty()) {
        record.Enabled[0] = oldEnabled;
        record.MT[0] = oldMT;
        return error;
    }
    if (enabled)
        SetInputCorrection(bus, record.Input[0], mt);
    return {};
}

} // namespace ws
