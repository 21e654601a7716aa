#pragma once
// The administrator's change of a single sensor (an object with one suspension of one
// sensor): whether it is in use and its correction, made in the suspension record, in the
// sensor bus input (so the next poll reads with it) and in LAVALIER.DBF.

#include <QString>

namespace scada {
class TDataBus;
}

namespace ws {

struct TTSBRecord;

// Checks the correction (-50..50, finite); then Enabled[0] = enabled, and when enabled
// MT[0] = mt with the bus input's shift and limits following it (a raw no-data word
// stays no data whatever the correction). Unchecking keeps the correction. Writes the
// record to LAVALIER.DBF; a failed write puts record and input back as they were.
// Returns the message for the user, empty when done.
QString ApplySensorChange(TTSBRecord& record, bool enabled, double mt, scada::TDataBus* bus,
                          const QString& lavalierPath);

} // namespace ws
