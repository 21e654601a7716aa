#pragma once
// Display names of suspension types (a controller model's is utils::ModelName), and the
// time text of a saved report copy's file name.

#include <QString>
#include <cstdint>

namespace ws {

QString TSBTypeName(uint8_t typeCode); // "" for an unknown code

// "Tmax_5F3A21C0_07-03-05_14-30.rbf" gives "07/03/05 14:30": the 14 characters that end
// 4 before the end of the name, with the separators replaced. A name too short to hold
// them gives "".
QString ReportTimeText(const QString& fileName);

} // namespace ws
