#pragma once
// A scroll box that stacks its children from top to bottom, each directly below the
// previous one in the order they were added, optionally stretched to its full width;
// scrolling moves the whole stack. Children go into the box's viewport (AddChild, or
// any widget whose parent becomes the viewport).

#include <QAbstractScrollArea>
#include <QPointer>
#include <vector>

namespace display {

// Tops of a stack of children of the given heights, scrolled down by scrollPos.
std::vector<int> StackTops(const std::vector<int>& heights, int scrollPos);

class TAlignGroupBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TAlignGroupBox(QWidget* parent = nullptr);

    bool AdjustChildWidth() const { return adjustChildWidth_; }
    void SetAdjustChildWidth(bool value);

    // Makes child the last one of the stack.
    void AddChild(QWidget* child);
    // The stacked children in their order.
    std::vector<QWidget*> Children() const;

    // Lays the stack out again and sets the scroll range.
    void AlignControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollRange(int total);

    bool adjustChildWidth_ = true;
    bool aligning_ = false;
    std::vector<QPointer<QWidget>> children_;
};

} // namespace display
