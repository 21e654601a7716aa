/*
 * Builds one panel of the strip: a framed label that holds the object's number, with an LED
 * read-out and a unit label as its children. Panels stack by index at 34-pixel steps, so index 2
 * starts at 2 + 2·34 = 70. Names carry index + 1, so index 0 gives "Panel1", "LEDDisplay1" and
 * "Unit1".
 */
#include "workstation/ui/LEDStripPanel.h"

#include "workstation/ui/LEDClock.h"
#include "workstation/ui/ThermoLEDDisplay.h"

namespace ws {

namespace {

constexpr int kPanelWidth = kLEDStripWidth - 4;
constexpr int kPanelHeight = 32;
constexpr int kCaptionWidth = 40; // "Д-ОС", "1024"
constexpr int kUnitWidth = 18;
constexpr int kDisplayLeft = kCaptionWidth + 2;
// Worked through: panel 152 − 4 = 148 wide, read-out at 42 and 148 − 42 − 18 − 2 = 86 wide, so the
// unit spans 128 to 146, 2 pixels short of the right edge.
constexpr int kDisplayWidth = kPanelWidth - kDisplayLeft - kUnitWidth - 2;

} // namespace

LEDStripPanel MakeLEDStripPanel(QWidget* parent, int index)
{
    LEDStripPanel p;
    const QString number = QString::number(index + 1);
    p.Panel = new QLabel(parent);
    p.Panel->setObjectName(QStringLiteral("Panel") + number);
    p.Panel->setGeometry(2, 2 + index * kLEDStripPanelStep, kPanelWidth, kPanelHeight);
    p.Panel->setFrameShape(QFrame::Panel);
    // With the margins set next (3 left, 148 − 40 = 108 right), the left-aligned number gets a
    // 37-pixel area that ends before the read-out at 42.
    p.Panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The number's text stays left of the read-out.
    p.Panel->setContentsMargins(3, 0, kPanelWidth - kCaptionWidth, 0);

    p.Display = new TThermoLEDDisplay(p.Panel);
    p.Display->setObjectName(QStringLiteral("LEDDisplay") + number);
    p.Display->SetNumDigits(4);
    p.Display->SetFractionDigits(1);
    p.Display->SetLeadingZeros(false);
    p.Display->SetDigitHeight(20);
    p.Display->SetDigitWidth(13);
    p.Display->SetDigitLineWidth(2);
    p.Display->SetLEDContrast(display::kReadoutLEDContrast);
    p.Display->SetLeftMargin(2);
    p.Display->SetRightMargin(2);
    // One pixel inside the panel at top and bottom: 32 − 2 = 30 high.
    p.Display->setGeometry(kDisplayLeft, 1, kDisplayWidth, kPanelHeight - 2);

    p.Unit = new QLabel(QStringLiteral("°C"), p.Panel);
    p.Unit->setObjectName(QStringLiteral("Unit") + number);
    p.Unit->setAlignment(Qt::AlignCenter);
    p.Unit->setGeometry(kDisplayLeft + kDisplayWidth, 1, kUnitWidth, kPanelHeight - 2);
    return p;
}

} // namespace ws
