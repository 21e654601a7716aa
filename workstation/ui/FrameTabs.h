#pragma once
// The tabs of the map's frames (screens): every tab the same designed width; a caption
// too long for it is shortened with an ellipsis and shown whole as the tab's tip.

#include <QTabBar>

namespace ws {

class TFrameTabs : public QTabBar
{
    Q_OBJECT
public:
    explicit TFrameTabs(QWidget* parent = nullptr);

    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int width);
    // After the captions changed: the font fits the longest caption into the tab width
    // (down to 7 points), each tab's tip becomes its whole caption.
    void UpdateTips();

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    int tabWidth_;
};

} // namespace ws
