/*
 * A modeless dialog that edits a colour legend in place. Swatch clicks and boundary edits write
 * straight into the referenced legend and call the change handler. saved_ keeps a snapshot, so
 * closing writes the file only when the legend differs from it. BuildControls makes the widgets
 * once; FormCreate then copies the legend into them under filling_, so setting values is not taken
 * as a user change. ActivateLegendForm makes a self-deleting instance and records it in the global
 * ColorLegendForm, which closing clears.
 */
#include "workstation/ui/ColorLegendForm.h"

#include "components/display/SpinEdit.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/ColorChoice.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ws {

TColorLegendForm* ColorLegendForm = nullptr;

namespace {

constexpr int HelpContext = 120;
const char* const kBandProperty = "band";

} // namespace

TColorLegendForm::TColorLegendForm(TColorLegend& legend, QString datPath, QString defPath,
                                   QWidget* parent)
    : QDialog(parent), legend_(legend), datPath_(std::move(datPath)), defPath_(std::move(defPath))
{
    setObjectName(QStringLiteral("ColorLegendForm"));
    setWindowTitle(QStringLiteral("Цветовая шкала температур"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    setProperty("helpContext", HelpContext);
    setModal(false);
    chooseColor_ = [this](uint32_t current) {
        return utils::ChooseColorNumber(this, current, QStringLiteral("Цвет"));
    };
    BuildControls();
    FormCreate();
    // This is the comparison base for closeEvent: the legend as it stood when the form opened.
    saved_ = legend_;
}

TColorLegendForm::TColorLegendForm(QWidget* parent)
    : TColorLegendForm(ColorLegend, kColorLegendFileName, kColorLegendDefFileName, parent)
{}

void TColorLegendForm::BuildControls()
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    // Band 15 at the top, band 0 at the bottom; each boundary edit sits between its
    // two swatches, with the unit beside it.
    for (int band = kColorBandCount - 1; band >= 0; --band) {
        // Each swatch spans two grid rows. The edit for boundary b spans the lower row of swatch b
        // and the upper row of swatch b-1. For example, the top band takes rows 0-1, its edit rows
        // 1-2, and the next band rows 2-3.
        const int row = 2 * (kColorBandCount - 1 - band);
        auto* shape = new QFrame(this);
        shape->setObjectName(QStringLiteral("Shape%1").arg(band + 1));
        shape->setFrameShape(QFrame::Box);
        shape->setFixedSize(40, 20);
        shape->setAutoFillBackground(true);
        shape->setProperty(kBandProperty, band);
        // The form watches the swatch's events, and eventFilter turns a press into ShapeMouseDown
        // using the band property.
        shape->installEventFilter(this);
        shapes_[band] = shape;
        grid->addWidget(shape, row, 0, 2, 1);
        if (band >= 1) {
            auto* edit = new display::TSpinEdit(this);
            edit->setObjectName(QStringLiteral("SpinEdit%1").arg(band));
            edit->SetIncrement(1);
            edit->setFixedWidth(60);
            // Edits are indexed by boundary minus one; boundary b lies between bands b-1 and b.
            spinEdits_[band - 1] = edit;
            grid->addWidget(edit, row + 1, 1, 2, 1);
            grid->addWidget(new QLabel(QStringLiteral("°C"), this), row + 1, 2, 2, 1);
            connect(edit, &display::TSpinEdit::OnChange, this,
                    [this, band](display::TSpinEdit*) { SpinEditChange(band); });
        }
    }

    restoreBtn_ = new QPushButton(QStringLiteral("Отменить"), this);
    restoreBtn_->setToolTip(QStringLiteral("Отменить изменения"));
    defaultBtn_ = new QPushButton(QStringLiteral("Исходная"), this);
    defaultBtn_->setToolTip(QStringLiteral("Установлена при инсталляции"));
    formCloseBtn_ = new QPushButton(QStringLiteral("Закрыть"), this);
    connect(restoreBtn_, &QPushButton::clicked, this, &TColorLegendForm::RestoreBtnClick);
    connect(defaultBtn_, &QPushButton::clicked, this, &TColorLegendForm::DefaultBtnClick);
    connect(formCloseBtn_, &QPushButton::clicked, this, &TColorLegendForm::FormCloseBtnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restoreBtn_);
    buttons->addWidget(defaultBtn_);
    buttons->addWidget(formCloseBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The fixed-size constraint makes the dialog take exactly its contents' size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TColorLegendForm::FormCreate()
{
    // filling_ makes SpinEditChange ignore any change raised while values are loaded from the
    // legend, so loading never writes back or notifies.
    filling_ = true;
    for (int boundary = 1; boundary < kColorBandCount; ++boundary)
        spinEdits_[boundary - 1]->SetValue(legend_.Bands[boundary - 1].Upper);
    for (int band = 0; band < kColorBandCount; ++band) {
        QPalette palette = shapes_[band]->palette();
        palette.setColor(QPalette::Window, utils::ColorFromNumber(legend_.Bands[band].Color));
        shapes_[band]->setPalette(palette);
    }
    filling_ = false;
    // The dialog is sized first so the centring below uses its final width and height, measured
    // against the whole screen geometry.
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
}

void TColorLegendForm::ShapeMouseDown(int band)
{
    if (band < 0 || band >= kColorBandCount || !chooseColor_)
        return;
    const std::optional<uint32_t> color = chooseColor_(legend_.Bands[band].Color);
    if (color) {
        legend_.Bands[band].Color = *color;
        QPalette palette = shapes_[band]->palette();
        palette.setColor(QPalette::Window, utils::ColorFromNumber(*color));
        shapes_[band]->setPalette(palette);
    }
    // The handler is notified after every click, whether or not a colour was picked.
    NotifyChanged();
}

void TColorLegendForm::SpinEditChange(int boundary)
{
    if (filling_ || boundary < 1 || boundary >= kColorBandCount)
        return;
    display::TSpinEdit* edit = spinEdits_[boundary - 1];
    // Band b's lower limit is the boundary's current value, kept when the edit is blank.
    const double before = legend_.Bands[boundary].Lower;
    const bool ok = !edit->text().trimmed().isEmpty();
    const double v = ok ? edit->Value() : before;
    const int now = ApplyLegendBoundary(legend_, boundary, v);
    // The result is an int, so a fractional entry always compares unequal here, and the edit is
    // rewritten with the returned value.
    if (now != v) {
        // Refused (or truncated): the edit shows the boundary in force.
        filling_ = true;
        edit->SetValue(now);
        filling_ = false;
    }
    NotifyChanged();
}

void TColorLegendForm::RestoreBtnClick()
{
    LoadColorLegend(legend_, datPath_, defPath_);
    saved_ = legend_; // the legend as last saved: nothing left to save
    NotifyChanged();
    FormCreate();
}

void TColorLegendForm::DefaultBtnClick()
{
    // Both paths name the installation file. saved_ is left as it was, so closing afterwards
    // writes the installation legend to the file in use when it differs.
    LoadColorLegend(legend_, defPath_, defPath_);
    NotifyChanged();
    FormCreate();
}

void TColorLegendForm::closeEvent(QCloseEvent* event)
{
    // Only a legend the user has changed is written.
    if (legend_ != saved_)
        SaveColorLegend(legend_, datPath_);
    // The global is cleared only while it points at this form, since a later ActivateLegendForm
    // may have replaced it.
    if (ColorLegendForm == this)
        ColorLegendForm = nullptr;
    QDialog::closeEvent(event);
}

bool TColorLegendForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a press on an object that has the band property, a swatch, is handled and swallowed;
    // every other event goes to QDialog.
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant band = watched->property(kBandProperty);
        if (band.isValid()) {
            ShapeMouseDown(band.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TColorLegendForm::NotifyChanged()
{
    if (legendChanged_)
        legendChanged_();
}

TColorLegendForm* ActivateLegendForm(QWidget* owner, std::function<void()> legendChanged)
{
    auto* form = new TColorLegendForm(owner);
    // Made here on the heap, so it may free itself on closing; a form made elsewhere
    // (on a stack, run modally) must not.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetLegendChanged(std::move(legendChanged));
    // The global always points at the most recently opened editor.
    ColorLegendForm = form;
    form->show();
    form->activateWindow();
    form->setFocus();
    return form;
}

} // namespace ws
