/*
 * Builds and drives the synoptic window: a fixed strip of controls on top (address and channel
 * spin edits, type, gradation and view buttons) and, below it, a scrolled canvas with the scheme
 * picture between two columns of LED read-outs. A show, an address change or a channel change runs
 * DeviceAddrChange or CanalNoChange. These settle the address and channel, press the buttons from
 * the device map, swap the picture when the type needs it, and end in RefreshReadings.
 * RefreshReadings takes the suspension's record and resistances and applies what
 * PlanSynopticReadouts works out. Type and gradation clicks write the map, save it and ask the
 * main form for a poll.
 */
#include "link/ui/SynopticForm.h"

#include "components/display/LEDDisplay.h"
#include "components/display/ReadoutLook.h"
#include "components/display/SpinEdit.h"
#include "components/scada/ui/AnalogLEDDisplay.h"
#include "link/engine/ModelFamily.h"
#include "link/ui/LinkPictures.h"
#include "link/ui/SynopticLogic.h"
#include "link/ui/ZUKInterfaceForm.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

namespace zuk {

namespace {

// The read-outs stack up from the bottom of the scrolled canvas, the wiring scheme stands
// right of them with its levels level with theirs: a scheme picture has its levels
// kSynopticReadoutSpacing apart, the lowest one's centre kSchemeBottomMargin above its
// bottom edge, and the head of the suspension above the top level.
constexpr int kReadoutHeight = 48;
constexpr int kReadoutDigitsCentre = kReadoutHeight / 2;
constexpr int kSchemeBottomMargin = 30;
constexpr int kSchemeHead = 80;
constexpr int kTopLevelCentre = kSchemeHead + 10;
// Worked through: 90 - 24 + 19 * 58 = 1168. The top read-out (k = 19) therefore stands at 1168 -
// 1102 = 66, with its digits centred at 90, ten below the scheme head. The canvas is 1168 + 48 +
// 12 = 1228 high.
constexpr int kBottomReadoutTop = kTopLevelCentre - kReadoutDigitsCentre +
                                  (kSynopticTemperatureReadouts - 1) * kSynopticReadoutSpacing;
constexpr int kCanvasHeight = kBottomReadoutTop + kReadoutHeight + 12;
constexpr int kSchemeLeft = 110;
constexpr int kResistanceLeft = 270;
constexpr int kControlsHeight = 98;

// Every button made here is checkable, so the group it joins can show which one is pressed.
QPushButton* MakeButton(const QString& text, QWidget* parent, QRect geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    b->setCheckable(true);
    return b;
}

} // namespace

// Read-outs are 86 by kReadoutHeight, with the caption under the digits. Degrees use 4 digits with
// 1 after the point and ohms use 5 with 2, the same counts ApplyViewLook sets when the view is
// switched.
static SynopticReadout* MakeReadout(QWidget* parent, int digits, int fractionDigits)
{
    auto* r = new scada::TAnalogLEDDisplay(parent);
    r->resize(86, kReadoutHeight);
    r->SetDigitHeight(20);
    r->SetDigitWidth(12);
    r->SetDigitLineWidth(2);
    r->SetLEDContrast(display::kReadoutLEDContrast);
    r->SetLeadingZeros(false);
    r->SetTextLayout(scada::tlBottom);
    r->SetTextAlignment(scada::taCenter);
    r->SetNumDigits(digits);
    r->SetFractionDigits(fractionDigits);
    return r;
}

TSynopticForm::TSynopticForm(TZUKInterfaceForm& main, QWidget* parent)
    : QWidget(parent), main_(main)
{
    setWindowTitle(QStringLiteral("Показания датчиков термоподвески"));
    setMinimumSize(520, 400);
    resize(520, 760);

    BuildChannelChoice();
    BuildViewButtons();
    BuildScheme();
}

// The increment and decrement signals of the spin edits lead to DeviceAddrChange and
// CanalNoChange. DeviceAddrChange later narrows or widens the channel edit's maximum to 12 or 36.
void TSynopticForm::BuildChannelChoice()
{
    // Each label as wide as its text, its spin edit right after it.
    auto* addrLabel = new QLabel(QStringLiteral("Адрес устройства (ЗУК):"), this);
    addrLabel->move(8, 9);
    addrLabel->adjustSize();
    deviceAddrEdit_ = new display::TSpinEdit(this);
    deviceAddrEdit_->setObjectName(QStringLiteral("DeviceAddrEdit"));
    deviceAddrEdit_->setGeometry(addrLabel->geometry().right() + 6, 6, 64, 22);
    deviceAddrEdit_->SetMinValue(1);
    deviceAddrEdit_->SetMaxValue(kMaxAddress);
    deviceAddrEdit_->SetValue(1);
    connect(deviceAddrEdit_, &display::TSpinEdit::OnIncrement, this,
            [this] { DeviceAddrChange(); });
    connect(deviceAddrEdit_, &display::TSpinEdit::OnDecrement, this,
            [this] { DeviceAddrChange(); });

    auto* canalLabel = new QLabel(QStringLiteral("Номер подвески (1-12):"), this);
    canalLabel->move(deviceAddrEdit_->geometry().right() + 16, 9);
    canalLabel->adjustSize();
    canalNoEdit_ = new display::TSpinEdit(this);
    canalNoEdit_->setObjectName(QStringLiteral("CanalNoEdit"));
    canalNoEdit_->setGeometry(canalLabel->geometry().right() + 6, 6, 64, 22);
    canalNoEdit_->SetMinValue(1);
    canalNoEdit_->SetMaxValue(12);
    canalNoEdit_->SetValue(1);
    connect(canalNoEdit_, &display::TSpinEdit::OnIncrement, this, [this] { CanalNoChange(); });
    connect(canalNoEdit_, &display::TSpinEdit::OnDecrement, this, [this] { CanalNoChange(); });
}

void TSynopticForm::BuildViewButtons()
{
    // Button ids are the tags. The types take 0..3, as TypeButtonFor returns, and the gradations
    // take 0..2, which GradBtnClick writes into the map record as they are.
    typeGroup_ = new QButtonGroup(this);
    const std::array<QString, 4> types{QStringLiteral("ТС-5К"), QStringLiteral("ТС-05К"),
                                       QStringLiteral("ТС-5В"), QStringLiteral("Датчик")};
    for (int k = 0; k < 4; ++k)
        typeGroup_->addButton(MakeButton(types[k], this, QRect(8 + k * 70, 36, 66, 24)), k);
    gradGroup_ = new QButtonGroup(this);
    const std::array<QString, 3> grads{QStringLiteral("гр. 23"), QStringLiteral("50M"),
                                       QStringLiteral("100M")};
    for (int k = 0; k < 3; ++k)
        gradGroup_->addButton(MakeButton(grads[k], this, QRect(298 + k * 54, 36, 50, 24)), k);
    connect(typeGroup_, &QButtonGroup::idClicked, this, [this](int tag) { TypeBtnClick(tag); });
    connect(gradGroup_, &QButtonGroup::idClicked, this, [this](int tag) { GradBtnClick(tag); });

    Show_T_Btn = MakeButton(QStringLiteral("Показывать температуры"), this, QRect(8, 66, 200, 24));
    Show_R_Btn =
        MakeButton(QStringLiteral("Показывать сопротивления"), this, QRect(214, 66, 200, 24));
    // The two view buttons have their own exclusive group, so pressing one releases the other.
    // Temperatures are the view at start.
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->addButton(Show_T_Btn);
    viewGroup->addButton(Show_R_Btn);
    Show_T_Btn->setChecked(true);
    connect(viewGroup, &QButtonGroup::buttonClicked, this, [this] { ShowBtnClick(); });
}

void TSynopticForm::BuildScheme()
{
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("SchemeScroll"));
    // The scroll area fills the window below the 98 pixel control strip, and resizeEvent keeps it
    // so.
    scroll_->setGeometry(0, kControlsHeight, width(), height() - kControlsHeight);
    auto* canvas = new QWidget;
    canvas->resize(kResistanceLeft + 100, kCanvasHeight);
    LRScheme = new QLabel(canvas);
    LRScheme->setObjectName(QStringLiteral("LRScheme"));
    LRScheme->move(kSchemeLeft, 0);
    LRScheme->setAttribute(Qt::WA_TranslucentBackground);

    // Temperature read-outs stack upward: k = 0 stands at y 1168 and k = 19 at y 66.
    for (int k = 0; k < kSynopticTemperatureReadouts; ++k) {
        auto* r = MakeReadout(canvas, 4, 1);
        r->move(8, kBottomReadoutTop - k * kSynopticReadoutSpacing);
        r->SetText(TemperatureCaption());
        temperature_[k] = r;
    }
    for (int k = 0; k < kSynopticResistanceReadouts; ++k) {
        auto* r = MakeReadout(canvas, 5, 2);
        // The resistance column sits half a spacing (29) higher, so each ohm read-out falls
        // between two temperature ones, its caption R2, R4, ... between R1, R3, ... of the ohm
        // view. It stays hidden until that view.
        r->move(kResistanceLeft,
                kBottomReadoutTop - kSynopticReadoutSpacing / 2 - k * kSynopticReadoutSpacing);
        r->SetText(ResistanceCaption(2 * k + 2));
        r->setVisible(false);
        resistance_[k] = r;
    }
    scroll_->setWidget(canvas);
    // Queued, so the scroll to the canvas bottom, where the first read-outs stand, runs after the
    // constructor has finished and the scroll area holds its widget.
    QMetaObject::invokeMethod(
        this, [this] { scroll_->ensureVisible(0, kCanvasHeight, 0, 0); }, Qt::QueuedConnection);
}

void TSynopticForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scheme takes the whole window under the controls.
    scroll_->setGeometry(0, kControlsHeight, width(), height() - kControlsHeight);
}

bool TSynopticForm::ResistanceView() const
{
    return Show_R_Btn->isChecked();
}

int TSynopticForm::PressedType() const
{
    return typeGroup_->checkedId();
}

bool TSynopticForm::TypeButtonsEnabled() const
{
    // SetTypeControlsEnabled enables or disables all type buttons alike, so the first one stands
    // for them all.
    return typeGroup_->button(0)->isEnabled();
}

void TSynopticForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show picks the address again and, through DeviceAddrChange, puts the channel back to
    // 1.
    FormActivate();
}

void TSynopticForm::FormActivate()
{
    DeviceAddrChange();
}

void TSynopticForm::PressButton(QButtonGroup* group, int tag)
{
    // No button of the group stays pressed for a tag it has no button for.
    group->setExclusive(false);
    // An exclusive group will not let its pressed button be unchecked, so exclusivity is off while
    // the buttons are set. Tag -1 leaves every button released.
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == tag);
    group->setExclusive(true);
}

void TSynopticForm::SetTypeControlsEnabled(bool enabled)
{
    for (QButtonGroup* group : {typeGroup_, gradGroup_})
        for (QAbstractButton* b : group->buttons()) {
            b->setEnabled(enabled);
            if (!enabled)
                b->setChecked(false);
        }
    if (!enabled) {
        PressButton(typeGroup_, -1);
        PressButton(gradGroup_, -1);
    }
    Show_R_Btn->setEnabled(enabled);
    // ApplyViewLook only changes captions and digits. When called from DeviceAddrChange, the
    // values follow in CanalNoChange's RefreshReadings.
    if (!enabled && ResistanceView()) {
        // Back to degrees: the read-outs lose their ohm captions and digits too.
        Show_T_Btn->setChecked(true);
        ApplyViewLook();
    }
}

void TSynopticForm::DeviceAddrChange()
{
    LinkContext& ctx = main_.context();
    // Example: the edit shows 10 and only address 5 is configured. The search wraps past the top
    // address to 1, settles on 5, and the edit then shows 5.
    const int address = NextConfiguredAddress(ctx.devices, int(deviceAddrEdit_->Value()));
    if (address != 0) {
        address_ = address;
        deviceAddrEdit_->SetValue(address);
    } else {
        // No device is configured: the view stays on the chosen address and shows nothing.
        address_ = int(deviceAddrEdit_->AcceptedValue());
    }
    const ZukDevice* device = ctx.deviceAt(address_);
    // Type and gradation buttons work only for a configured device whose model family has map
    // types.
    SetTypeControlsEnabled(device && HasMapTypes(FamilyOf(device->model)));

    // The channel edit's range follows the map: 36 when channel 1 holds a single sensor, else 12.
    // Every address change starts again at channel 1.
    canalNoEdit_->SetMaxValue(SynopticChannelLimit(ctx.map, address_));
    canalNoEdit_->SetValue(1);
    CanalNoChange();
}

void TSynopticForm::LoadPicture(int type)
{
    const QString file = SchemePictureFile(type);
    if (file.isEmpty())
        return;
    // The picture file is looked up relative to the main form's base folder.
    const QImage image = LoadSchemePicture(QDir(main_.baseFolder()).filePath(file));
    LRScheme->setPixmap(QPixmap::fromImage(image));
    // Its y is 1168 + 24 + 30 - height, so its bottom edge sits at 1222 and its lowest level, 30
    // above that, at 1192, the digit centre of the lowest read-out. A picture 600 high goes at y
    // 622.
    LRScheme->resize(image.size());
    // The lowest level of the picture level with the lowest read-out's digits.
    LRScheme->move(kSchemeLeft,
                   kBottomReadoutTop + kReadoutDigitsCentre + kSchemeBottomMargin - image.height());
}

void TSynopticForm::CanalNoChange()
{
    LinkContext& ctx = main_.context();
    channel_ = int(canalNoEdit_->AcceptedValue());
    const ZukMapRecord* rec = ctx.map.record(address_);
    const int c = channel_ - 1;
    // Without a map record, or with a channel beyond the map's channels, type and gradation both
    // read as 0.
    const bool inMap = rec && c >= 0 && c < kMapChannels;
    const int type = inMap ? rec->types[c] : 0;
    // Types above TypeCopper leave the pressed type button and the picture as they are. TypeCopper
    // gets no button (TypeButtonFor gives -1) but loads its own picture.
    if (type <= TypeCopper) {
        PressButton(typeGroup_, TypeButtonFor(type));
        if (SchemePictureChanges(type, pictureTag_))
            LoadPicture(type);
    }
    // The next channel's type is compared against this one to decide whether the picture must be
    // loaded again.
    pictureTag_ = type;
    PressButton(gradGroup_, inMap ? rec->grads[c] : 0);
    RefreshReadings();
}

void TSynopticForm::ChannelRead(int deviceIndex, int channel)
{
    // Every exchange of the poll comes here: the view reads its record again only when the
    // read may have changed it, or when another channel number has been typed meanwhile.
    if (int(canalNoEdit_->AcceptedValue()) == channel_ && ShownNumber() == refreshedNumber_ &&
        !SynopticReadConcernsView(main_.context().devices, address_, channel_, deviceIndex,
                                  channel))
        return;
    // refreshedNumber_ starts at -2, which ShownNumber never returns, so the first read always
    // gets here. So does a read after the shown channel's suspension number has changed.
    CanalNoChange();
}

int TSynopticForm::ShownNumber() const
{
    const ZukDevice* device = main_.context().deviceAt(address_);
    const int c = channel_ - 1;
    return device && c >= 0 && c < kMaxChannels ? device->channels[c].number : -1;
}

void TSynopticForm::RefreshReadings()
{
    LinkContext& ctx = main_.context();
    const ZukDevice* device = ctx.deviceAt(address_);
    const int c = channel_ - 1;
    const int number = ShownNumber();
    // A channel without a device or a suspension number shows a record of zeros. A failed read of
    // the data file also leaves zeros, because ReadSuspensionRecord clears the record first.
    const bool hasChannel = device && number >= 0;
    refreshedNumber_ = number;

    TSBDataRecord record = ZeroRecord();
    if (hasChannel)
        ReadSuspensionRecord(main_.dataFilePath(), number, record);

    const ZukMapRecord* rec = ctx.map.record(address_);
    const int type = rec && c >= 0 && c < kMapChannels ? rec->types[c] : 0;
    Resistances r{};
    // Resistances come only for channels below kMapRcChannels, taken from the device's measurement
    // slot found through addressIndex. Other channels pass all zeros.
    if (device && c >= 0 && c < kMapRcChannels) {
        const int index = ctx.devices.addressIndex[address_];
        r = ctx.measurements[index].resistances[c];
    }
    const SynopticReadouts plan =
        PlanSynopticReadouts(record, hasChannel, ResistanceView(), type, r);
    // Visibility is set for every read-out but values only where the plan has one, so the other
    // read-outs keep what they last showed.
    for (int j = 0; j < kSynopticTemperatureReadouts; ++j) {
        temperature_[j]->setVisible(plan.temperatureVisible[j]);
        if (plan.temperature[j])
            temperature_[j]->SetValue(*plan.temperature[j]);
    }
    for (int j = 0; j < kSynopticResistanceReadouts; ++j) {
        resistance_[j]->setVisible(plan.resistanceVisible[j]);
        if (plan.resistance[j])
            resistance_[j]->SetValue(*plan.resistance[j]);
    }
    // Only the first read-out of each column changes caption here; ApplyViewLook sets the rest.
    if (plan.firstTemperatureCaption)
        temperature_[0]->SetText(*plan.firstTemperatureCaption);
    if (plan.firstResistanceCaption)
        resistance_[0]->SetText(*plan.firstResistanceCaption);
}

// The look comes before the values, so the digit counts are right when the values arrive.
void TSynopticForm::ShowBtnClick()
{
    ApplyViewLook();
    RefreshReadings();
}

// In ohms, temperature read-out k gets caption R(2k+1), R1 up to R39, with 5 digits and 2
// decimals. In degrees it gets °C with 4 and 1. The resistance column keeps R2, R4, ... from
// BuildScheme.
void TSynopticForm::ApplyViewLook()
{
    const bool ohms = ResistanceView();
    for (int k = 0; k < kSynopticTemperatureReadouts; ++k) {
        temperature_[k]->SetText(ohms ? ResistanceCaption(2 * k + 1) : TemperatureCaption());
        temperature_[k]->SetNumDigits(ohms ? 5 : 4);
        temperature_[k]->SetFractionDigits(ohms ? 2 : 1);
    }
}

// The tag becomes the shown channel's type in the shown address's map record. An address without a
// record or a channel beyond the map's channels changes nothing.
void TSynopticForm::TypeBtnClick(int tag)
{
    ZukMapRecord* rec = main_.context().map.record(address_);
    if (!rec || channel_ < 1 || channel_ > kMapChannels)
        return;
    rec->types[channel_ - 1] = static_cast<uint8_t>(tag);
    // An explicit change is kept: the map file is made when there is none yet.
    main_.SaveMap(true);
    main_.RequestPoll();
}

void TSynopticForm::GradBtnClick(int tag)
{
    ZukMapRecord* rec = main_.context().map.record(address_);
    if (!rec || channel_ < 1 || channel_ > kMapChannels)
        return;
    rec->grads[channel_ - 1] = static_cast<uint8_t>(tag);
    main_.SaveMap(true);
    main_.RequestPoll();
}

void TSynopticForm::closeEvent(QCloseEvent* event)
{
    // The map is saved without the create flag that the button clicks pass. Then the main form's
    // FormClose decides whether the program hides to the tray or ends.
    main_.SaveMap();
    event->accept();
    main_.FormClose();
}

} // namespace zuk
