#pragma once
// The panels the report form's trends open with the right button: "Цвет трендов", the
// colour legend of the upper trend whose labels open the colour dialog, and
// " Выбрать тренд ", the choice of the group's object whose levels the lower trend shows.

#include "workstation/model/ReportTrends.h"

#include <QFrame>
#include <QLabel>
#include <array>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace ws {

// A label that reports a left click.
class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A panel over a trend: clicks on it never reach the trend (no marker under a panel).
class TTrendPanel : public QFrame
{
    Q_OBJECT
public:
    TTrendPanel(QWidget* parent, const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TTrendColorsPanel : public TTrendPanel
{
    Q_OBJECT
public:
    explicit TTrendColorsPanel(QWidget* parent);

    TClickLabel* ColorLabel(int trend) const { return labels_[trend]; }
    QPushButton* CloseBtn() const { return closeBtn_; }
    // Each label reads its trend's caption ("Тренд n" while none is set).
    void SetCaptions(const ReportTrendItems& items);
    void SetColor(int trend, uint32_t color);

    // A label was clicked.
    std::function<void(int trend)> OnLabelClick;

private:
    std::array<TClickLabel*, kGroupTrendCount> labels_{};
    QPushButton* closeBtn_;
};

class TSelectTrendPanel : public TTrendPanel
{
    Q_OBJECT
public:
    explicit TSelectTrendPanel(QWidget* parent);

    QRadioButton* Button(int index) const { return buttons_[index]; }
    QPushButton* CloseBtn() const { return closeBtn_; }
    // Captions and slots; a trend the level trend cannot follow is disabled.
    void SetItems(const ReportTrendItems& items);
    int SlotOf(int index) const;
    int Selected() const;
    // Checks the item without running OnSelect (-1: none).
    void Select(int index);

    // The user chose an item.
    std::function<void(int index)> OnSelect;

private:
    QButtonGroup* group_;
    std::array<QRadioButton*, kGroupTrendCount> buttons_{};
    std::array<int, kGroupTrendCount> slots_{-1, -1, -1};
    QPushButton* closeBtn_;
};

} // namespace ws
