#pragma once
// The field list of a report base and the fixed fields of its rows, in one place. A base
// holds, in this order: ZMINA and BRIGADA (the shift and crew of the work session when the
// row was written), one rfDouble per named input of its bus (filled by the bus), and in
// the object-maxima base one "C%03d" per occupied object slot (the object's culture and
// class). A new fixed field is defined in DefineReportFields and filled in
// FillFixedFields; a base made before it is restructured at start only when
// CheckReportTable (ReportBases.h) finds a field missing, so that check must ask for it.

#include <QString>

namespace scada {
class TDataBus;
class TRBTable;
} // namespace scada

namespace ws {

class PlantModel;
class PlantObject;
struct TWorkSession;

inline const QString kShiftFieldName = QStringLiteral("ZMINA");
inline const QString kCrewFieldName = QStringLiteral("BRIGADA");
constexpr int kCultureFieldLength = 17;

// "C007": culture and class of the object in slot 7 (object-maxima base only).
QString CultureFieldName(int slot);
// What a culture field holds: the culture left-aligned and blank-padded to 15 characters
// (cut at 15), then the class (at most 2 characters; one blank when none).
QString CultureFieldText(const PlantObject& object);
// True when a bus input of this name has a field: the name's first character is above
// the blank.
bool NamesReportField(const QString& inputName);

// ZMINA, BRIGADA (rfShortInt), one rfDouble per named input of the bus in input order,
// and with `model` one rfString 17 "C%03d" per occupied slot.
void DefineReportFields(scada::TRBTable& table, scada::TDataBus& bus,
                        const PlantModel* model = nullptr);
// Just before a row is stored: ZMINA and BRIGADA from the session (0 and 0 without one)
// and, with `model`, every culture field the table has from the object in its slot.
void FillFixedFields(scada::TRBTable& table, const TWorkSession* session,
                     const PlantModel* model = nullptr);

} // namespace ws
