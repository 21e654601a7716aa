#include "workstation/ui/FrameTabs.h"

#include "workstation/ui/MapFrames.h"

#include <QFontMetrics>
#include <algorithm>

namespace ws {

TFrameTabs::TFrameTabs(QWidget* parent) : QTabBar(parent), tabWidth_(kDesignedFrameTabWidth)
{
    setObjectName(QStringLiteral("FrameTabs"));
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setDrawBase(false);
}

void TFrameTabs::SetTabWidth(int width)
{
    tabWidth_ = width;
    updateGeometry();
    update();
}

void TFrameTabs::UpdateTips()
{
    // The captions as large as the designed width lets the longest one show whole, down
    // to a smallest readable size; only a caption longer still is shortened.
    constexpr double kSmallestPoints = 7;
    constexpr int kTabMargins = 28; // the style's space on both sides of a tab's text
    QFont captions = parentWidget() ? parentWidget()->font() : QFont();
    for (;;) {
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, QFontMetrics(captions).horizontalAdvance(tabText(i)));
        if (widest + kTabMargins <= tabWidth_ || captions.pointSizeF() - 0.5 < kSmallestPoints)
            break;
        captions.setPointSizeF(captions.pointSizeF() - 0.5);
    }
    setFont(captions);
    for (int i = 0; i < count(); ++i)
        setTabToolTip(i, tabText(i));
}

QSize TFrameTabs::tabSizeHint(int index) const
{
    return {tabWidth_, QTabBar::tabSizeHint(index).height()};
}

QSize TFrameTabs::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

} // namespace ws
