#pragma once
// Graphs of recorded data: every record of a dataset is one point, its date and time the
// argument. TReportGraph plots one value field; TReportMultiGraph up to four, as four
// trends in four colours on the function scale of trend 0.

#include "components/display/ReportGraphBase.h"

#include <array>

namespace display {

class TReportGraph : public TReportGraphBase
{
    Q_OBJECT

public:
    explicit TReportGraph(QWidget* parent = nullptr);

    // Opens the dataset and shows it, or stops showing (the data read stay).
    void SetActive(bool value) override;
    QString ValueField() const { return valueField_; }
    void SetValueField(const QString& value);

    double MaxValue() const { return data_.Series[0].MaxValue; }
    double MinValue() const { return data_.Series[0].MinValue; }
    const std::vector<double>& RecordValues() const { return data_.Series[0].Values; }
    // The current record's value; kGraphNoValue for a missing or empty field.
    double RecordValue() const { return RecordValueOf(valueField_); }

    void Refresh() override;

protected:
    void PaintDrawPoints(QPainter& canvas) override;

private:
    QString valueField_;
};

class TReportMultiGraph : public TReportGraphBase
{
    Q_OBJECT

public:
    static constexpr int kTrendCount = 4;

    explicit TReportMultiGraph(QWidget* parent = nullptr);

    // Like TReportGraph's, needing value field 0; turning off clears the graph.
    void SetActive(bool value) override;

    // Trend indexes are 0..3; another index shows the error message and the getters
    // answer 0 (an empty name) while the setters change nothing.
    QString GetValueField(int index) const;
    void SetValueField(int index, const QString& value);
    // Trend 0 is drawn in DrawColor, trends 1..3 in their own colours (0x00BBGGRR).
    int GetTrendColor(int index) const;
    void SetTrendColor(int index, int color);
    double GetMaxValue(int index) const;
    double GetMinValue(int index) const;
    const std::vector<double>& RecordValues(int index) const;
    double RecordValue(int index) const;
    // The trend being painted; 0 outside painting.
    int CurrentTrend() const { return currentTrend_; }

    void Refresh() override;
    void Paint() override;

protected:
    void PaintDrawPoints(QPainter& canvas) override;

private:
    bool CheckIndex(int index, bool colorText = false) const;

    std::array<QString, kTrendCount> valueFields_;
    std::array<int, kTrendCount> trendColors_{};
    bool paintingTrends_ = false;
};

} // namespace display
