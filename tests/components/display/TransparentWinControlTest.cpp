/*
 * Checks that a TTransparentWinControl descendant shows its parent's pixels wherever its own Paint
 * leaves them untouched, at each place SetBounds puts it. One-pixel stripes make a background
 * copied from the wrong place show the wrong color, and a disc leaves its bounding corners
 * unpainted.
 */
#include "DisplayTestSupport.h"

#include "components/display/TransparentWinControl.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace display;

namespace {

// A parent with vertical stripes: red on even columns, blue on odd ones.
class StripedParent : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int x = 0; x < width(); ++x) {
            p.setPen(x % 2 ? Qt::blue : Qt::red);
            p.drawLine(x, 0, x, height() - 1);
        }
    }
};

// A round control: a green disc, nothing in its corners.
class Disc : public TTransparentWinControl
{
public:
    using TTransparentWinControl::TTransparentWinControl;

protected:
    void Paint(QPainter& canvas) override
    {
        // The base Paint runs first, so the green disc is drawn over whatever it puts down.
        TTransparentWinControl::Paint(canvas);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(Qt::green);
        canvas.drawEllipse(rect());
    }
};

QColor StripeAt(int x)
{
    return x % 2 ? QColor(Qt::blue) : QColor(Qt::red);
}

} // namespace

TEST(TransparentWinControl, ParentShowsInTheCornersAfterEveryMove)
{
    StripedParent parent;
    parent.resize(200, 100);
    auto* disc = new Disc(&parent);
    const QRect places[] = {{10, 10, 40, 40}, {51, 30, 40, 40}, {120, 5, 60, 60}};
    for (const QRect& place : places) {
        disc->SetBounds(place.left(), place.top(), place.width(), place.height());
        const QImage image = displaytest::Render(parent);
        // One pixel in from the corner lies outside the inscribed disc; checking two neighboring
        // columns tells red from blue at any horizontal offset.
        const QPoint corner = place.topLeft() + QPoint(1, 1);
        EXPECT_EQ(image.pixelColor(corner), StripeAt(corner.x())) << place.left();
        EXPECT_EQ(image.pixelColor(corner + QPoint(1, 0)), StripeAt(corner.x() + 1));
        EXPECT_EQ(image.pixelColor(place.center()), QColor(Qt::green));
    }
    // The first place is all parent again.
    const QImage image = displaytest::Render(parent);
    EXPECT_EQ(image.pixelColor(30, 30), StripeAt(30));
}
