// A window whose paints are paced: changes asked for within the interval wait for it and
// are painted together with the newest values; off the pace, changes paint at once.
#include "link/ui/PaintPacer.h"
#include "support/EventWait.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using testing_support::DeliverPendingEvents;
using testing_support::WaitUntil;

namespace {

// The texts a label showed each time it was painted.
class LabelPaints : public QObject
{
public:
    explicit LabelPaints(QLabel* label) : label_(label) { label->installEventFilter(this); }
    std::vector<QString> painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(label_->text());
        return false;
    }

private:
    QLabel* label_;
};

class PaintPacerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 60);
        label->setGeometry(10, 10, 180, 30);
        window.show();
        // A first paint through the pacer, so the pace counts from it.
        label->setText(QStringLiteral("0"));
        ASSERT_TRUE(WaitUntil([&] { return !paints.painted.empty(); }));
        DeliverPendingEvents(); // and any paint the show still has waiting
        paints.painted.clear();
    }

    QWidget window;
    QLabel* label = new QLabel(&window);
    LabelPaints paints{label};
    // Far longer than a test: what is painted never depends on how fast the machine runs.
    zuk::PaintPacer pacer{&window, 3600 * 1000};
};

TEST_F(PaintPacerTest, ChangesWithinTheIntervalArePaintedOnceWithTheNewestValue)
{
    pacer.SetPaced(true);
    for (int k = 1; k <= 5; ++k) {
        label->setText(QString::number(k));
        DeliverPendingEvents();
    }
    EXPECT_TRUE(paints.painted.empty());
    EXPECT_TRUE(pacer.holding());

    pacer.SetPaced(false);
    ASSERT_TRUE(WaitUntil([&] { return !paints.painted.empty(); }));
    DeliverPendingEvents(); // a second paint, if one were asked for
    EXPECT_EQ(paints.painted, std::vector<QString>{QStringLiteral("5")});
    EXPECT_FALSE(pacer.holding());
}

TEST_F(PaintPacerTest, AHeldPaintComesWhenTheIntervalEndsWhilePaced)
{
    pacer.SetInterval(200);
    pacer.SetPaced(true);
    label->setText(QStringLiteral("1"));
    label->setText(QStringLiteral("2"));
    // Painted at once (the last paint was long enough ago) or at the interval's end; in
    // either case without the pace being switched off, and with the newest text.
    ASSERT_TRUE(WaitUntil([&] { return !paints.painted.empty() && !pacer.holding(); }));
    DeliverPendingEvents();
    EXPECT_EQ(paints.painted.back(), QStringLiteral("2"));
    EXPECT_TRUE(pacer.paced());
}

TEST_F(PaintPacerTest, OffThePaceEveryChangePaintsAtOnce)
{
    for (int k = 1; k <= 3; ++k) {
        label->setText(QString::number(k));
        ASSERT_TRUE(WaitUntil([&] { return int(paints.painted.size()) == k; })) << k;
    }
    EXPECT_EQ(paints.painted, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("2"),
                                                    QStringLiteral("3")}));
}

} // namespace
