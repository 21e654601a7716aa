#pragma once
// What the report form and its parts work on (the main form provides it), the texts they
// share, and their message box.

#include <QString>
#include <functional>

namespace scada {
class TRBTable;
}

namespace ws {

class PlantModel;
struct WorkstationSettings;

inline const QString kReportFormCaption = QStringLiteral("Работа с отчётами");
inline const QString kPrintFailureText = QStringLiteral("Недостаточно места для временного файла");

struct ReportFormContext
{
    PlantModel* Model = nullptr;
    const WorkstationSettings* Settings = nullptr;
    scada::TRBTable* ObjectTable = nullptr; // Tmax.rbf
    scada::TRBTable* LevelTable = nullptr;  // TLmax.rbf
    scada::TRBTable* DetalTable = nullptr;  // TDetal.rbf (kept with DetalReport)
    bool* ReportBuilding = nullptr;         // the poll core's flag
    QString DataDirectory;
    QString FriendsFileName;
    QString TempFolder; // where QRBuild<b>.dbf is written (the current folder)
    // The settings file the form's position is read from and written back to at its
    // end; empty: the position is not kept.
    QString SettingsPath;
    // Makes both data buses write a report row of the current values.
    std::function<void()> WriteReportRows;
};

// A message with OK under the program's title; kind is utils::mtWarning and the like.
void ReportFormMessage(const QString& text, int kind);

} // namespace ws
