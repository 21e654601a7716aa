#pragma once
// The object map's strip of level read-outs ("MeterPanel3"): a title naming the
// suspension, the "Листать" button that pages through its levels, and 11 rows of a
// level number, a marker in the legend colour and the sensor's read-out on the sensor
// bus. The lowest level shown sits at the bottom.

#include "workstation/model/ObjectMapGeometry.h"
#include "workstation/ui/Shape.h"
#include "workstation/ui/ThermoLEDDisplay.h"

#include "components/display/Shape3D.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <array>

namespace scada {
class TDataBus;
}

namespace ws {

class TLevelStrip : public QFrame
{
    Q_OBJECT
public:
    explicit TLevelStrip(QWidget* parent = nullptr);

    void SetDataBus(scada::TDataBus* bus);
    void SetTitle(const QString& text);
    QLabel* Title() const { return title_; }
    display::TShape3D* ScrollLEDBtn() const { return scrollBtn_; }
    void SetScrollVisible(bool visible);
    // Where the rows begin: under the button when it is shown, else under the title.
    int StripTop() const;

    // Hides every row and unbinds its read-out.
    void Clear();
    // Shows the rows with the sensor-bus input of each (inputs[i] for rows[i]).
    void ShowRows(const std::vector<StripRow>& rows, const std::vector<int>& inputs);

    struct Row
    {
        QPointer<QLabel> Number;
        QPointer<TShape> Marker;
        QPointer<TThermoLEDDisplay> Display;
        int Level = -1; // the "Tag": the level shown, -1 none
    };
    const std::array<Row, kStripRowCount>& Rows() const { return rows_; }
    static constexpr int kRowHeight = 32;

Q_SIGNALS:
    void ScrollClicked();
    // The right button released on a row's read-out showing `level`.
    void SensorMenuRequested(int level, QWidget* display);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* title_;
    display::TShape3D* scrollBtn_;
    std::array<Row, kStripRowCount> rows_;
};

} // namespace ws
