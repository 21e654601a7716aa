#pragma once
// One panel of the main form's read-out strip: the object's number at the left, its
// highest temperature as an LED read-out, and the unit at the right. The read-out is
// wide enough for the whole "Нет данных" it writes when the temperature is missing.

#include <QLabel>

namespace ws {

class TThermoLEDDisplay;

constexpr int kLEDStripWidth = 152;    // the strip's panels and margins
constexpr int kLEDStripPanelStep = 34; // pixels from one panel's top to the next

struct LEDStripPanel
{
    QLabel* Panel = nullptr; // caption: the object's number
    TThermoLEDDisplay* Display = nullptr;
    QLabel* Unit = nullptr;
};

// Panel `index` (0-based) of the strip, on `parent`, named "Panel<n>" and "LEDDisplay<n>".
LEDStripPanel MakeLEDStripPanel(QWidget* parent, int index);

} // namespace ws
