#pragma once
// The settings panel ("Панель установок") behind the administrator password: sound and
// alarm blocking, close blocking, printing margins and colour. It shows and reads a
// SettingsValues and keeps the left and right margins within 27 mm together; what OK does
// is the main form's (SettingsPanelModel.h).

#include "workstation/model/SettingsPanelModel.h"

#include <QFrame>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace ws {

class TSettingsPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TSettingsPanel(QWidget* parent);

    void Fill(const SettingsValues& values);
    SettingsValues Values() const;
    // Any click on a check box or change of a margin since the last Fill.
    bool SettingsChanged() const { return changed_; }

    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* CloseButton() const { return close_; }

Q_SIGNALS:
    void Accepted();
    void Cancelled(bool byCloseButton);

private:
    QCheckBox* checkBox(const QString& name, const QString& caption);
    QSpinBox* marginBox(const QString& name, int low, int high);
    void PageMarginChange(QSpinBox* changed);

    QCheckBox* speakerTA_;
    QCheckBox* speakerHA_;
    QCheckBox* interfaceAlarmOff_;
    QCheckBox* deviceAlarmOff_;
    QCheckBox* closeDisabled_;
    QSpinBox* left_;
    QSpinBox* right_;
    QSpinBox* top_;
    QSpinBox* bottom_;
    QCheckBox* coloredPrint_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* close_;
    bool changed_ = false;
    bool filling_ = false;
};

} // namespace ws
