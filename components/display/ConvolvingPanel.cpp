/*
 * A collapsible panel made of a painted bevelled frame and two child labels: the caption bar,
 * anchored to both sides, and the state picture, anchored to the top right. An event filter on the
 * picture turns a left click into a state toggle. SetState asks OnStateChanging, remembers the
 * full height before collapsing, resizes, then places the children, swaps the picture and reports
 * OnStateChange. resizeEvent keeps a collapsed panel at its caption bar's height whoever resizes
 * it, and FollowWidth moves the children only when the width really changed.
 */
#include "components/display/ConvolvingPanel.h"

#include "components/display/BevelLines.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace display {

namespace {

constexpr uint32_t kActiveCaption = 0x80000002;
constexpr uint32_t kCaptionText = 0x80000009;

// The style's standard icon rendered at the indicator's size; used at construction and whenever a
// null picture is set.
QPixmap SystemArrow(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(TConvolvingPanel::kIndicatorSize,
                                                             TConvolvingPanel::kIndicatorSize);
}

} // namespace

TConvolvingPanel::TConvolvingPanel(QWidget* parent)
    : QFrame(parent), captionBarColor_(static_cast<int>(kActiveCaption)),
      color_(static_cast<int>(utils::clBtnFace)), convolveGlyph_(SystemArrow(QStyle::SP_ArrowLeft)),
      restoreGlyph_(SystemArrow(QStyle::SP_ArrowDown))
{
    // normalHeight_ and lastWidth_ start from this size, so the first FollowWidth sees no change
    // and NormalHeight has a value to restore.
    resize(185, 41);
    normalHeight_ = height();
    lastWidth_ = width();

    captionBar_ = new QLabel(this);
    captionBar_->setGeometry(bevelWidth_, bevelWidth_, width() - 2 * bevelWidth_,
                             kCaptionBarHeight);
    // Measured once here and then kept by FollowWidth: with width 185 and bevel 1 the bar spans x
    // 1 to 183, so the gap is 185 - 183 - 1 = 1.
    captionRightGap_ = width() - captionBar_->geometry().right() - 1;
    // Without auto-fill the Window colour set in ApplyCaptionBarColors would not be painted behind
    // the text.
    captionBar_->setAutoFillBackground(true);
    QFont bold = captionBar_->font();
    bold.setBold(true);
    captionBar_->setFont(bold);
    captionBar_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ApplyCaptionBarColors();

    stateIndicator_ = new QLabel(this);
    stateIndicator_->setScaledContents(true);
    stateIndicator_->resize(kIndicatorSize, kIndicatorSize);
    // Clicks on the picture reach eventFilter, which turns a left-button release into
    // StateIndicatorClick.
    stateIndicator_->installEventFilter(this);
    PlaceIndicator();
    ShowGlyph();
}

void TConvolvingPanel::ApplyCaptionBarColors()
{
    QPalette palette = captionBar_->palette();
    palette.setColor(QPalette::Window, utils::ColorFromNumber(captionBarColor_));
    palette.setColor(QPalette::WindowText, utils::ColorFromNumber(static_cast<int>(kCaptionText)));
    captionBar_->setPalette(palette);
}

void TConvolvingPanel::SetCaptionAlignment(TCaptionAlignment value)
{
    captionAlignment_ = value;
    captionBar_->setAlignment((value == caCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                              Qt::AlignVCenter);
}

void TConvolvingPanel::SetCaptionBarColor(int value)
{
    captionBarColor_ = value;
    ApplyCaptionBarColors();
}

QFont TConvolvingPanel::CaptionFont() const
{
    return captionBar_->font();
}

void TConvolvingPanel::SetCaptionFont(const QFont& font)
{
    captionBar_->setFont(font);
}

void TConvolvingPanel::SetCaption(const QString& value)
{
    if (caption_ == value)
        return;
    caption_ = value;
    captionBar_->setText(value);
}

void TConvolvingPanel::SetBevelWidth(int value)
{
    // Beyond half the largest size a widget can have, the bevel would cover more than any
    // panel: refused as a negative width is.
    if (bevelWidth_ == value || value < 0 || value > kMaxBevelWidth)
        return;
    bevelWidth_ = value;
    update();
}

void TConvolvingPanel::SetColor(int value)
{
    if (color_ == value)
        return;
    color_ = value;
    update();
}

void TConvolvingPanel::SetConvolveGlyph(const QPixmap& glyph)
{
    // The label changes only when this glyph is the one on show; otherwise the new picture waits
    // for the next state change.
    convolveGlyph_ = glyph.isNull() ? SystemArrow(QStyle::SP_ArrowLeft) : glyph;
    if (state_ == psNormal)
        ShowGlyph();
}

void TConvolvingPanel::SetRestoreGlyph(const QPixmap& glyph)
{
    restoreGlyph_ = glyph.isNull() ? SystemArrow(QStyle::SP_ArrowDown) : glyph;
    if (state_ == psMinimized)
        ShowGlyph();
}

void TConvolvingPanel::ShowGlyph()
{
    stateIndicator_->setPixmap(state_ == psMinimized ? restoreGlyph_ : convolveGlyph_);
}

void TConvolvingPanel::PlaceIndicator()
{
    stateIndicator_->move(width() - bevelWidth_ - kIndicatorSize, bevelWidth_);
}

int TConvolvingPanel::MinimizedHeight() const
{
    return captionBar_->height() + 2 * bevelWidth_;
}

int TConvolvingPanel::NormalHeight() const
{
    return state_ == psNormal ? height() : normalHeight_;
}

void TConvolvingPanel::SetNormalHeight(int value)
{
    // Compared with the live height while normal; while collapsed only the stored height changes
    // and is used at the next restore.
    if (NormalHeight() == value)
        return;
    normalHeight_ = value;
    if (state_ == psNormal)
        resize(width(), value);
}

void TConvolvingPanel::SetState(TPanelState value)
{
    if (state_ == value)
        return;
    bool allowChange = true;
    if (OnStateChanging)
        OnStateChanging(this, value, allowChange);
    if (!allowChange)
        return;
    // Only a normal panel's height is remembered; a collapsed one's is the caption bar's and would
    // overwrite the full height.
    if (state_ == psNormal)
        normalHeight_ = height();
    state_ = value;
    // Collapsing uses the caption bar plus both bevels, e.g. 16 + 2 * 1 = 18; restoring uses the
    // height saved above.
    resize(width(), state_ == psMinimized ? MinimizedHeight() : normalHeight_);
    FollowWidth();
    PlaceIndicator();
    ShowGlyph();
    if (OnStateChange)
        OnStateChange(this);
}

void TConvolvingPanel::StateIndicatorClick()
{
    SetState(state_ == psMinimized ? psNormal : psMinimized);
}

void TConvolvingPanel::SetBounds(int left, int top, int width, int height)
{
    // While minimized the current height replaces the requested one, so position and width change
    // but the panel stays collapsed.
    setGeometry(left, top, width, state_ == psMinimized ? this->height() : height);
    FollowWidth();
}

void TConvolvingPanel::FollowWidth()
{
    if (width() == lastWidth_)
        return;
    // Example: widened from 185 to 300 with the bar at x 1 and gap 1, the bar becomes 300 - 1 - 1
    // = 298 wide; qMax keeps it at 0 on a panel narrower than its x plus gap.
    lastWidth_ = width();
    // The caption bar is anchored to both sides, the picture to the right.
    captionBar_->resize(qMax(width() - captionBar_->x() - captionRightGap_, 0),
                        captionBar_->height());
    PlaceIndicator();
}

// The height rules hold for every resize, whoever makes it (resize(), setGeometry(), a
// layout): a collapsed panel keeps the height of its caption bar; the height of a normal
// one is its NormalHeight.
void TConvolvingPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A resize that gives a collapsed panel another height is undone by a second resize; the
    // height test ends the recursion.
    if (state_ == psMinimized && height() != MinimizedHeight())
        resize(width(), MinimizedHeight());
    FollowWidth();
}

bool TConvolvingPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Every release on the picture is consumed; it toggles only for the left button and only while
    // the cursor is still inside the picture, so a release dragged off it does nothing.
    if (watched == stateIndicator_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            stateIndicator_->rect().contains(mouse->position().toPoint()))
            StateIndicatorClick();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TConvolvingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), utils::ColorFromNumber(color_));
    utils::Canvas canvas(painter);
    const QColor highlight = utils::ColorFromNumber(utils::clBtnHighlight);
    const QColor shadow = utils::ColorFromNumber(utils::clBtnShadow);
    // Each pass draws one ring and shrinks the rectangle by one pixel per side: with bevel 2 on
    // 185 by 41 the second ring lies on 183 by 39.
    QRect r = rect();
    // The bevel stops where the panel is used up, however wide it is.
    for (int k = 0; k < bevelWidth_ && !r.isEmpty(); ++k, r.adjust(1, 1, -1, -1))
        DrawBevelLines(canvas, r, highlight, shadow);
}

} // namespace display
