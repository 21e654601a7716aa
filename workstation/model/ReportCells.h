#pragma once
// Rows of the printed temperature report and the texts of their level cells.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace scada {
class TDataSet;
}

namespace ws {

constexpr int kReportLevelCount = 20;
constexpr int kSilageReportCount = 512;

// Status words and bytes the cells spell out.
constexpr int kReportNoSuspension = 255; // row status: the object has no suspension
constexpr int kReportNoConnection = 512; // row status: no contact with the suspension
constexpr int kReportShortCircuit = 256; // row status: suspension short circuit
constexpr uint8_t kLevelNoSensor = 254;
constexpr uint8_t kLevelSensorOff = 255;
constexpr uint8_t kLevelFaulty = 64;
constexpr uint8_t kLevelOpenCircuit = 8;
constexpr uint8_t kLevelShorted = 4;

struct TSilageReport
{
    int32_t slot = -1; // -1: entry not in use
    int32_t status = 0;
    std::array<uint8_t, kReportLevelCount> levelStatus{}; // 254 beyond the sensors, 255 off
    double TMAX = 0;
    double TMIN = 0;
    std::array<double, kReportLevelCount> levelTemperatures{};
    QString culture; // at most 15 characters
    QString grade;   // the class: at most 1 character
};

using SilageReports = std::array<TSilageReport, kSilageReportCount>;

// The report row of an object slot, -1 when the slot has no object or the object no row.
using ReportRowOfSlot = std::function<int(int slot)>;

// Every level temperature of every row becomes -128; then each field "S<slot>L<level>"
// of the table's current record goes to its object's row (-128 when null).
void LoadReportTemperatures(scada::TDataSet& levelTable, SilageReports& rows,
                            const ReportRowOfSlot& rowOf);
// Culture and class of every row are cleared; then each field "C<slot>" gives its
// object's culture (first 15 characters, trailing blanks dropped) and class (the 16th
// character, empty when blank).
void LoadReportCultures(scada::TDataSet& objectTable, SilageReports& rows,
                        const ReportRowOfSlot& rowOf);

// The three characters of one level cell.
QString ReportCellText(const TSilageReport& row, int level);

} // namespace ws
