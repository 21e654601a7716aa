#pragma once
// A bar of LED cells that shows an integer Position between Min and Max. The cells fall
// into three colour zones (from StartColor2 and from StartColor3 on); lit cells show
// their zone's colour, unlit ones a darker shade of it. With SingleLED only the last lit
// cell shows its colour. Colours are the platform's numbers 0x00BBGGRR.

#include "components/display/LEDMeterGeometry.h"
#include "components/display/LEDTypes.h"

#include <QWidget>
#include <functional>

namespace display {

class TLEDMeter : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TLEDMeter(QWidget* parent = nullptr);

    TBevelContrast BevelContrast() const { return bevelContrast_; }
    void SetBevelContrast(TBevelContrast value);
    TBevelCut BevelStyle() const { return bevelStyle_; }
    void SetBevelStyle(TBevelCut value);
    int ColorLED1() const { return colorLED_[0]; }
    void SetColorLED1(int value) { SetColorLED(0, value); }
    int ColorLED2() const { return colorLED_[1]; }
    void SetColorLED2(int value) { SetColorLED(1, value); }
    int ColorLED3() const { return colorLED_[2]; }
    void SetColorLED3(int value) { SetColorLED(2, value); }
    int ColorSeparator() const { return colorSeparator_; }
    void SetColorSeparator(int value);
    TMeterDirection Direction() const { return direction_; }
    void SetDirection(TMeterDirection value);
    qint16 LEDContrast() const { return ledContrast_; }
    void SetLEDContrast(qint16 value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Min() const { return min_; }
    void SetMin(int value);
    int NumDigits() const { return numDigits_; }
    // A count of 0 or less leaves no cell: refused, the old count stays.
    void SetNumDigits(int value);
    int Position() const { return position_; }
    // Clamped to Min..Max; fires OnChange.
    void SetPosition(int value);
    bool SingleLED() const { return singleLED_; }
    void SetSingleLED(bool value);
    int SpaceHeight() const { return spaceHeight_; }
    void SetSpaceHeight(int value);
    int SpaceWidth() const { return spaceWidth_; }
    void SetSpaceWidth(int value);
    int StartColor2() const { return startColor2_; }
    void SetStartColor2(int value);
    int StartColor3() const { return startColor3_; }
    void SetStartColor3(int value);

    // The unlit shades of the three zones.
    int ColorLEDOff1() const { return colorLEDOff_[0]; }
    int ColorLEDOff2() const { return colorLEDOff_[1]; }
    int ColorLEDOff3() const { return colorLEDOff_[2]; }

    // The cells as Paint draws them now.
    std::vector<LEDMeterCell> Cells() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    virtual void Paint(QPainter& painter);
    // Calls OnChange.
    virtual void Change();

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetColorLED(int zone, int value);
    void RecomputeShades();
    template <typename T> void SetAndPaint(T& field, T value);

    TBevelContrast bevelContrast_ = bcHigh;
    TBevelCut bevelStyle_ = bvLowered;
    int colorLED_[3] = {0x00FF00, 0x00FFFF, 0x0000FF}; // lime, yellow, red
    int colorLEDOff_[3] = {};
    int colorSeparator_ = 0x000000;
    TMeterDirection direction_ = mdRight;
    qint16 ledContrast_ = 6;
    int max_ = 100;
    int min_ = 0;
    int numDigits_ = 20;
    int position_ = 0;
    bool singleLED_ = false;
    int spaceHeight_ = 0;
    int spaceWidth_ = 0;
    int startColor2_ = 75;
    int startColor3_ = 90;
};

} // namespace display
