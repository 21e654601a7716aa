#pragma once
// Up to 16 labels, each shown exactly while its discrete input of the data bus is true.
// The control itself draws nothing; it gives the labels a common place (LabelsAlignment)
// and follows them when it is moved or sized. The labels are not owned and should share
// the control's parent.

#include "components/scada/DataBusControl.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;

namespace scada {

enum TLabelsAlignment
{
    laNone,
    laLeftBound,
    laTopBound,
    laAllBounds
};

class TStateLabels : public QWidget, public TDataBusControl
{
    Q_OBJECT
public:
    static constexpr int kMaxLabels = 16;

    explicit TStateLabels(QWidget* parent = nullptr);

    // Hides the label, aligns it and appends it; ignored (false) when 16 are held.
    bool AddLabel(QLabel* label, int parameterIndex);
    int LabelsCount() const { return int(labels_.size()); }
    QLabel* GetLabel(int i) const;      // nullptr outside 0 .. count - 1
    int GetParameterIndex(int i) const; // 0 outside

    TLabelsAlignment LabelsAlignment() const { return alignment_; }
    void SetLabelsAlignment(TLabelsAlignment alignment);
    void SetBounds(int left, int top, int width, int height);

    void DataBusUpdate(TDataBus& bus) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void align(QLabel& label) const;
    void alignAll();

    struct Entry
    {
        QPointer<QLabel> Label;
        int ParameterIndex = 0;
    };
    std::vector<Entry> labels_;
    TLabelsAlignment alignment_ = laNone;
};

} // namespace scada
