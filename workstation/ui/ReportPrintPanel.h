#pragma once
// "Параметры печати": the moment and the building of the temperature journal. The date
// picker takes the level base's last record of that day, a step of the time picker the
// next or the previous record; "Просмотр" and "Печать" run the report, "Отмена" closes.

#include "workstation/model/ReportMoment.h"

#include <QGroupBox>
#include <functional>
#include <vector>

class QComboBox;
class QDate;
class QDateEdit;
class QTime;
class QTimeEdit;
class QVBoxLayout;

namespace ws {

class PlantModel;
struct WorkstationSettings;

class TReportPrintPanel : public QGroupBox
{
    Q_OBJECT
public:
    // The building box offers every building, then those of `model` that have levels,
    // titled by `settings` (either may be missing: every building only).
    TReportPrintPanel(PlantModel* model, const WorkstationSettings* settings, QWidget* parent);

    // Shows the panel centred on its parent, every building chosen and the moment of the
    // present: the record times (newest last) are those the pickers step through.
    void Open(std::vector<double> times);
    void DatePickerCloseUp(const QDate& date);
    void TimePickerChange(const QTime& time);

    // The current values are chosen, not a record (the time picker's tag 0).
    bool NowChosen() const;
    double ChosenMoment() const { return choice_.Moment(); }
    // The chosen building, or every one the box lists.
    std::vector<int> ChosenBuildings() const;

    QDateEdit* DatePicker() const { return datePicker_; }
    QTimeEdit* TimePicker() const { return timePicker_; }
    QComboBox* BuildBox() const { return buildBox_; }

    // "Просмотр" (mode 1) or "Печать" (mode 2) was clicked.
    std::function<void(int mode)> OnPrint;

private:
    void buildPickers(QVBoxLayout& grid);
    void buildButtons(QVBoxLayout& grid);
    void fillBuildings(PlantModel* model, const WorkstationSettings* settings);
    void showMoment();

    QDateEdit* datePicker_ = nullptr;
    QTimeEdit* timePicker_ = nullptr;
    QComboBox* buildBox_ = nullptr;
    ReportMomentChoice choice_;
    bool showingMoment_ = false;
};

} // namespace ws
