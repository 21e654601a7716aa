#pragma once
// A slider panel: a bar with up to 16 arrows (crawlers) that the user drags with the left
// mouse button, each setting a value between Min and Max; a hint beside the mouse can
// show the value while dragging. Horizontal bars grow to the right, vertical ones upward.

#include "components/display/ArrangeBarGeometry.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <array>
#include <functional>

namespace display {

class TArrangeBar : public QFrame
{
    Q_OBJECT

public:
    using TArrangeEvent = std::function<void(TArrangeBar* Sender, int Index, double Value)>;

    explicit TArrangeBar(QWidget* parent = nullptr);
    ~TArrangeBar() override;

    int ArrangeCount() const { return arrangeCount_; }
    // Limited to 0..16: the bar holds 16 arrows.
    void SetArrangeCount(int value);
    int BarColor() const { return barColor_; }
    void SetBarColor(int value);
    TBarOrientation BarOrientation() const { return orientation_; }
    // Turns the panel by swapping its width and height.
    void SetBarOrientation(TBarOrientation value);
    int BarThick() const { return barThick_; }
    void SetBarThick(int value);
    int Color() const { return color_; }
    void SetColor(int value);
    TCrawlerType Crawler() const { return crawler_; }
    void SetCrawler(TCrawlerType value);
    int CrawlerThick() const { return crawlerThick_; }
    void SetCrawlerThick(int value);
    int HalfCrawler() const { return crawlerThick_ / 2; }
    double Max() const { return max_; }
    void SetMax(double value); // values above it are pulled down to it
    double Min() const { return min_; }
    void SetMin(double value); // values below it are pulled up to it
    bool ShowValueHint() const { return showValueHint_; }
    void SetShowValueHint(bool value) { showValueHint_ = value; }
    int BarOffset() const { return barOffset_; }
    int DragIndex() const { return dragIndex_; }

    // The value of arrow index; 0 for an index not below ArrangeCount.
    double GetValue(int index) const;
    // Clamped to Min..Max and painted; indexes outside 0..ArrangeCount - 1 are ignored.
    void SetValue(int index, double value);
    // The arrow's area as last painted, for hit tests (edges included).
    QRect ArrowRect(int index) const;

    // Places and sizes the panel; the bar's distance from the long edges follows.
    void SetBounds(int left, int top, int width, int height);

    // Mouse handling at panel coordinates.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, int x, int y);
    void MouseUp(Qt::MouseButton button, int x, int y);
    // The hint shown while an arrow is dragged with ShowValueHint, or null.
    QLabel* HintWindow() const { return hintWindow_; }

    // An arrow was dragged.
    TArrangeEvent OnChange;

protected:
    // Called before OnChange while dragging (for a descendant that follows the values).
    TArrangeEvent OnValueChange;

    ArrangeBarMetrics Metrics() const;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RecomputeBarOffset();
    void PaintBar(QPainter& painter) const;
    void PaintArrow(QPainter& painter, int index);
    void ReleaseHint();

    int arrangeCount_ = 1;
    std::array<QRect, kMaxArrangeCount> arrowRects_{};
    int barColor_ = 0xE0E0E0;
    int barThick_ = 10;
    int color_;
    TCrawlerType crawler_ = ctRect;
    int crawlerThick_ = 10;
    QPointer<QLabel> hintWindow_;
    double max_ = 100.0;
    double min_ = 0.0;
    TBarOrientation orientation_ = boHorizontal;
    int dragIndex_ = -1;
    bool showValueHint_ = false;
    std::array<double, kMaxArrangeCount> values_{};
    int barOffset_ = 5;
};

} // namespace display
