#pragma once
// Geometry of the message dialog: the message split into at most 10 lines, the client
// size grown for lines beyond the third and for the caption, a centred row of buttons
// of one common width, the text block centred on the icon's middle, and the form
// centred on the screen by explicit coordinates. Sizes are in pixels.

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace utils {

class MsgDlgLayout
{
public:
    static constexpr int kMaxLines = 10;
    static constexpr int kMargin = 8;
    static constexpr int kSpacing = 6;
    static constexpr int kLineGap = 2;
    static constexpr int kIconSize = 32;
    static constexpr int kButtonHeight = 25;
    static constexpr int kMinButtonWidth = 75;

    // fontHeight: the pixel height of the form's font. nonClient: what the window frame
    // and caption bar add to the client size. screen: the screen's rectangle.
    MsgDlgLayout(const QFontMetrics& metrics, int fontHeight, QSize nonClient, QRect screen);

    void SetCaption(const QString& caption);
    // Splits at line feeds (dropping a carriage return just before one); an empty message
    // gives one empty line; lines beyond the tenth are dropped. Call once.
    void SetMessageText(const QString& message);
    void SetHasIcon(bool hasIcon);
    // Adds a button at the end of the row; all buttons share the widest width.
    void AddButton(int width);

    const QStringList& Lines() const { return lines_; }
    int LineCount() const { return int(lines_.size()); }
    int TextWidth() const { return textWidth_; }
    int ExtraHeight() const { return extraHeight_; }
    int ButtonTop() const { return buttonTop_; }
    int ButtonWidth() const { return buttonWidth_; }
    int ButtonLeft() const { return buttonLeft_; }
    int ButtonCount() const { return buttonCount_; }
    QSize ClientSize() const { return client_; }
    // Top-left corner of the window frame on the screen.
    QPoint FormPos() const { return formPos_; }
    QRect ButtonRect(int index) const;
    QPoint IconPos() const { return {kMargin, kMargin}; }
    // Top-left corner of a text line in the client area.
    QPoint LinePos(int index) const;

private:
    void ArrangeButtons();

    QFontMetrics metrics_;
    int fontHeight_;
    QSize nonClient_;
    QRect screen_;
    QString caption_;
    bool hasIcon_ = false;
    QStringList lines_;
    int textWidth_ = 0;
    int extraHeight_ = 0;
    int buttonTop_ = 50;
    int buttonWidth_ = kMinButtonWidth;
    int buttonLeft_ = 0;
    int buttonCount_ = 0;
    QSize client_{111, 80};
    QPoint formPos_;
};

} // namespace utils
