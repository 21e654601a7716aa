/*
 * Builds the floating panels of the plant map. TMapPanel makes the title bar, the "X" button, an
 * empty form layout and the OK and "Отмена" buttons, and turns clicks on them into the Accepted
 * and Cancelled signals. Each subclass adds its rows to Fields() and offers Fill to show values
 * and, where it has one, Values to read back what was typed. Values reads number fields through
 * ConfirmedValue and gives nothing as soon as one field does not hold a number. A panel is dragged
 * by its title through an event filter that moves it with the cursor.
 */
#include "workstation/ui/MapPanels.h"

#include "workstation/model/CultureList.h"
#include "workstation/model/ObjectEdits.h"
#include "workstation/model/ObjectForm.h"
#include "workstation/poll/TSBPropertyEdits.h"

#include "components/display/SpinEdit.h"
#include "utils/Numeric.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ws {

namespace {

// A field that only shows a value: it is disabled, so it cannot be edited.
QLineEdit* ShownOnly(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEnabled(false);
    return edit;
}

QSpinBox* SpinBox(QWidget* parent, const QString& name, int low, int high)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

// A field the dispatcher types a number into: the comma or the point as the decimal
// separator, the typed text confirmed before an arrow steps it, at most as many decimals
// as the table column it is written to holds.
display::TSpinEdit* NumberEdit(QWidget* parent, const QString& name, double low, double high,
                               double increment, int decimals)
{
    auto* edit = new display::TSpinEdit(parent);
    edit->setObjectName(name);
    edit->SetDecimals(decimals);
    // The workstation writes decimals with a comma.
    edit->SetDecimalSeparator(QLatin1Char(','));
    edit->SetMinValue(low);
    edit->SetMaxValue(high);
    edit->SetIncrement(increment);
    return edit;
}

// The typed whole number; nothing after the edit reported text that is not one (a
// decimal included: the field takes whole numbers only, and its bounds fit an int).
std::optional<int> WholeNumber(display::TSpinEdit& edit)
{
    // No confirmed value gives nothing; any other value is rounded to the nearest whole number, so
    // 12.6 gives 13.
    const std::optional<double> v = edit.ConfirmedValue();
    return v ? std::optional<int>(int(std::lround(*v))) : std::nullopt;
}

} // namespace

TMapPanel::TMapPanel(const QString& name, const QString& title, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    // The bottom margin is larger than the others, leaving room below the OK and "Отмена" row.
    outer->setContentsMargins(2, 2, 2, 6);
    auto* bar = new QHBoxLayout;
    title_ = new QLabel(title, this);
    title_->setObjectName(name + QStringLiteral("Title"));
    title_->setAutoFillBackground(true);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(titlePalette);
    title_->setMinimumHeight(20);
    title_->setCursor(Qt::SizeAllCursor);
    // The panel watches its own title label, and eventFilter turns the mouse events on it into
    // dragging.
    title_->installEventFilter(this);
    bar->addWidget(title_, 1);
    close_ = new QPushButton(QStringLiteral("X"), this);
    close_->setObjectName(name + QStringLiteral("Close"));
    close_->setFixedSize(20, 20);
    bar->addWidget(close_);
    outer->addLayout(bar);
    fields_ = new QFormLayout;
    fields_->setContentsMargins(8, 4, 8, 4);
    outer->addLayout(fields_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(name + QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(name + QStringLiteral("Cancel"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TMapPanel::Accepted);
    // Both buttons emit Cancelled; the argument tells "Отмена" (false) apart from "X" (true).
    connect(cancel_, &QPushButton::clicked, this, [this] { Q_EMIT Cancelled(false); });
    connect(close_, &QPushButton::clicked, this, [this] { Q_EMIT Cancelled(true); });
    // A new panel starts hidden until ShowPanel is called.
    hide();
}

void TMapPanel::SetTitle(const QString& text)
{
    title_->setText(text);
}

void TMapPanel::ShowPanel()
{
    // The panel is sized to its fields and raised above the map objects before it shows.
    adjustSize();
    raise();
    show();
}

bool TMapPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other watched object go to the base class unchanged.
    if (watched != title_)
        return QFrame::eventFilter(watched, event);
    // PanelTitleMouseDown / PanelTitleMouseMove: the panel follows the cursor. The event
    // is taken as a mouse event only once its type says it is one.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A left press on the title records the cursor's global position and starts a drag; the
        // event is consumed.
        if (auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton) {
            panelDragPoint_ = mouse->globalPosition().toPoint();
            dragging_ = true;
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (auto* mouse = static_cast<QMouseEvent*>(event);
            dragging_ && (mouse->buttons() & Qt::LeftButton)) {
            const QPoint now = mouse->globalPosition().toPoint();
            // The panel moves by the cursor's change in global coordinates, so its own movement
            // does not disturb the next step. A cursor going from (100,100) to (110,105) moves the
            // panel by (10,5).
            move(pos() + now - panelDragPoint_);
            panelDragPoint_ = now;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Releasing any button ends the drag; the event still goes on to the base class.
        dragging_ = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

TSilagePropertysPanel::TSilagePropertysPanel(QWidget* parent)
    : TMapPanel(QStringLiteral("SilagePropertys"), QStringLiteral("  Свойства"), parent)
{
    number_ = ShownOnly(this);
    number_->setObjectName(QStringLiteral("SilageNo"));
    group_ = ShownOnly(this);
    group_->setObjectName(QStringLiteral("GroupName"));
    cultureBox_ = new QComboBox(this);
    cultureBox_->setObjectName(QStringLiteral("CultureBox"));
    cultureBox_->setEditable(true);
    cultureBox_->setInsertPolicy(QComboBox::NoInsert);
    cultureBox_->lineEdit()->setMaxLength(kCultureNameLength + 1); // room for the "-" of a delete
    classBox_ = new QComboBox(this);
    classBox_->setObjectName(QStringLiteral("CultureClassBox"));
    classBox_->setEditable(true);
    classBox_->setInsertPolicy(QComboBox::NoInsert);
    classBox_->addItems(CultureList::GrainClasses());
    classBox_->lineEdit()->setMaxLength(kGrainClassLength);
    label_ = new QLineEdit(this);
    label_->setObjectName(QStringLiteral("SilageLabel"));
    form_ = new QComboBox(this);
    form_->setObjectName(QStringLiteral("SilageForm"));
    for (const ObjectFormTraits& form : ObjectForms())
        form_->addItem(form.Caption.toString());
    // Form, length, width and the suspension count are shown but cannot be edited.
    form_->setEnabled(false);
    length_ = SpinBox(this, QStringLiteral("SilageLength"), -32768, 32767);
    length_->setEnabled(false);
    width_ = SpinBox(this, QStringLiteral("SilageWidth"), -32768, 32767);
    width_->setEnabled(false);
    capacity_ =
        NumberEdit(this, QStringLiteral("SilageCapacity"), 0, 99999999, 1, kCapacityDecimals);
    tsbCount_ = SpinBox(this, QStringLiteral("TSBCount"), 0, 100);
    tsbCount_->setEnabled(false);
    Fields()->addRow(QStringLiteral("Номер:"), number_);
    Fields()->addRow(QStringLiteral("Группа:"), group_);
    Fields()->addRow(QStringLiteral("Культура:"), cultureBox_);
    Fields()->addRow(QStringLiteral("Класс:"), classBox_);
    Fields()->addRow(QStringLiteral("Метка:"), label_);
    Fields()->addRow(QStringLiteral("Форма:"), form_);
    Fields()->addRow(QStringLiteral("Длина:"), length_);
    Fields()->addRow(QStringLiteral("Ширина:"), width_);
    Fields()->addRow(QStringLiteral("Вместимость, т:"), capacity_);
    Fields()->addRow(QStringLiteral("Термоподвесок:"), tsbCount_);
}

void TSilagePropertysPanel::SetCultures(const QStringList& cultures)
{
    // Signals are blocked so that rebuilding the list does not report culture changes.
    const QSignalBlocker block(cultureBox_);
    const QString text = cultureBox_->currentText();
    cultureBox_->clear();
    cultureBox_->addItems(cultures);
    // The previous text is selected again when the new list holds it. Otherwise indexOf gives -1
    // and the edit text is cleared, so a culture that has left the list disappears from the field.
    cultureBox_->setCurrentIndex(cultures.indexOf(text));
    if (cultureBox_->currentIndex() < 0)
        cultureBox_->setEditText(QString());
}

void TSilagePropertysPanel::Fill(const ObjectProperties& p, const QString& group, int form,
                                 int sizeL, int sizeW, int tsbCount)
{
    number_->setText(p.Number);
    group_->setText(group);
    {
        const QSignalBlocker block(cultureBox_);
        // A stored culture is shown whole even when the list lacks it or it is longer
        // than a list entry, so that saving the other properties keeps it.
        cultureBox_->lineEdit()->setMaxLength(std::max<int>(kCultureNameLength, p.Culture.size()) +
                                              1);
        // findText gives -1 when the culture is not in the list; the culture is then put into the
        // edit text by itself.
        cultureBox_->setCurrentIndex(cultureBox_->findText(p.Culture, Qt::MatchExactly));
        if (cultureBox_->currentIndex() < 0)
            cultureBox_->setEditText(p.Culture);
    }
    classBox_->setEditText(p.GrainClass);
    label_->setText(p.LabelText);
    // A form index outside the list leaves no form selected.
    form_->setCurrentIndex(form >= 0 && form < form_->count() ? form : -1);
    length_->setValue(sizeL);
    width_->setValue(sizeW);
    capacity_->SetValue(p.Capacity);
    tsbCount_->setValue(tsbCount);
}

std::optional<ObjectProperties> TSilagePropertysPanel::Values() const
{
    // Capacity is the only number this panel reads; when it is not confirmed, no properties are
    // returned.
    const std::optional<int> capacity = WholeNumber(*capacity_);
    if (!capacity)
        return std::nullopt;
    // The culture and class are taken from the edit text, so a name typed outside the list is
    // kept.
    return ObjectProperties{number_->text(), cultureBox_->currentText(), classBox_->currentText(),
                            label_->text(), *capacity};
}

TSilageSettingsPanel::TSilageSettingsPanel(QWidget* parent)
    : TMapPanel(QStringLiteral("SilageSettings"), QStringLiteral("  Температурные уставки"), parent)
{
    tmax_ = NumberEdit(this, QStringLiteral("Tmax"), kLowestSetpoint, kHighestSetpoint, 1,
                       kLimitDecimals);
    tmin_ = NumberEdit(this, QStringLiteral("Tmin"), kLowestSetpoint, kHighestSetpoint, 1,
                       kLimitDecimals);
    // The allowed rise and fall go from 0 to kMaxRate in steps of 0.05.
    tinc_ = NumberEdit(this, QStringLiteral("Tinc"), 0.0, kMaxRate, 0.05, kRateDecimals);
    tdec_ = NumberEdit(this, QStringLiteral("Tdec"), 0.0, kMaxRate, 0.05, kRateDecimals);
    Fields()->addRow(QStringLiteral("Максимальная температура, °C:"), tmax_);
    Fields()->addRow(QStringLiteral("Минимальная температура, °C:"), tmin_);
    Fields()->addRow(QStringLiteral("Допустимый рост, °C/час:"), tinc_);
    Fields()->addRow(QStringLiteral("Допустимое падение, °C/час:"), tdec_);
}

void TSilageSettingsPanel::Fill(const Setpoints& s)
{
    tmax_->SetValue(s.TMAX);
    tmin_->SetValue(s.TMIN);
    tinc_->SetValue(s.TINC);
    tdec_->SetValue(s.TDEC);
}

std::optional<Setpoints> TSilageSettingsPanel::Values() const
{
    // Read in the panel's order; the first text that is not a number is reported and
    // nothing is taken.
    const std::optional<int> tmax = WholeNumber(*tmax_);
    // Each field is read only when the one before it gave a number, so a bad TMAX keeps TMIN, TINC
    // and TDEC from being read at all.
    const std::optional<int> tmin = tmax ? WholeNumber(*tmin_) : std::nullopt;
    const std::optional<double> tinc = tmin ? tinc_->ConfirmedValue() : std::nullopt;
    const std::optional<double> tdec = tinc ? tdec_->ConfirmedValue() : std::nullopt;
    if (!tdec)
        return std::nullopt;
    return Setpoints{*tmin, *tmax, *tinc, *tdec};
}

TSensorPropertysPanel::TSensorPropertysPanel(QWidget* parent)
    : TMapPanel(QStringLiteral("SensorPropertys"), QStringLiteral("  Датчик"), parent)
{
    tsbNo_ = ShownOnly(this);
    tsbNo_->setObjectName(QStringLiteral("TSB_No"));
    deviceNo_ = ShownOnly(this);
    deviceNo_->setObjectName(QStringLiteral("DeviceNo"));
    online_ = new QCheckBox(QStringLiteral("Датчик включен"), this);
    online_->setObjectName(QStringLiteral("SensorOnline"));
    mt_ = NumberEdit(this, QStringLiteral("MT"), -kMaxSensorCorrection, kMaxSensorCorrection, 0.1,
                     kCorrectionDecimals);
    // A step leaves the offset with one decimal.
    const auto roundStep = [this] {
        mt_->SetValue(double(utils::RoundToDigits(1, mt_->AcceptedValue())));
    };
    // Both step directions round the value, so repeated 0.1 steps do not gather binary fractions
    // beyond the first decimal.
    connect(mt_, &display::TSpinEdit::OnIncrement, this, roundStep);
    connect(mt_, &display::TSpinEdit::OnDecrement, this, roundStep);
    Fields()->addRow(QStringLiteral("Термоподвеска №:"), tsbNo_);
    Fields()->addRow(QStringLiteral("Устройство №:"), deviceNo_);
    Fields()->addRow(QString(), online_);
    Fields()->addRow(QStringLiteral("Поправка, °C:"), mt_);
}

void TSensorPropertysPanel::Fill(int tsbNumber, int address, bool enabled, double mt)
{
    tsbNo_->setText(QString::number(tsbNumber));
    deviceNo_->setText(QString::number(address));
    online_->setChecked(enabled);
    // A sensor that is switched off shows a correction of 0, whatever mt holds.
    mt_->SetValue(enabled ? mt : 0.0);
}

} // namespace ws
