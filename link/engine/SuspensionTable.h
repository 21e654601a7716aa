#pragma once
// The suspension levels the link program needs from the plant's suspension table
// (LAVALIER.DBF): level count and level offset per suspension number.

#include "link/engine/DeviceTable.h"

#include <QString>

namespace zuk {

constexpr const char* kSuspensionTableName = "LAVALIER.DBF";

// Reads NO, LEVELCOUNT and LEVEL_OFFS of every row of the table in dataFolder (its name
// matched without regard to case); a missing LEVEL_OFFS field reads as 0, and rows whose
// number has no slot (outside 0..1023) are skipped. Returns false with a reason when the
// table is missing or unreadable; the levels are then left as they were.
bool LoadSuspensionLevels(const QString& dataFolder, SuspensionLevels& levels,
                          QString* error = nullptr);

// What the program tells the user when the levels could not be read (reason: the error of
// LoadSuspensionLevels): without them every suspension has no sensors to read.
QString SuspensionTableProblemText(const QString& reason);

} // namespace zuk
