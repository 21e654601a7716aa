/*
 * Builds the suspension panel and carries its data both ways. The constructor lays out, top to
 * bottom, a title row with the close button, a grid of labelled fields, the switch checkbox and
 * the OK/Cancel row. Fill copies one suspension record into the fields and remembers how the
 * switch was shown. TypedNumber reads the number field back for the form. The three buttons and
 * Esc each end in the Closed signal with a modal result, and the receiver decides what to apply.
 */
#include "workstation/ui/TSBPropertyPanel.h"

#include "utils/ControllerModels.h"
#include "workstation/model/ModelNames.h"
#include "workstation/model/PlantModel.h"
#include "workstation/poll/TSBPropertyEdits.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace ws {

namespace {

// Fields that only show a record's values: read-only and named, so they can be reached by object
// name.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TTSBPropertyPanel::TTSBPropertyPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TSBPropertys"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setFixedSize(273, 302);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    buildTitleRow(*outer);
    auto* grid = new QGridLayout;
    // buildFields returns the row after its last field, so the two hidden rows are appended below
    // it in the same grid.
    buildUnusedFields(*grid, buildFields(*grid));
    outer->addLayout(grid);
    online_ = new QCheckBox(QStringLiteral("Подвеска подключена"), this);
    online_->setObjectName(QStringLiteral("TSB_Online"));
    outer->addWidget(online_);
    outer->addStretch(1);
    buildButtons(*outer);
}

void TTSBPropertyPanel::buildTitleRow(QVBoxLayout& outer)
{
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("  Свойства подвески"), this);
    title->setObjectName(QStringLiteral("TSBPropsTitle"));
    title->setStyleSheet(QStringLiteral("background:#000080; color:white; font-weight:bold;"));
    titleRow->addWidget(title, 1);
    close_ = new QPushButton(QStringLiteral("X"), this);
    close_->setObjectName(QStringLiteral("TSBPropsClose"));
    close_->setFixedWidth(22);
    titleRow->addWidget(close_);
    outer.addLayout(titleRow);
}

int TTSBPropertyPanel::buildFields(QGridLayout& grid)
{
    int row = 0;
    // Each call puts the label in column 0 and the field in column 1 of the current row, then
    // advances the row. After the six calls below, row is 6, which buildFields returns.
    auto add = [&](const QString& label, QWidget* field) {
        grid.addWidget(new QLabel(label, this), row, 0);
        grid.addWidget(field, row++, 1);
    };
    tsbNo_ = new display::TSpinEdit(this);
    tsbNo_->setObjectName(QStringLiteral("TSB_No"));
    // Whole numbers from 0 to 1023 only.
    tsbNo_->SetMinValue(0);
    tsbNo_->SetMaxValue(1023);
    tsbNo_->SetIncrement(1);
    tsbNo_->SetDecimals(kTSBNumberDecimals);
    add(QStringLiteral("Внутренний номер:"), tsbNo_);
    tsbType_ = ReadOnlyEdit(this, QStringLiteral("TSBType"));
    add(QStringLiteral("Тип:"), tsbType_);
    deviceNo_ = ReadOnlyEdit(this, QStringLiteral("DeviceNo"));
    add(QStringLiteral("Адрес ЗУК:"), deviceNo_);
    deviceType_ = ReadOnlyEdit(this, QStringLiteral("DeviceType"));
    add(QStringLiteral("Тип ЗУК:"), deviceType_);
    canalNo_ = ReadOnlyEdit(this, QStringLiteral("CanalNo"));
    add(QStringLiteral("Направление:"), canalNo_);
    levelCount_ = new display::TSpinEdit(this);
    levelCount_->setObjectName(QStringLiteral("TSB_LevelCount"));
    levelCount_->SetMinValue(1);
    levelCount_->SetMaxValue(20);
    // The level count is shown but cannot be edited. Only Fill sets it.
    levelCount_->setEnabled(false);
    add(QStringLiteral("Количество уровней:"), levelCount_);
    return row;
}

void TTSBPropertyPanel::buildUnusedFields(QGridLayout& grid, int row)
{
    // The distance from the centre and the angle: kept on the panel, hidden and unused.
    for (const char* name : {"TSB_R", "TSB_A"}) {
        auto* unused = new display::TSpinEdit(this);
        unused->setObjectName(QString::fromLatin1(name));
        unused->setEnabled(false);
        // The name decides the label: "TSB_R" gets the distance text, and any other name gets the
        // angle text.
        const bool distance = QByteArray(name) == "TSB_R";
        auto* label =
            new QLabel(distance ? QStringLiteral("Расстояние от центра, мм:")
                                : QStringLiteral("Угол от направления к верху экрана, °:"),
                       this);
        grid.addWidget(label, row, 0);
        grid.addWidget(unused, row++, 1);
        unused->hide();
        label->hide();
    }
}

void TTSBPropertyPanel::buildButtons(QVBoxLayout& outer)
{
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("TSBPropsOK"));
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("TSBPropsCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    outer.addLayout(buttons);

    // The emitted numbers are the modal results the form's TSBPropsCloseClick receives. Only 1
    // makes it apply the change.
    connect(ok_, &QPushButton::clicked, this, [this] { Q_EMIT Closed(1); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Q_EMIT Closed(2); });
    connect(close_, &QPushButton::clicked, this, [this] { Q_EMIT Closed(0); });
}

void TTSBPropertyPanel::Fill(const TTSBRecord& record)
{
    tsbNo_->SetValue(record.Number);
    tsbType_->setText(TSBTypeName(record.Type));
    deviceNo_->setText(QString::number(record.Address));
    deviceType_->setText(utils::ModelName(record.Model));
    canalNo_->setText(QString::number(record.Channel));
    levelCount_->SetValue(record.Count);
    // The switch shows on when any of the first Count sensors, capped at kMaxSensorsPerTSB, is
    // enabled. For example, Count 3 with Enabled {0,0,1} shows it checked, and Count 0 leaves it
    // unchecked. The value is kept in onlineShown_ so the state at opening can be compared later.
    onlineShown_ = false;
    for (int j = 0; j < std::min<int>(record.Count, kMaxSensorsPerTSB); ++j)
        onlineShown_ = onlineShown_ || record.Enabled[size_t(j)] != 0;
    online_->setChecked(onlineShown_);
}

std::optional<int> TTSBPropertyPanel::TypedNumber()
{
    // An empty result means the text is not a number. Magnitudes over 1e9 become kTSBSlotCount
    // instead of being cast, which keeps the int conversion in range: 5e12 yields kTSBSlotCount,
    // while -3 yields -3 and is left to the caller's check.
    const std::optional<double> v = tsbNo_->TypedValue();
    if (!v) {
        tsbNo_->Value(); // the field says why it refuses the text
        return std::nullopt;
    }
    // Beyond any suspension number: refused by the range check.
    return std::abs(*v) > 1e9 ? kTSBSlotCount : int(*v);
}

void TTSBPropertyPanel::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the panel like "X", with result 0, and is not passed on. Other keys go to QFrame.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT Closed(0);
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace ws
