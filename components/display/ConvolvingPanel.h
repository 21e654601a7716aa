#pragma once
// A panel with a caption bar and a small state picture at its top right: a click on the
// picture collapses the panel to its caption bar or restores its full height. A handler
// of OnStateChanging may veto the change.

#include <QFrame>
#include <QPixmap>
#include <functional>

class QLabel;

namespace display {

enum TPanelState
{
    psNormal,
    psMinimized
};

class TConvolvingPanel : public QFrame
{
    Q_OBJECT

public:
    // The caption bar's text alignment.
    enum TCaptionAlignment
    {
        caLeft,
        caCenter
    };

    using TStateChangingEvent =
        std::function<void(TConvolvingPanel* Sender, TPanelState NewState, bool& AllowChange)>;
    using TNotifyEvent = std::function<void(TConvolvingPanel* Sender)>;

    static constexpr int kCaptionBarHeight = 16;
    static constexpr int kIndicatorSize = 16;
    // The widest bevel kept: half the largest size a widget can have (QWIDGETSIZE_MAX).
    static constexpr int kMaxBevelWidth = ((1 << 24) - 1) / 2;

    explicit TConvolvingPanel(QWidget* parent = nullptr);

    TCaptionAlignment CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(TCaptionAlignment value);
    int CaptionBarColor() const { return captionBarColor_; }
    void SetCaptionBarColor(int value);
    QFont CaptionFont() const;
    void SetCaptionFont(const QFont& font);
    QString Caption() const { return caption_; }
    // Shown in the caption bar.
    void SetCaption(const QString& value);
    int BevelWidth() const { return bevelWidth_; }
    // Paints the bevel anew; the caption bar stays where it is, the picture takes the new
    // width at the next width or state change.
    void SetBevelWidth(int value);
    int Color() const { return color_; }
    void SetColor(int value);

    // A null picture restores the system's arrow (left for convolve, down for restore).
    const QPixmap& ConvolveGlyph() const { return convolveGlyph_; }
    void SetConvolveGlyph(const QPixmap& glyph);
    const QPixmap& RestoreGlyph() const { return restoreGlyph_; }
    void SetRestoreGlyph(const QPixmap& glyph);

    // The full height: the height itself while normal, the one to restore while collapsed.
    int NormalHeight() const;
    void SetNormalHeight(int value);
    TPanelState State() const { return state_; }
    void SetState(TPanelState value);

    // While minimized the requested height is ignored; while normal it becomes
    // NormalHeight. The same holds for resize(), setGeometry() and layouts.
    void SetBounds(int left, int top, int width, int height);

    QLabel* CaptionBar() const { return captionBar_; }
    QLabel* StateIndicator() const { return stateIndicator_; }

    TStateChangingEvent OnStateChanging;
    TNotifyEvent OnStateChange;

    // The picture's click: collapses a normal panel, restores a minimized one.
    void StateIndicatorClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int MinimizedHeight() const;
    void PlaceIndicator();
    // The caption bar and the picture follow a change of the panel's width.
    void FollowWidth();
    void ShowGlyph();
    void ApplyCaptionBarColors();

    TCaptionAlignment captionAlignment_ = caLeft;
    int captionBarColor_;
    QString caption_;
    int bevelWidth_ = 1;
    int color_;
    QPixmap convolveGlyph_;
    QPixmap restoreGlyph_;
    int normalHeight_ = 0; // kept while collapsed
    TPanelState state_ = psNormal;
    QLabel* captionBar_ = nullptr;
    QLabel* stateIndicator_ = nullptr;
    int captionRightGap_ = 0; // the caption bar keeps its distance from the right edge
    int lastWidth_ = 0;       // the width the caption bar and the picture follow
};

} // namespace display
