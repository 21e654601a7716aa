// The align group box's stack of children and the convolving panel's collapse and
// restore, with a veto and with resizing while collapsed.
#include "DisplayTestSupport.h"

#include "components/display/AlignGroupBox.h"
#include "components/display/ConvolvingPanel.h"
#include "utils/gui/ColorNumber.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace display;

TEST(AlignGroupBox, StackTopsFollowTheScrollPosition)
{
    // Each top is the sum of the heights above it minus the scroll position: 0, 20, 20 + 35 = 55.
    // With a scroll of 30 these become -30, -10 and 25.
    EXPECT_EQ(StackTops({20, 35, 50}, 0), (std::vector<int>{0, 20, 55}));
    EXPECT_EQ(StackTops({20, 35, 50}, 30), (std::vector<int>{-30, -10, 25}));
    EXPECT_TRUE(StackTops({}, 10).empty());
}

TEST(AlignGroupBox, StacksChildrenAndStretchesThem)
{
    TAlignGroupBox box;
    box.resize(200, 100);
    // Until the box is shown its viewport has no geometry, so the width check below has nothing to
    // compare against.
    box.show(); // lays the viewport out
    const int heights[] = {40, 35, 50};
    std::vector<QWidget*> children;
    for (int h : heights) {
        auto* child = new QLabel(QStringLiteral("child"));
        child->resize(30, h);
        box.AddChild(child);
        children.push_back(child);
    }
    ASSERT_EQ(box.Children(), children);
    // The children are stacked in the order they were added, at 0, 40 and 40 + 35.
    EXPECT_EQ(children[0]->y(), 0);
    EXPECT_EQ(children[1]->y(), 40);
    EXPECT_EQ(children[2]->y(), 75);
    const int client = box.viewport()->width();
    for (QWidget* child : children)
        EXPECT_EQ(child->width(), client - 1);

    // The stack is 125 high in a smaller box: scrolled by 30 the first child is at -30.
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 125 - box.viewport()->height());
    // Scrolled by 25, the first child moves to -25 and the third to 75 - 25 = 50.
    box.verticalScrollBar()->setValue(25);
    EXPECT_EQ(children[0]->y(), -25);
    EXPECT_EQ(children[2]->y(), 50);

    // A child growing pushes the ones below it down; a removed child closes the gap.
    children[0]->resize(children[0]->width(), 60);
    // Child 0 is now 60 high, so child 1 moves to 60 - 25 = 35.
    EXPECT_EQ(children[1]->y(), 35);
    // Deleting a child drops it from Children and moves the next child up into its place.
    delete children[1];
    EXPECT_EQ(children[2]->y(), 35);
    EXPECT_EQ(box.Children().size(), 2u);

    // With adjustment off, a resize keeps the child's own width of 30.
    box.SetAdjustChildWidth(false);
    children[0]->resize(30, 60);
    EXPECT_EQ(children[0]->width(), 30);
}

TEST(ConvolvingPanel, CollapsesToItsCaptionBarAndRestores)
{
    TConvolvingPanel panel;
    // SetBounds while the panel is normal also records 120 as NormalHeight.
    panel.SetBounds(0, 0, 200, 120);
    panel.SetCaption(QStringLiteral("Параметры"));
    EXPECT_EQ(panel.CaptionBar()->text(), QStringLiteral("Параметры"));
    EXPECT_EQ(panel.NormalHeight(), 120);
    // The caption bar and indicator sit inside a bevel of 1: width 200 - 2 = 198, and the
    // indicator at 200 - 1 - 16 = 183.
    EXPECT_EQ(panel.CaptionBar()->geometry(), QRect(1, 1, 198, 16));
    EXPECT_EQ(panel.StateIndicator()->geometry(), QRect(183, 1, 16, 16));

    int changes = 0;
    panel.OnStateChange = [&](TConvolvingPanel* sender) {
        EXPECT_EQ(sender, &panel);
        ++changes;
    };
    // A click collapses the panel to 16 + 2 * 1 = 18 pixels and calls OnStateChange once.
    panel.StateIndicatorClick();
    EXPECT_EQ(panel.State(), psMinimized);
    EXPECT_EQ(panel.height(), 18); // caption bar and two bevel widths
    EXPECT_EQ(changes, 1);
    // Comparing cacheKey checks that the indicator shows the same pixmap RestoreGlyph returns.
    EXPECT_EQ(panel.StateIndicator()->pixmap().cacheKey(), panel.RestoreGlyph().cacheKey());

    // Resizing a collapsed panel changes its width only.
    panel.SetBounds(0, 0, 260, 300);
    EXPECT_EQ(panel.size(), QSize(260, 18));
    EXPECT_EQ(panel.CaptionBar()->width(), 258);
    EXPECT_EQ(panel.StateIndicator()->x(), 243);

    // SetState restores the recorded 120, not the 300 asked for while collapsed, and it fires
    // OnStateChange just as a click does.
    panel.SetState(psNormal);
    EXPECT_EQ(panel.height(), 120);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(panel.StateIndicator()->pixmap().cacheKey(), panel.ConvolveGlyph().cacheKey());
}

TEST(ConvolvingPanel, VetoLeavesThePanelAsItWas)
{
    TConvolvingPanel panel;
    panel.SetBounds(0, 0, 200, 120);
    int asked = 0;
    int changes = 0;
    // OnStateChanging receives the state about to be entered. Setting allow to false cancels the
    // change, so OnStateChange is not called and the height stays.
    panel.OnStateChanging = [&](TConvolvingPanel*, TPanelState next, bool& allow) {
        EXPECT_EQ(next, psMinimized);
        ++asked;
        allow = false;
    };
    panel.OnStateChange = [&](TConvolvingPanel*) { ++changes; };
    panel.StateIndicatorClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(panel.State(), psNormal);
    EXPECT_EQ(panel.height(), 120);
}

TEST(ConvolvingPanel, BevelChangeMovesOnlyThePictureLater)
{
    TConvolvingPanel panel;
    panel.SetBounds(0, 0, 200, 120);
    // The wider bevel leaves the caption bar and indicator where they were.
    panel.SetBevelWidth(4);
    EXPECT_EQ(panel.CaptionBar()->pos(), QPoint(1, 1));
    EXPECT_EQ(panel.StateIndicator()->x(), 183);
    // After collapsing, the indicator is placed at 200 - 4 - 16 = 180 and the height is 16 + 2 *
    // 4.
    panel.SetState(psMinimized);
    EXPECT_EQ(panel.StateIndicator()->x(), 200 - 4 - 16);
    EXPECT_EQ(panel.height(), 16 + 8);
}

TEST(ConvolvingPanel, ClickOnThePictureAndTheCollapsedPicture)
{
    QWidget host;
    host.resize(240, 160);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    host.setPalette(palette);
    // The filled magenta background shows wherever the panel does not cover the host.
    host.setAutoFillBackground(true);
    auto* panel = new TConvolvingPanel(&host);
    panel->SetBounds(10, 10, 200, 120);
    panel->SetCaptionBarColor(0xFF0000); // blue
    panel->SetColor(0x00FFFF);           // yellow

    // Point (8, 8) lies inside the 16 by 16 indicator, so this press and release pair acts as a
    // real mouse click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), QPointF(8, 8), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), QPointF(8, 8), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel->StateIndicator(), &press);
    QApplication::sendEvent(panel->StateIndicator(), &release);
    ASSERT_EQ(panel->State(), psMinimized);

    // The collapsed panel covers rows 10 to 27 of the host: the caption bar fills rows 11 to 26,
    // the bottom bevel is row 27, and the host shows again from row 28.
    const QImage image = displaytest::Render(host);
    EXPECT_EQ(image.pixelColor(60, 18), QColor(Qt::blue));    // the caption bar
    EXPECT_EQ(image.pixelColor(60, 35), QColor(Qt::magenta)); // below the collapsed panel
    EXPECT_NE(image.pixelColor(60, 27), QColor(Qt::magenta)); // its bottom bevel line
    EXPECT_EQ(image.pixelColor(60, 28), QColor(Qt::magenta));
}

// The height rules hold whoever resizes the panel: code through resize() and
// setGeometry(), or a layout.
TEST(ConvolvingPanel, HeightRulesHoldForEveryResize)
{
    QWidget host;
    host.resize(400, 400);
    auto* panel = new TConvolvingPanel(&host);
    panel->SetBounds(10, 10, 200, 120);
    host.show();

    // In the normal state a plain resize updates NormalHeight.
    panel->resize(200, 150);
    EXPECT_EQ(panel->NormalHeight(), 150);
    panel->SetState(psMinimized);
    // While collapsed, resize and setGeometry keep the height at 18 and leave NormalHeight at 150.
    panel->resize(260, 300);
    EXPECT_EQ(panel->size(), QSize(260, 18));
    EXPECT_EQ(panel->StateIndicator()->x(), 243);
    panel->setGeometry(20, 20, 220, 90);
    EXPECT_EQ(panel->geometry(), QRect(20, 20, 220, 18));
    EXPECT_EQ(panel->NormalHeight(), 150);
    panel->SetState(psNormal);
    EXPECT_EQ(panel->height(), 150);

    // With no margins the layout gives the panel the host's full 400 pixels, and that height
    // becomes NormalHeight.
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->activate();
    EXPECT_EQ(panel->height(), 400);
    EXPECT_EQ(panel->NormalHeight(), 400);
}

TEST(ConvolvingPanel, HiddenPanelsNormalHeightFollowsItsResize)
{
    // The panel is never shown, yet its resize still updates NormalHeight.
    TConvolvingPanel panel;
    panel.SetBounds(0, 0, 200, 120);
    panel.resize(200, 70);
    EXPECT_EQ(panel.NormalHeight(), 70);
    panel.SetState(psMinimized);
    panel.SetState(psNormal);
    EXPECT_EQ(panel.height(), 70);
}
