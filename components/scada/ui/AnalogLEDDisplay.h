#pragma once
// An LED number read-out of one analog input of a data bus, with a caption text drawn
// beside its digit row. Bound to a bus (SetDataBus), it shows the input ParameterIndex on
// every bus update; without a bus it is a plain read-out with a caption whose value the
// program sets itself.

#include "components/display/LEDDisplay.h"
#include "components/scada/DataBusControl.h"
#include "components/scada/ui/CaptionPlacement.h"

#include <QFont>
#include <QString>

namespace scada {

class TAnalogLEDDisplay : public display::TLEDDisplay, public TDataBusControl
{
    Q_OBJECT

public:
    explicit TAnalogLEDDisplay(QWidget* parent = nullptr);
    ~TAnalogLEDDisplay() override;

    // With AutoHint every bus update puts the input's name into the tool tip.
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool value) { autoHint_ = value; }

    // Leaves the previous bus, joins the new one and shows the input's current value (0
    // when the bus has no such input). Unbinding (nullptr) keeps the value shown.
    void SetDataBus(TDataBus* bus);
    using TDataBusControl::DataBus;

    // The analog input shown. A change while bound shows the new input's value at once.
    int ParameterIndex() const { return parameterIndex_; }
    virtual void SetParameterIndex(int index);

    // The caption, its font and colour (0x00BBGGRR) and its place beside the digits.
    QString Text() const { return text_; }
    void SetText(const QString& text);
    QFont Font() const { return textFont_; }
    void SetFont(const QFont& font);
    int FontColor() const { return textColor_; }
    void SetFontColor(int color);
    TAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TAlignment value);
    TTextLayout TextLayout() const { return textLayout_; }
    void SetTextLayout(TTextLayout value);

    // Where the caption stands in the read-out's own coordinates with the current
    // digit row, and its size in the caption font.
    QSize TextSize() const;
    QPoint TextPosition() const;

    // TDataBusControl: shows input ParameterIndex when the bus has it.
    void DataBusUpdate(TDataBus& bus) override;

protected:
    // The read-out, then the caption when there is one and the read-out has a parent.
    void Paint(QPainter& canvas) override;
    // The value to show for input `index` of a bus, when the read-out is bound, its index
    // changes or the bus updates (an update skips an index the bus does not have). Here
    // the input's value, 0 for a missing input.
    virtual double InputValue(TDataBus& bus, int index) const;
    // Shows the value of input ParameterIndex of the current bus (nothing without a bus).
    void ShowBoundValue();

private:
    bool autoHint_ = false;
    int parameterIndex_ = 0;
    QString text_;
    QFont textFont_;
    int textColor_ = 0x00FF00; // lime
    TAlignment textAlignment_ = taCenter;
    TTextLayout textLayout_ = tlBottom;
};

} // namespace scada
