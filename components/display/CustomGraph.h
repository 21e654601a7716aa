#pragma once
// The common base of every graph: a panel that plots a function of a continuous argument
// over a fixed argument range, with an argument axis along the bottom and a function axis
// along the left, a horizontal and a vertical scroll bar, warning and alarm limit lines,
// colour coding of values outside the limits, and a marker with a value read-out.
//
// Everything is drawn into one off-screen image (GraphBitmap) that is copied to the
// screen in one piece. Up to 16 further graphs can lie over a graph as its children:
// they share its image, its argument calibration and its scroll positions, and are drawn
// in the same frame, each with its own colours, limits and function scale. An overlaid
// child is hidden as a widget; it shows only through its parent graph.
//
// The base class asks FuncDefiner for its values; descendants replace the value source
// by overriding GetFunctionValue and PaintDrawPoints. Colours are 0x00BBGGRR numbers.
// A property change redraws the image at once (Paint); unchanged values do nothing.

#include "components/display/Axis.h"
#include "components/display/data/GraphGeometry.h"

#include <QImage>
#include <QLine>
#include <QPen>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QScrollBar;

namespace display {

enum TApproxiStyleItem
{
    asBoldGenPoints = 0x01, // a 37-pixel dot at each joined point
    asDashLine = 0x02       // dotted, one-pixel joining lines
};
using TApproxiStyle = int; // a set of TApproxiStyleItem bits

enum TGraphBevel
{
    gbNone,
    gbLowered,
    gbRaised,
    gbDarkFrame,
    gbLightFrame
};

enum TDrawWidth
{
    dwNormal,
    dwBold
};

// The scroll codes of a bar: line and page steps, thumb positioned, thumb dragged, to the
// top or bottom, scrolling finished.
enum TScrollCode
{
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

class TCustomGraph;

// Width of the framed read-out label of a marker for a text, measured in the label font
// (not in whatever font the bitmap last held): the read-out flips left of the line when
// this width does not fit.
int MarkerLabelWidth(const QString& text);

using TFuncDefiner = std::function<void(double Arg, double* Func)>;
using TGraphNotifyEvent = std::function<void(TCustomGraph* Sender)>;
using TLocationEvent = std::function<void(TCustomGraph* Sender, double Arg, double Func,
                                          int& LocatorX, int& LocatorY)>;
using TGraphScrollEvent = std::function<void(TCustomGraph* Sender, double Value)>;
using TGraphMouseEvent = std::function<void(TCustomGraph* Sender, Qt::MouseButton Button,
                                            Qt::KeyboardModifiers Shift, int X, int Y)>;
// The handler a scroll bar calls; it may change the position.
using TScrollHandler =
    std::function<void(QScrollBar* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TCustomGraph : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomGraph(QWidget* parent = nullptr);
    ~TCustomGraph() override;

    // --- appearance -------------------------------------------------------------------
    bool Approximate() const { return approximate_; }
    void SetApproximate(bool value);
    TApproxiStyle ApproxiStyle() const { return approxiStyle_; }
    void SetApproxiStyle(TApproxiStyle value);
    int BackColor() const { return backColor_; }
    void SetBackColor(int value);
    TGraphBevel Bevel() const { return bevel_; }
    void SetBevel(TGraphBevel value);
    bool CheckValue() const { return checkValue_; }
    void SetCheckValue(bool value);
    int DrawColor() const { return drawColor_; }
    void SetDrawColor(int value);
    int DrawWarnColor() const { return drawWarnColor_; }
    void SetDrawWarnColor(int value);
    int DrawAlarmColor() const { return drawAlarmColor_; }
    void SetDrawAlarmColor(int value);
    TDrawWidth DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(TDrawWidth value);
    bool FuncAxisFull() const { return funcAxisFull_; }
    void SetFuncAxisFull(bool value);
    bool ShowLimitLines() const { return showLimitLines_; }
    void SetShowLimitLines(bool value);
    // [0] BackColor, [1] DrawColor, [2] DrawWarnColor, [3] DrawAlarmColor, [4] argument
    // axis Color, [5] its font colour, [6] function axis Color, [7] its font colour.
    void SetColors(const std::array<int, 8>& colors);

    // --- axes -------------------------------------------------------------------------
    TAxis* ArgAxis() const { return argAxis_.get(); }
    void SetArgAxis(const TAxis& axis); // takes the settings (TAxis::Assign), then Paint
    TAxis* FuncAxis() const { return funcAxis_.get(); }
    void SetFuncAxis(const TAxis& axis);

    // --- argument and function ranges -------------------------------------------------
    double CalibrX() const { return calibrX_; }
    void SetCalibrX(double value); // 0 or less (or NaN) is refused
    double CalibrY() const { return calibrY_; }
    void SetCalibrY(double value); // 0 or less (or NaN) is refused
    double BaseValue() const { return baseValue_; }
    void SetBaseValue(double value);
    double Step() const { return step_; }
    void SetStep(double value); // through SetParmArg
    double GetMinArg() const { return minArg_; }
    double GetMaxArg() const { return maxArg_; }
    double GetMinFunc() const { return minFunc_; }
    double GetMaxFunc() const { return maxFunc_; }
    void SetMaxFunc(double value);
    void SetMinFunc(double value);
    double TotalMinFunc() const { return totalMinFunc_; }
    double TotalMaxFunc() const { return totalMaxFunc_; }
    double GetArgViewRange() const;
    bool ArgLocked() const { return argLocked_; }
    void SetArgLocked(bool value) { argLocked_ = value; }
    // Stores the argument range and step and repaints. Refused with an error message
    // while ArgLocked; a step of 0 or less or a range with maxArg below minArg is refused
    // silently. Descendants extend it (history depth, sampling period).
    virtual void SetParmArg(double minArg, double maxArg, double step);

    double MinNormValue() const { return limits_.MinNormValue; }
    void SetMinNormValue(double value);
    double MaxNormValue() const { return limits_.MaxNormValue; }
    void SetMaxNormValue(double value);
    double MinEdgeValue() const { return limits_.MinEdgeValue; }
    void SetMinEdgeValue(double value);
    double MaxEdgeValue() const { return limits_.MaxEdgeValue; }
    void SetMaxEdgeValue(double value);

    // --- value source -----------------------------------------------------------------
    const TFuncDefiner& FuncDefiner() const { return funcDefiner_; }
    // Rebuilds the function range from the definer over MinArg..MaxArg, then Paint.
    void SetFuncDefiner(TFuncDefiner definer);
    // The value at an argument: kGraphMaxValue without a definer, kGraphNoValue outside
    // (MinArg - CalibrX, MaxArg + CalibrX), else the definer's answer.
    virtual double GetFunctionValue(double arg);

    // --- layout -----------------------------------------------------------------------
    int ClientWidth() const { return clientWidth_; }
    void SetClientWidth(int value);
    int ClientHeight() const { return clientHeight_; }
    void SetClientHeight(int value);
    GraphRect DrawingRect() const { return drawingRect_; }
    int FrameMargin() const { return frameMargin_; }
    bool ArgScroll() const { return argScroll_; }
    void SetArgScroll(bool value);
    bool FuncScroll() const { return funcScroll_; }
    void SetFuncScroll(bool value);
    // Places and sizes the control; the layout is recomputed, the bitmap resized, and
    // every child takes the same bounds. Descendants extend it (argument per pixel).
    virtual void SetBounds(int left, int top, int width, int height);

    // --- coordinates ------------------------------------------------------------------
    // The view as the conversions see it (this graph's scales, the group's totals and
    // frame).
    GraphView View() const;
    double ScrollPosToArg() const;
    double ScrollPosToFunc() const;
    int ArgToX(double arg) const;
    int FuncToY(double func) const;
    // (x of arg, y of its value); y is kGraphNoPixel when the value is not drawn.
    QPoint FuncPointToXY(double arg);
    // The argument under column x and its value; *defined tells whether it is drawn.
    TFuncPoint XToFuncPoint(int x, bool* defined);

    // --- overlay ----------------------------------------------------------------------
    TCustomGraph* ParentGraph() const { return parentGraph_; }
    // Joins the group of `graph` as a child (nullptr or this: becomes its own parent
    // graph). A graph whose group is full stays where it was.
    void SetParentGraph(TCustomGraph* graph);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    TCustomGraph* ChildGraph(int index) const;
    // The group's image: the parent graph's.
    QImage& GraphBitmap();

    // --- marker, locator, scrolling ---------------------------------------------------
    bool ShowPlace() const { return showPlace_; }
    void SetShowPlace(bool value) { showPlace_ = value; }
    bool StoredMarker() const { return storedMarker_; }
    void SetStoredMarker(bool value); // off hides the marker at once
    int MarkerColor() const { return markerColor_; }
    void SetMarkerColor(int value) { markerColor_ = value; }
    QWidget* Locator() const { return locator_; }
    void SetLocator(QWidget* locator);
    int LocatorAnchor() const { return locatorAnchor_; }
    void SetLocatorAnchor(int value) { locatorAnchor_ = value; }
    QString ArgUnits() const { return argUnits_; }
    void SetArgUnits(const QString& value) { argUnits_ = value; }
    QString FuncUnits() const { return funcUnits_; }
    void SetFuncUnits(const QString& value) { funcUnits_ = value; }
    bool MarkerShown() const { return markerShown_; }
    int MarkX() const { return markX_; }
    int MarkY() const { return markY_; }
    // A mouse button is held on the graph (a sampling graph pauses its auto scrolling).
    bool MouseHeld() const { return mouseHeld_; }

    // The pixel points of the data points left (p1) and right (p2) of column x; the base
    // class leaves both unchanged.
    virtual void GetNearestPoints(int x, QPoint& p1, QPoint& p2);

    QScrollBar* HorzScrollBar() const { return horzScrollBar_; }
    QScrollBar* VertScrollBar() const { return vertScrollBar_; }
    // The handlers the bars call; ScrollDraw by default. Another component may wrap them.
    const TScrollHandler& HorzScrollHandler() const { return horzHandler_; }
    void SetHorzScrollHandler(TScrollHandler handler) { horzHandler_ = std::move(handler); }
    const TScrollHandler& VertScrollHandler() const { return vertHandler_; }
    void SetVertScrollHandler(TScrollHandler handler) { vertHandler_ = std::move(handler); }
    // Moves the group's view: every bar of the sender's kind takes the position, Paint,
    // the scroll events of the graph and of each child. scPosition and scEndScroll do
    // nothing.
    void ScrollDraw(QScrollBar* sender, TScrollCode scrollCode, int& scrollPos);
    // Scrolls the group so that arg is at the left edge (func at the bottom) of the view,
    // as far as the range allows.
    void SetScrollArg(double arg);
    void SetScrollFunc(double func);

    // Mouse handling (also called by the parent graph for its children).
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // --- events -----------------------------------------------------------------------
    TGraphNotifyEvent AfterPaint;
    TLocationEvent OnLocation;
    TGraphScrollEvent OnArgScroll;
    TGraphScrollEvent OnFuncScroll;
    TGraphMouseEvent OnMouseDown;
    TGraphMouseEvent OnMouseMove; // Button is the left button while it is held
    TGraphMouseEvent OnMouseUp;

    // --- painting ---------------------------------------------------------------------
    // Redraws the whole group into the bitmap at once and has it copied to the screen.
    virtual void Paint();
    // Has the group's bitmap copied to the screen (after drawing into it directly).
    void CopyBitmapToScreen();

protected:
    // Both axes of this graph.
    virtual void PaintAxis(QPainter& canvas);
    // This graph's curve.
    virtual void PaintDrawPoints(QPainter& canvas);
    // Draws the point of one argument, joined to the previous one (PrevX, PrevY).
    void DrawFuncPoint(QPainter& canvas, double arg);
    // The group's picture: axes, limit lines, curves (children first), markers.
    void PaintGraph(QPainter& canvas);
    void PaintLimitLines(QPainter& canvas);
    // The marker at column x with its read-out placed from row y.
    void MarkedPlace(QPainter& canvas, int x, int y);
    void ChangeDrawingRect();
    void BoxResize();
    // Stores the ranges without checks of ArgLocked and without painting (a step of 0
    // or less is still refused).
    void StoreArgRange(double minArg, double maxArg);
    void StoreStep(double step);

    // Last point drawn; -1 when the next point starts a new line.
    int PrevX = -1;
    int PrevY = -1;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TAxis;
    bool InsertChildGraph(TCustomGraph* child);
    void RemoteChildGraph(TCustomGraph* child);
    void TotalExtremum();
    void LeaveGroup();
    void BecomeOwnParent();
    void SetScrolling(int index, bool value);
    void SetBarThickness(int horz, int vert);
    void PaintFrame(QPainter& canvas);
    void PaintMarkers(QPainter& canvas);
    void BarAction(QScrollBar* bar, int action);
    void CallHandler(QScrollBar* bar, TScrollCode code, int pos);
    void RestoreLocatorParent();
    bool RenderBitmap();
    void ReleaseChildren();

    bool approximate_ = false;
    TApproxiStyle approxiStyle_ = 0;
    std::unique_ptr<TAxis> argAxis_;
    std::unique_ptr<TAxis> funcAxis_;
    bool argScroll_ = true;
    bool funcScroll_ = true;
    QImage bitmap_; // used while the graph is its own parent graph
    QString argUnits_;
    QString funcUnits_;
    int backColor_ = 0;
    double baseValue_ = 0.0;
    TGraphBevel bevel_ = gbLowered;
    std::vector<TCustomGraph*> children_;
    double calibrX_ = 1.0;
    double calibrY_ = 1.0;
    bool checkValue_ = true;
    int clientHeight_ = 0;
    int clientWidth_ = 0;
    int drawColor_ = 0;
    int drawAlarmColor_ = 0;
    int drawWarnColor_ = 0;
    TDrawWidth drawWidth_ = dwNormal;
    GraphRect drawingRect_;
    bool funcAxisFull_ = false;
    TFuncDefiner funcDefiner_;
    QScrollBar* horzScrollBar_ = nullptr;
    QScrollBar* vertScrollBar_ = nullptr;
    int horzBarThick_ = kGraphScrollBarThick;
    int vertBarThick_ = kGraphScrollBarThick;
    TScrollHandler horzHandler_;
    TScrollHandler vertHandler_;
    QPointer<QWidget> locator_;
    QPointer<QWidget> locatorHome_; // the locator's own parent before it was assigned
    int locatorAnchor_ = 0;
    bool argLocked_ = false;
    int markerColor_ = 0;
    double maxArg_ = 0.0;
    double maxFunc_ = 0.0;
    double minArg_ = 0.0;
    double minFunc_ = 0.0;
    GraphLimits limits_;
    TCustomGraph* parentGraph_ = nullptr;
    bool showLimitLines_ = false;
    bool showPlace_ = false;
    double step_ = 1.0;
    bool storedMarker_ = false;
    double totalMaxFunc_ = 0.0;
    double totalMinFunc_ = 0.0;
    int frameMargin_ = 2;
    bool markerShown_ = false;
    int markX_ = 0;
    int markY_ = 0;
    bool mouseHeld_ = false;
    bool wasVisible_ = true;   // visibility before the graph was overlaid
    bool inSetBounds_ = false; // guards resizeEvent against SetBounds
    bool bitmapStale_ = true;  // the bitmap needs drawing before it is shown
    int funcBand_ = 0;         // axis band thickness as of the last layout
    int argBand_ = 0;
    int paintLock_ = 0; // Paint waits while a batch of changes is made
    // Joining segments of one pen are collected while the group is painted and drawn in
    // one call; any other drawing flushes them first, so the order stays the same.
    bool batchLines_ = false;
    std::vector<QLine> pendingLines_;
    QPen pendingPen_;
    int pendingColorNumber_ = -1; // pendingPen_'s colour as a colour number
    void FlushLines(QPainter& canvas);
    void PaintCurve(QPainter& canvas);
    std::optional<GraphView> paintView_; // while the curve is painted
    void UsePendingPen(QPainter& canvas, int color, const QColor& qcolor, int width,
                       Qt::PenStyle style);
    const QColor& ValueColor(double f, int& color);
    void DrawJoiningSegment(QPainter& canvas, int x, int y, int color, const QColor& qcolor);
    void DrawLonePoint(QPainter& canvas, int x, int y, int color, const QColor& qcolor);
    int lastColorNumber_ = -1;
    QColor lastColor_;
};

} // namespace display
