#pragma once
// The settings panel ("Панель установок") behind the administrator password: sound and
// alarm blocking, close blocking, printing margins and colour. It shows and reads a
// SettingsValues and keeps the left and right margins within 27 mm together; what OK does
// is the main form's (SettingsPanelModel.h).

#include "workstation/model/SettingsPanelModel.h"

#include <QFrame>

#include <optional>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace display {
class TSpinEdit;
}

namespace ws {

class TSettingsPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TSettingsPanel(QWidget* parent);

    void Fill(const SettingsValues& values);
    // Nothing when a margin holds text that is not a number (the edit has said so).
    std::optional<SettingsValues> Values() const;
    // Any click on a check box or change of a margin since the last Fill.
    bool SettingsChanged() const { return changed_; }

    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* CloseButton() const { return close_; }

Q_SIGNALS:
    void Accepted();
    void Cancelled(bool byCloseButton);

private:
    // The panel's parts from top to bottom, made in this order (the focus follows it).
    void buildTitleBar(QVBoxLayout& outer);
    void buildAlarmGroups(QVBoxLayout& outer);
    void buildPrintingGroup(QVBoxLayout& outer);
    void buildButtons(QVBoxLayout& outer);
    // A framed group under `outer` with the caption; its rows go into the layout returned.
    QVBoxLayout* group(QVBoxLayout& outer, const QString& caption);
    QCheckBox* checkBox(const QString& name, const QString& caption);
    display::TSpinEdit* marginBox(const QString& name, int low, int high);
    void PageMarginChange(display::TSpinEdit* changed);

    QCheckBox* speakerTA_;
    QCheckBox* speakerHA_;
    QCheckBox* interfaceAlarmOff_;
    QCheckBox* deviceAlarmOff_;
    QCheckBox* closeDisabled_;
    display::TSpinEdit* left_;
    display::TSpinEdit* right_;
    display::TSpinEdit* top_;
    display::TSpinEdit* bottom_;
    QCheckBox* coloredPrint_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* close_;
    bool changed_ = false;
    bool filling_ = false;
};

} // namespace ws
