#pragma once
// A plain rectangle shape: a 1-pixel outline in PenColor around an area filled with
// BrushColor (colours 0x00BBGGRR). The object map's level markers are such shapes; a
// temperature read-out colours its marker through SetBrushColor.

#include <QWidget>
#include <cstdint>

namespace ws {

class TShape : public QWidget
{
    Q_OBJECT

public:
    explicit TShape(QWidget* parent = nullptr);

    uint32_t BrushColor() const { return brushColor_; }
    void SetBrushColor(uint32_t color);
    uint32_t PenColor() const { return penColor_; }
    void SetPenColor(uint32_t color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t brushColor_ = 0xFFFFFF; // white
    uint32_t penColor_ = 0x000000;   // black
};

} // namespace ws
