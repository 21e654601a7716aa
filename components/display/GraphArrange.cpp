/*
 * Keeps an arrange bar in step with one graph. SetGraph wraps the vertical scroll handler of the
 * graph's group owner, which is the parent graph or else the graph itself. Each vertical scroll
 * then runs the saved handler, and Conform fits the bar's range, place and arrows to the graph.
 * Dragging an arrow reaches the graph through ValueChange. RestoreScrollHandler gives the saved
 * handler back before another graph is taken and in the destructor.
 */
#include "components/display/GraphArrange.h"

#include "utils/Numeric.h"

namespace display {

TGraphArrange::TGraphArrange(QWidget* parent) : TArrangeBar(parent)
{
    SetArrangeCount(4);
    SetBarOrientation(boVertical);
    // Arrow drags go to ValueChange, which maps each arrow index to one of the graph's four
    // limits.
    OnValueChange = [this](TArrangeBar* sender, int index, double value) {
        ValueChange(sender, index, value);
    };
}

TGraphArrange::~TGraphArrange()
{
    RestoreScrollHandler();
}

void TGraphArrange::ForgetHandlerOwner()
{
    handlerOwner_ = nullptr;
    savedHandler_ = nullptr;
}

void TGraphArrange::RestoreScrollHandler()
{
    if (handlerOwner_) {
        // Drops the owner's destroyed connection first, so handing the handler back cannot later
        // trigger ForgetHandlerOwner.
        disconnect(handlerOwner_, &QObject::destroyed, this, nullptr);
        handlerOwner_->SetVertScrollHandler(savedHandler_);
    }
    handlerOwner_ = nullptr;
    savedHandler_ = nullptr;
}

void TGraphArrange::SetGraph(TCustomGraph* graph)
{
    if (graph_ == graph)
        return;
    RestoreScrollHandler();
    // Drops the old graph's destroyed connection, so its handler cannot clear graph_ once the
    // graph_ points to the new graph.
    if (graph_)
        disconnect(graph_, &QObject::destroyed, this, nullptr);
    graph_ = graph;
    if (graph) {
        TCustomGraph* owner = graph->ParentGraph() ? graph->ParentGraph() : graph;
        // A graph destroyed first is forgotten; its group gets its own handler back. The
        // graph is half destroyed when this runs, so it is only forgotten, never reached.
        connect(graph, &QObject::destroyed, this, [this, ownsHandler = owner == graph] {
            graph_ = nullptr;
            if (ownsHandler)
                ForgetHandlerOwner();
            RestoreScrollHandler();
            update();
        });
        // A child graph's group owner may also be destroyed first; then only the wrapping state is
        // dropped.
        if (owner != graph)
            connect(owner, &QObject::destroyed, this, [this] { ForgetHandlerOwner(); });
        handlerOwner_ = owner;
        // The handler is saved before the wrapper is installed, so ScrollFunc can chain to it.
        savedHandler_ = owner->VertScrollHandler();
        owner->SetVertScrollHandler([this](QScrollBar* sender, TScrollCode code, int& pos) {
            ScrollFunc(sender, code, pos);
        });
    }
    Conform();
}

void TGraphArrange::ValueChange(TArrangeBar*, int index, double value)
{
    if (!graph_)
        return;
    switch (index) {
    case 0:
        graph_->SetMaxEdgeValue(value);
        break;
    case 1:
        graph_->SetMinEdgeValue(value);
        break;
    case 2:
        graph_->SetMaxNormValue(value);
        break;
    case 3:
        graph_->SetMinNormValue(value);
        break;
    default:
        break;
    }
}

void TGraphArrange::ScrollFunc(QScrollBar* sender, TScrollCode scrollCode, int& scrollPos)
{
    // The saved handler gets the graph's own vertical bar while the graph lives, else the bar that
    // sent the scroll.
    if (savedHandler_)
        savedHandler_(graph_ ? graph_->VertScrollBar() : sender, scrollCode, scrollPos);
    Conform();
}

void TGraphArrange::Conform()
{
    TCustomGraph* g = graph_;
    if (!g) {
        update();
        return;
    }
    const GraphView view = g->View();
    const double calibrY = g->CalibrY();
    const double min = g->ScrollPosToFunc();
    // The visible function span is the plotting height in pixels times CalibrY: height 200, band
    // 20, margin 10, calibrY 0.5 and min 0 give max 85.
    const double max = min + (g->ClientHeight() - view.ArgBand - g->FrameMargin()) * calibrY;
    SetMin(min);
    SetMax(max);
    // The span is turned back into pixels and the crawler thickness is added. The bar sits 2
    // pixels right of the graph, with its top half a crawler above the frame margin.
    const int height = utils::RoundToInt((max - min) / calibrY) + CrawlerThick();
    SetBounds(g->x() + g->width() + 2, g->y() + g->FrameMargin() - HalfCrawler(), width(), height);
    // The arrows take the graph's limits: 0 upper alarm, 1 lower alarm, 2 upper warning,
    // 3 lower warning, as many as the bar has.
    const double limits[] = {g->MaxEdgeValue(), g->MinEdgeValue(), g->MaxNormValue(),
                             g->MinNormValue()};
    // A bar with more than four arrows has no limits to take, so none of its arrows are set.
    if (ArrangeCount() >= 1 && ArrangeCount() <= 4)
        for (int i = ArrangeCount() - 1; i >= 0; --i)
            SetValue(i, limits[i]);
}

} // namespace display
