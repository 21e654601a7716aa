/*
 * Defines the columns of a report base and fills the fixed columns of a row before it is stored.
 * DefineReportFields adds shift and crew, one double for each bus input whose name passes
 * NamesReportField, and, with a model, one culture string for each occupied silage slot.
 * FillFixedFields looks each fixed column up by name, so a column the table lacks is skipped.
 */
#include "workstation/poll/ReportFields.h"

#include "components/scada/DataBus.h"
#include "components/scada/TRBTable.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/WorkSession.h"

namespace ws {

QString CultureFieldName(int slot)
{
    // The slot is padded to three digits: 7 gives "C007", 42 gives "C042".
    return QStringLiteral("C%1").arg(slot, 3, 10, QLatin1Char('0'));
}

QString CultureFieldText(const PlantObject& o)
{
    const QString grainClass = o.GrainClass().left(2);
    // A culture of 7 characters is padded to 15 and followed by a one-character class, giving 16
    // characters within the 17-character field.
    return o.Culture().left(15).leftJustified(15, QLatin1Char(' ')) +
           (grainClass.isEmpty() ? QStringLiteral(" ") : grainClass);
}

bool NamesReportField(const QString& name)
{
    // An empty name, or one starting with a blank or a control character, gets no column.
    return !name.isEmpty() && name.at(0) > QLatin1Char(' ');
}

void DefineReportFields(scada::TRBTable& table, scada::TDataBus& bus, const PlantModel* model)
{
    scada::TRBFieldDefs& defs = table.RBFieldDefs();
    defs.AddField(kShiftFieldName, scada::rfShortInt);
    defs.AddField(kCrewFieldName, scada::rfShortInt);
    for (int i = 0; i < bus.GetAnalogInpsCount(); ++i) {
        const QString name = bus.GetAnalogInput(i)->Name;
        if (NamesReportField(name))
            defs.AddField(name, scada::rfDouble);
    }
    if (!model)
        return;
    // Without a model no culture columns are added.
    for (int k = 0; k < kSilageSlotCount; ++k) {
        if (model->SilageSlots[k])
            defs.AddField(CultureFieldName(k), scada::rfString, kCultureFieldLength);
    }
}

void FillFixedFields(scada::TRBTable& table, const TWorkSession* session, const PlantModel* model)
{
    const scada::TRBFieldDefs& defs = table.RBFieldDefs();
    const int shift = defs.GetFieldNo(kShiftFieldName);
    const int crew = defs.GetFieldNo(kCrewFieldName);
    if (shift >= 0)
        table.SetIntegerValue(shift, session ? session->Shift : 0);
    if (crew >= 0)
        table.SetIntegerValue(crew, session ? session->Crew : 0);
    if (!model)
        return;
    for (int k = 0; k < kSilageSlotCount; ++k) {
        const PlantObject* o = model->SilageSlots[size_t(k)];
        // Only occupied slots are looked up, and only those whose column the table has are filled.
        const int field = o ? defs.GetFieldNo(CultureFieldName(k)) : -1;
        if (field >= 0)
            table.SetStringValue(field, CultureFieldText(*o));
    }
}

} // namespace ws
