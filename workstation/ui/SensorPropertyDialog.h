#pragma once
// The object map's sensor panel ("Свойства датчика"): whether the sensor is switched on
// and its temperature correction. Modal: the map waits until it is closed. OK is taken
// only with a correction that is a number within -50..50 (else the dispatcher is told and
// the panel stays open); "Отмена", "X" and Esc cancel.

#include "components/display/SpinEdit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <optional>

namespace ws {

class TSensorPropertyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSensorPropertyDialog(QWidget* parent = nullptr);

    // " Подвеска №<title>,  Уровень <sensor + 1>", the switch and the correction shown.
    void Fill(const QString& tsbTitle, int sensor, bool enabled, double correction);

    QLabel* Title() const { return title_; }
    QCheckBox* SensorOnline() const { return online_; }
    display::TSpinEdit* MT() const { return mt_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* CloseButton() const { return close_; }

    // The typed correction; none when it is no number, has more decimals than the table
    // holds, or lies outside -50..50.
    std::optional<double> TypedCorrection() const;

    void accept() override;

private:
    // The arrows' step leaves the value rounded to one decimal.
    void MTChange();

    QLabel* title_;
    QCheckBox* online_;
    display::TSpinEdit* mt_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* close_;
};

} // namespace ws
