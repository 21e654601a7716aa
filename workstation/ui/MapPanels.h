#pragma once
// The floating panels of the plant map: object properties, setpoints and a single
// sensor's properties. Each has a title bar that drags it, an "X" button, OK and
// "Отмена"; the panel only shows and reads its values, the main form decides what they do.

#include <QFrame>
#include <QPoint>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace display {
class TSpinEdit;
}

namespace ws {

struct ObjectProperties;
struct Setpoints;

// A panel on the map with a draggable title.
class TMapPanel : public QFrame
{
    Q_OBJECT
public:
    TMapPanel(const QString& name, const QString& title, QWidget* parent);

    QLabel* Title() const { return title_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* CloseButton() const { return close_; }
    void SetTitle(const QString& text);
    // Brought to the front and shown.
    void ShowPanel();

Q_SIGNALS:
    void Accepted();
    // "Отмена" (byCloseButton false) or "X".
    void Cancelled(bool byCloseButton);

protected:
    QFormLayout* Fields() const { return fields_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* title_;
    QPushButton* close_;
    QFormLayout* fields_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPoint panelDragPoint_;
    bool dragging_ = false;
};

// "Свойства": number, group, culture and class, label, form, sizes, capacity, suspensions.
class TSilagePropertysPanel : public TMapPanel
{
    Q_OBJECT
public:
    explicit TSilagePropertysPanel(QWidget* parent);

    QComboBox* CultureBox() const { return cultureBox_; }
    QComboBox* CultureClassBox() const { return classBox_; }
    QLineEdit* SilageLabel() const { return label_; }
    display::TSpinEdit* SilageCapacity() const { return capacity_; }

    void SetCultures(const QStringList& cultures);
    // Fills the fields; the culture list entry equal to the culture is selected (none
    // when absent).
    void Fill(const ObjectProperties& p, const QString& group, int form, int sizeL, int sizeW,
              int tsbCount);
    // Nothing when a number field holds text that is not a number (it has said so).
    std::optional<ObjectProperties> Values() const;

private:
    QLineEdit* number_;
    QLineEdit* group_;
    QComboBox* cultureBox_;
    QComboBox* classBox_;
    QLineEdit* label_;
    QComboBox* form_;
    QSpinBox* length_;
    QSpinBox* width_;
    display::TSpinEdit* capacity_;
    QSpinBox* tsbCount_;
};

// "Уставки": TMAX, TMIN, allowed rise and fall per hour.
class TSilageSettingsPanel : public TMapPanel
{
    Q_OBJECT
public:
    explicit TSilageSettingsPanel(QWidget* parent);

    display::TSpinEdit* Tmax() const { return tmax_; }
    display::TSpinEdit* Tmin() const { return tmin_; }
    display::TSpinEdit* Tinc() const { return tinc_; }
    display::TSpinEdit* Tdec() const { return tdec_; }

    void Fill(const Setpoints& s);
    // What was typed; nothing when a field holds text that is not a number, or a limit that
    // is not a whole number (it has said so).
    std::optional<Setpoints> Values() const;

private:
    display::TSpinEdit* tmax_;
    display::TSpinEdit* tmin_;
    display::TSpinEdit* tinc_;
    display::TSpinEdit* tdec_;
};

// "Датчик": the suspension and device numbers, the sensor in use and its correction.
class TSensorPropertysPanel : public TMapPanel
{
    Q_OBJECT
public:
    explicit TSensorPropertysPanel(QWidget* parent);

    QCheckBox* SensorOnline() const { return online_; }
    display::TSpinEdit* MT() const { return mt_; }

    void Fill(int tsbNumber, int address, bool enabled, double mt);

private:
    QLineEdit* tsbNo_;
    QLineEdit* deviceNo_;
    QCheckBox* online_;
    display::TSpinEdit* mt_;
};

} // namespace ws
