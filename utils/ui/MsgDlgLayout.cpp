/*
 * Computes the message dialog's geometry step by step: each setter updates its part and calls
 * ArrangeButtons, which recomputes the client width, the left edge of the button row and the
 * horizontal form position. SetMessageText also sets the height, the button row's top and the
 * vertical form position; it adds to buttonTop_, so a second call would move the buttons down
 * again.
 */
#include "utils/ui/MsgDlgLayout.h"

#include <algorithm>

namespace utils {

MsgDlgLayout::MsgDlgLayout(const QFontMetrics& metrics, int fontHeight, QSize nonClient,
                           QRect screen)
    : metrics_(metrics), fontHeight_(fontHeight), nonClient_(nonClient), screen_(screen)
{}

void MsgDlgLayout::SetCaption(const QString& caption)
{
    caption_ = caption;
    ArrangeButtons();
}

void MsgDlgLayout::SetMessageText(const QString& message)
{
    lines_.clear();
    QString rest = message;
    do {
        QString line;
        const qsizetype feed = rest.indexOf(QLatin1Char('\n'));
        if (feed >= 0) {
            line = rest.left(feed);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            rest = rest.mid(feed + 1);
        } else {
            line = rest;
            rest.clear();
        }
        lines_.append(line);
        textWidth_ = std::max(textWidth_, metrics_.horizontalAdvance(line));
        // Once the tenth line is taken, the rest of the message is discarded.
        if (lines_.size() == kMaxLines)
            rest.clear();
    } while (!rest.isEmpty());

    // Example: 5 lines with a 13-pixel font give 2 × (2 + 13) = 30 extra pixels, a client height
    // of 114 and a button top of 80.
    if (LineCount() > 3)
        extraHeight_ = (LineCount() - 3) * (kLineGap + fontHeight_);
    buttonTop_ += extraHeight_;
    client_.setHeight(84 + extraHeight_);
    const int formHeight = client_.height() + nonClient_.height();
    formPos_.setY(screen_.top() + ((screen_.height() - formHeight) >> 1));
    ArrangeButtons();
}

void MsgDlgLayout::SetHasIcon(bool hasIcon)
{
    hasIcon_ = hasIcon;
    ArrangeButtons();
}

void MsgDlgLayout::AddButton(int width)
{
    buttonWidth_ = std::max(buttonWidth_, width);
    ++buttonCount_;
    ArrangeButtons();
}

void MsgDlgLayout::ArrangeButtons()
{
    const int content = (hasIcon_ ? kIconSize : 0) + kSpacing + textWidth_;
    const int row = (buttonWidth_ + kSpacing) * buttonCount_ - kSpacing;
    // Example: with an icon, 200-pixel text and two 75-pixel buttons, content = 32 + 6 + 200 =
    // 238, row = 156, needed = 254.
    const int needed = std::max(content, row) + 2 * kMargin;
    // Room for the caption text, the caption bar's icon and its buttons.
    const int captionNeed = metrics_.horizontalAdvance(caption_) + nonClient_.height() + 26;
    client_.setWidth(std::max(needed, captionNeed));
    if (client_.width() > row)
        buttonLeft_ = (client_.width() - row) >> 1;
    const int formWidth = client_.width() + nonClient_.width();
    formPos_.setX(screen_.left() + ((screen_.width() - formWidth) >> 1));
}

QRect MsgDlgLayout::ButtonRect(int index) const
{
    return {(buttonWidth_ + kSpacing) * index + buttonLeft_, buttonTop_, buttonWidth_,
            kButtonHeight};
}

QPoint MsgDlgLayout::LinePos(int index) const
{
    // Lines are centred on y = 24 plus half the extra height, the icon's middle. Example: one line
    // with a 13-pixel font gives (-15 >> 1) + 24 = -8 + 24 = 16.
    const int first =
        (((-fontHeight_ - kLineGap) * LineCount()) >> 1) + (extraHeight_ >> 1) + kMargin + 16;
    return {(hasIcon_ ? kIconSize : 0) + kMargin + kSpacing,
            first + index * (fontHeight_ + kLineGap)};
}

} // namespace utils
