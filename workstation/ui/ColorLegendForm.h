#pragma once
// The colour legend's editor: a swatch per band (a click picks its colour), an edit per
// boundary between neighbouring bands, and the buttons "Отменить" (reload the saved
// legend), "Исходная" (load the installation legend) and "Закрыть". Every change takes
// effect in the legend at once; closing saves it when it has changed.

#include "workstation/model/ColorLegend.h"

#include <QDialog>
#include <QFrame>
#include <array>
#include <functional>
#include <optional>

class QPushButton;

namespace display {
class TSpinEdit;
}

namespace ws {

class TColorLegendForm : public QDialog
{
    Q_OBJECT
public:
    // Picks a colour starting from `current`; empty when the choice is cancelled.
    using ColorChooser = std::function<std::optional<uint32_t>(uint32_t current)>;

    // Edits `legend`, kept in the files `datPath` (in use) and `defPath` (installation).
    TColorLegendForm(TColorLegend& legend, QString datPath, QString defPath,
                     QWidget* parent = nullptr);
    // The program's legend and files of the current directory.
    explicit TColorLegendForm(QWidget* parent = nullptr);

    // Called after every change of the legend (the main form repaints its strip).
    void SetLegendChanged(std::function<void()> handler) { legendChanged_ = std::move(handler); }
    // Replaces the colour dialog (the default is QColorDialog).
    void SetColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }

    QFrame* Shape(int band) const { return shapes_[band]; }
    display::TSpinEdit* SpinEdit(int boundary) const { return spinEdits_[boundary - 1]; }
    QPushButton* RestoreBtn() const { return restoreBtn_; }
    QPushButton* DefaultBtn() const { return defaultBtn_; }
    QPushButton* FormCloseBtn() const { return formCloseBtn_; }

    void FormCreate();
    void ShapeMouseDown(int band);
    void SpinEditChange(int boundary);
    void RestoreBtnClick();
    void DefaultBtnClick();
    void FormCloseBtnClick() { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void NotifyChanged();

    TColorLegend& legend_;
    TColorLegend saved_; // as the file holds it (opened, or "Отменить"): closing saves changes
    QString datPath_;
    QString defPath_;
    std::array<QFrame*, kColorBandCount> shapes_{};
    std::array<display::TSpinEdit*, kColorBandCount - 1> spinEdits_{};
    QPushButton* restoreBtn_ = nullptr;
    QPushButton* defaultBtn_ = nullptr;
    QPushButton* formCloseBtn_ = nullptr;
    std::function<void()> legendChanged_;
    ColorChooser chooseColor_;
    bool filling_ = false;
};

// Global editor of the main form (the latest one opened).
extern TColorLegendForm* ColorLegendForm;

// Opens a further editor owned by `owner`, shown at once, modeless and on top.
TColorLegendForm* ActivateLegendForm(QWidget* owner, std::function<void()> legendChanged);

} // namespace ws
