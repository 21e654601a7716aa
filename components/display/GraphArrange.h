#pragma once
// An arrange bar attached to a graph: it stands right of the graph, spans the graph's
// visible function range, and its four arrows are the graph's upper and lower alarm
// limits and upper and lower warning limits. Dragging an arrow moves the limit line;
// scrolling the graph vertically moves the arrows with the scale.
//
// The bar wraps the vertical scroll handler of the graph's group and gives it back when
// it is given another graph or destroyed; a graph destroyed first is simply forgotten.

#include "components/display/ArrangeBar.h"
#include "components/display/CustomGraph.h"

#include <QPointer>

namespace display {

class TGraphArrange : public TArrangeBar
{
    Q_OBJECT

public:
    explicit TGraphArrange(QWidget* parent = nullptr);
    ~TGraphArrange() override;

    TCustomGraph* Graph() const { return graph_; }
    void SetGraph(TCustomGraph* graph);

    // Adapts range, place and arrows to the graph; without one only repaints.
    void Conform();

private:
    void ValueChange(TArrangeBar* sender, int index, double value);
    void ScrollFunc(QScrollBar* sender, TScrollCode scrollCode, int& scrollPos);
    void RestoreScrollHandler();
    // Drops the graph whose handler is wrapped without reaching it: it is being destroyed.
    void ForgetHandlerOwner();

    QPointer<TCustomGraph> graph_;
    QPointer<TCustomGraph> handlerOwner_; // the group's graph whose handler is wrapped
    TScrollHandler savedHandler_;
};

} // namespace display
