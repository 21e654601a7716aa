#include "workstation/ui/TSBMapForm.h"

#include "components/display/ReadoutLook.h"
#include "platform/IniFile.h"
#include "utils/ApplicationTitle.h"
#include "utils/ModalResult.h"
#include "utils/Numeric.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/model/EventTexts.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/PlantBuses.h"
#include "workstation/ui/AdminPasswordPrompt.h"
#include "workstation/ui/LevelStrip.h"
#include "workstation/ui/LiveTrendLook.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ObjectMapView.h"
#include "workstation/ui/ObjectTempDisplay.h"
#include "workstation/ui/SensorPropertyDialog.h"
#include "workstation/ui/SettingsFiles.h"
#include "workstation/ui/TSBPropertyPanel.h"
#include "workstation/ui/Thermometer.h"
#include "workstation/ui/TrendLocatorPanels.h"
#include "workstation/ui/WindowHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace ws {

namespace {

const QString kSectionComponents = QStringLiteral("Components");
constexpr int kLocalAbove = 0x0000FF; // red
constexpr int kLocalBelow = 0xFF4000; // blue
constexpr int kLocalNormal = 0x00FF00;
constexpr int kMeterLeft = 14;
// The lower bounds used by layoutParts' clamp, so that neither the trend nor the map can be
// dragged or squeezed away entirely.
constexpr int kMinTrendHeight = 80;
constexpr int kMinMapHeight = 200;
constexpr int kStripWidth = 118;
// The button row: from the right of the clock, each button at least the design's width
// and as wide as its caption needs.
constexpr int kButtonsLeft = 126;
constexpr int kButtonWidth = 135;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 2;
// The title band under the buttons (the object's name, the warning panel at its right).
constexpr int kTitleTop = kButtonHeight;
constexpr int kTitleHeight = 24;
constexpr int kMeterWidth = 118;
constexpr int kThermometerWidth = 73;
constexpr int kThermometerRight = 194; // its left edge, from the form's right
constexpr int kTrendTitleHeight = 24;

QString AppTitle()
{
    return utils::ApplicationTitle();
}

// The edits' questions and messages as message dialogs.
class MessageDialogs : public TSBEditDialogs
{
public:
    bool ConfirmSwap(const QString& question) override
    {
        // Only Yes counts as consent; No or closing the dialog both give false.
        return utils::MsgDlg(question, utils::mtWarning, utils::mbYes | utils::mbNo) ==
               utils::mrYes;
    }
    void Inform(const QString& text) override
    {
        utils::MsgDlg(text, utils::mtInformation, utils::mbOK);
    }
    void Error(const QString& text) override
    {
        // Errors carry the application title as caption, unlike the other two messages.
        utils::MsgDlgCaption(AppTitle(), text, utils::mtError, utils::mbOK);
    }
};

QLabel* StaticText(QWidget* parent, const QString& name, const QString& text)
{
    // Word wrap lets the two-word captions fit in the 89×33 box above each read-out.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background:#A0A0A0;"));
    label->resize(89, 33);
    return label;
}

TObjectTempDisplay* ObjectDisplay(QWidget* parent, const QString& name)
{
    // The same 89 px width as the captions, so both stack at kMeterLeft.
    auto* display = new TObjectTempDisplay(parent);
    display->setObjectName(name);
    display->SetBorderForm(display::bfRoundRect);
    display->SetDigitHeight(30);
    display->SetDigitWidth(16);
    display->SetLeftMargin(4);
    display->SetTopMargin(8);
    display->SetLEDContrast(display::kReadoutLEDContrast);
    display->resize(89, 50);
    return display;
}

} // namespace

TTSBMapForm::TTSBMapForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSBMapForm"));
    setWindowTitle(QStringLiteral("Карта объекта"));
    setMinimumSize(1016, 713);
    resize(1016, 713);
    setFocusPolicy(Qt::StrongFocus);

    // The order matters: buttons exist before layoutParts places them, and map_ exists before
    // buildMeterPanel2 makes its panel a child of it. Everything that layoutParts touches,
    // trendTitle_ included, exists before it runs, and recomputeGeometry follows because it reads
    // the map's laid-out size.
    buildButtons();
    mapTitle_ = new QLabel(QStringLiteral("Объект не выбран"), this);
    mapTitle_->setObjectName(QStringLiteral("MapTitle"));
    mapTitle_->setAlignment(Qt::AlignCenter);
    mapTitle_->setStyleSheet(QStringLiteral("color:#000080; font-weight:bold;"));

    map_ = new TObjectMapView(this);
    map_->setFocusPolicy(Qt::ClickFocus);
    // The view asks this form for its scene and hands its mouse events back to the map handlers.
    map_->Scene = [this] { return scene(); };
    map_->OnMouseDown = [this](Qt::MouseButton b, QPoint p) { mapMouseDown(b, p); };
    map_->OnMouseUp = [this](Qt::MouseButton b, QPoint p) { mapMouseUp(b, p); };
    map_->OnMouseMove = [this](QPoint p) { mapMouseMove(p); };
    buildMeterPanel1();
    buildMeterPanel2();
    thermometer_ = new TThermometer(this);
    strip_ = new TLevelStrip(this);
    // Each click on the strip's scroll button advances the strip through ScrollLED.
    connect(strip_, &TLevelStrip::ScrollClicked, this, &TTSBMapForm::ScrollLED);
    connect(strip_, &TLevelStrip::SensorMenuRequested, this, &TTSBMapForm::OpenSensorPanel);
    buildTrend();

    tsbPanel_ = new TTSBPropertyPanel(this);
    tsbPanel_->hide();
    connect(tsbPanel_, &TTSBPropertyPanel::Closed, this, &TTSBMapForm::TSBPropsCloseClick);

    layoutParts();
    recomputeGeometry();
    UpdateButtons();
}

TTSBMapForm::~TTSBMapForm() = default;

void TTSBMapForm::buildButtons()
{
    struct Spec
    {
        const char* name;
        const char* caption;
        // A pointer to a std::function member, read at click time, so hooks assigned after
        // construction are still the ones called.
        std::function<void()> TTSBMapForm::*hook;
    };
    const Spec specs[] = {
        {"FactoryMapBtn", "Общая план-схема", &TTSBMapForm::ShowFactoryMap},
        {"ViewReportBtn", "Работа с отчетами", &TTSBMapForm::ShowReports},
        {"SelectObjectBtn", "Выбор объекта", &TTSBMapForm::SelectObject},
        {"PrintReportBtn", "Журнал температур", &TTSBMapForm::PrintReport},
        {"ViewEventsLogBtn", "Журнал событий", &TTSBMapForm::ViewEventsLog},
    };
    for (const Spec& s : specs) {
        auto* button = new QPushButton(QString::fromUtf8(s.caption), this);
        button->setObjectName(QString::fromLatin1(s.name));
        button->setFocusPolicy(Qt::NoFocus);
        const auto hook = s.hook;
        const bool otherForm =
            hook == &TTSBMapForm::ShowFactoryMap || hook == &TTSBMapForm::ShowReports;
        connect(button, &QPushButton::clicked, this, [this, hook, otherForm] {
            // A click on a button whose hook is empty does nothing.
            if (!(this->*hook))
                return;
            if (otherForm) {
                // This form steps back for the other one.
                trend_->SetActive(false);
                hide();
                showMode_ = 0;
            }
            (this->*hook)();
        });
        buttons_.push_back(button);
    }
}

void TTSBMapForm::layoutButtons()
{
    // With captions no wider than 135 px, the buttons start at 126, 263, 400, 537 and 674.
    int left = kButtonsLeft;
    for (QPushButton* button : buttons_) {
        const int width = std::max(kButtonWidth, button->sizeHint().width());
        button->setGeometry(left, 0, width, kButtonHeight);
        left += width + kButtonGap;
    }
}

void TTSBMapForm::UpdateButtons()
{
    // Listed in the order of the specs in buildButtons, so buttons_[i] pairs with hooks[i]; each
    // button is enabled only while its hook is set.
    const std::function<void()>* hooks[] = {&ShowFactoryMap, &ShowReports, &SelectObject,
                                            &PrintReport, &ViewEventsLog};
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setEnabled(bool(*hooks[i]));
}

QPushButton* TTSBMapForm::Button(const QString& objectName) const
{
    for (QPushButton* b : buttons_) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

void TTSBMapForm::buildMeterPanel1()
{
    meterPanel1_ = new QWidget(this);
    meterPanel1_->setObjectName(QStringLiteral("MeterPanel1"));
    meterPanel1_->setContextMenuPolicy(Qt::CustomContextMenu);
    tmax_ = ObjectDisplay(meterPanel1_, QStringLiteral("TmaxLEDDisplay1"));
    tave_ = ObjectDisplay(meterPanel1_, QStringLiteral("TaveLEDDisplay1"));
    tmin_ = ObjectDisplay(meterPanel1_, QStringLiteral("TminLEDDisplay1"));
    tmaxText_ = StaticText(meterPanel1_, QStringLiteral("StaticText3"),
                           QStringLiteral("Максимальная температура"));
    taveText_ =
        StaticText(meterPanel1_, QStringLiteral("StaticText5"), QStringLiteral("Среднее значение"));
    tminText_ = StaticText(meterPanel1_, QStringLiteral("StaticText7"),
                           QStringLiteral("Минимальная температура"));

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    // Adding N2 first puts the average above the minimum in the menu; both start checked, matching
    // the read-outs, which start shown.
    n2_ = popupMenu1_->addAction(QStringLiteral("Показать средневзвешенную температуру"));
    n2_->setObjectName(QStringLiteral("N2"));
    n1_ = popupMenu1_->addAction(QStringLiteral("Показать минимальную температуру"));
    n1_->setObjectName(QStringLiteral("N1"));
    for (QAction* item : {n1_, n2_}) {
        item->setCheckable(true);
        item->setChecked(true);
        // The menu has toggled the check already: apply it without toggling again.
        connect(item, &QAction::triggered, this, [this, item] {
            item->setChecked(!item->isChecked());
            PopupMenu1ItemClick(item);
        });
    }
    connect(meterPanel1_, &QWidget::customContextMenuRequested, this,
            [this](QPoint p) { popupMenu1_->popup(meterPanel1_->mapToGlobal(p)); });
    ArrangeMeterPanel();
}

void TTSBMapForm::buildMeterPanel2()
{
    // As a child of map_, this panel is placed in map coordinates by LevelPanelPos and
    // TSBPanelPos, and it stays hidden until a level or suspension is selected.
    meterPanel2_ = new QFrame(map_);
    meterPanel2_->setObjectName(QStringLiteral("MeterPanel2"));
    static_cast<QFrame*>(meterPanel2_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    meterPanel2_->setAutoFillBackground(true);
    meterPanel2_->resize(101, 49);
    meterPanel2Caption_ = new QLabel(meterPanel2_);
    meterPanel2Caption_->setObjectName(QStringLiteral("MeterPanel2Caption"));
    QFont small = meterPanel2Caption_->font();
    small.setPointSize(7);
    meterPanel2Caption_->setFont(small);
    meterPanel2Caption_->setGeometry(2, 1, 97, 14);
    meterPanel2Caption_->setAlignment(Qt::AlignCenter);
    localLED_ = new display::TLEDDisplay(meterPanel2_);
    localLED_->setObjectName(QStringLiteral("LocalLEDDisplay"));
    localLED_->SetNumDigits(4);
    localLED_->SetFractionDigits(1);
    localLED_->SetDigitHeight(26);
    localLED_->SetDigitWidth(16);
    localLED_->SetLEDContrast(display::kReadoutLEDContrast);
    localLED_->SetLeadingZeros(false);
    // It stays dark until UpdateLocalLED has a real reading.
    localLED_->SetActive(false);
    localLED_->setGeometry(2, 15, 97, 32);
    meterPanel2_->hide();
}

display::TLEDDisplay* TTSBMapForm::LocalLEDDisplay() const
{
    return localLED_;
}

void TTSBMapForm::buildTrend()
{
    trendTitle_ = new QLabel(this);
    trendTitle_->setObjectName(QStringLiteral("TrendTitle"));
    trendTitle_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    trendTitle_->setAlignment(Qt::AlignCenter);
    trendTitle_->setMouseTracking(true);
    trendTitle_->installEventFilter(this);
    auto* units = new QLabel(QStringLiteral("°С"), trendTitle_);
    units->setObjectName(QStringLiteral("TrendFuncUnits"));
    units->setGeometry(4, 4, 30, 17);

    trend_ = new scada::TAnalogTrend(this);
    trend_->setObjectName(QStringLiteral("Trend"));
    // The unit stands in the title, above the temperature labels.
    ApplyLiveTrendLook(*trend_, kObjectTrendSampleStep);
    trend_->SetBaseValue(-10);
    trend_->SetShowLimitLines(true);
    trend_->SetAutoScroll(true);
    // Index -1 means no series, and the trend stays inactive until SetTrendParameter gives an
    // index of zero or more.
    trend_->SetParameterIndex(-1);
    trendPanels_ = new TTrendLocatorPanels(trend_);
}

void TTSBMapForm::SetPlant(PlantModel* model, PlantBuses* buses, const QString& lavalierPath)
{
    model_ = model;
    buses_ = buses;
    lavalierPath_ = lavalierPath;
    // The strip reads DataBus1 and the trend reads DataBus3; null buses detach both, and the
    // trend's parameter is cleared until a point is selected again.
    strip_->SetDataBus(buses ? &buses->DataBus1 : nullptr);
    trend_->SetDataBus(buses ? &buses->DataBus3 : nullptr);
    trend_->SetParameterIndex(-1);
}

void TTSBMapForm::FormCreate()
{
    const platform::IniFile ini(kSettingsFileName);
    // Both read-outs start shown; a false key hides them and is written back.
    if (!ini.ReadBool(kSectionComponents, QStringLiteral("TminDisplay"), false))
        PopupMenu1ItemClick(n1_);
    if (!ini.ReadBool(kSectionComponents, QStringLiteral("TaveDisplay"), false))
        PopupMenu1ItemClick(n2_);
    // Without a saved position the form is placed at 0,0 and sized 1024×740.
    LoadFormPosition(*this, 0, 0, 1024, 740);
    map_->SetBackground(ObjectMapPicture(QDir::currentPath()));
}

void TTSBMapForm::FormDestroy()
{
    SaveFormPosition(*this);
}

// ---- layout -----------------------------------------------------------------------

int TTSBMapForm::titleBandHeight() const
{
    // Tall enough for the warning panel, so that it covers nothing of the picture.
    const int warning = lentWarning_ ? lentWarning_->sizeHint().height() + 2 : 0;
    // With a warning panel 30 px high the band becomes 32; without one it stays 24.
    return std::max(kTitleHeight, warning);
}

void TTSBMapForm::layoutParts()
{
    const int w = width();
    const int h = height();
    layoutButtons();
    const int mapTop = kTitleTop + titleBandHeight();
    // For h = 713 and mapTop = 54, the upper bound is max(80, 713−54−24−200) = 435, so a height of
    // 500 becomes 435 and 50 becomes 80. On a form too small for both minimums, the bound falls to
    // 80 and the map gets less than 200.
    trendHeight_ =
        std::clamp(trendHeight_, kMinTrendHeight,
                   std::max(kMinTrendHeight, h - mapTop - kTrendTitleHeight - kMinMapHeight));
    const int trendTop = h - trendHeight_;
    const int titleTop = trendTop - kTrendTitleHeight;
    // At a width of 1016 the thermometer starts at 822 and the strip at 898.
    const int thermometerLeft = w - kThermometerRight;
    // The warning's place is kept while it is away too, so that nothing moves.
    int titleWidth = thermometerLeft;
    if (lentWarning_)
        titleWidth -= lentWarning_->sizeHint().width() + 4;
    // The title ends where the warning's place begins, or at the thermometer when no warning has
    // been lent.
    mapTitle_->setGeometry(0, kTitleTop, titleWidth, mapTop - kTitleTop);
    map_->setGeometry(kMeterWidth, mapTop, thermometerLeft - kMeterWidth, titleTop - mapTop);
    meterPanel1_->setGeometry(0, mapTop, kMeterWidth, titleTop - mapTop);
    thermometer_->setGeometry(thermometerLeft, kTitleTop, kThermometerWidth, titleTop - kTitleTop);
    strip_->setGeometry(w - kStripWidth, 0, kStripWidth, titleTop);
    trendTitle_->setGeometry(0, titleTop, w - kStripWidth - 2, kTrendTitleHeight);
    trend_->setGeometry(0, trendTop, w - kStripWidth, trendHeight_);
    // The borrowed controls are placed last because their places are read from mapTitle_ and
    // trendTitle_.
    placeBorrowed();
}

void TTSBMapForm::placeBorrowed()
{
    if (borrowed_.Empty())
        return;
    if (borrowed_.Holds(lent_.Clock))
        lent_.Clock->move(0, 0);
    // The legend fills the corner under the level strip, beside the trend.
    if (borrowed_.Holds(lent_.Legend))
        lent_.Legend->setGeometry(width() - kStripWidth, trendTitle_->y(), kStripWidth,
                                  height() - trendTitle_->y());
    // The warning panel at the right end of the title band, clear of the picture.
    if (borrowed_.Holds(lent_.Warning)) {
        const QSize size = lent_.Warning->sizeHint();
        // right() is the title's last pixel, and the title was shortened by the warning's width
        // plus 4. The panel therefore starts 2 px after the title and ends 2 px before the
        // thermometer.
        lent_.Warning->setGeometry(mapTitle_->geometry().right() + 3,
                                   kTitleTop + (mapTitle_->height() - size.height()) / 2,
                                   size.width(), size.height());
    }
}

void TTSBMapForm::BorrowControls()
{
    // Returns early while the form is hidden, so ShowMap must show the form before calling this.
    if (!Lender || !isVisible())
        return;
    // A control this form holds already is no longer found at its lender: it stays lent.
    const LentControls fresh = Lender();
    lent_.Clock = borrowed_.Kept(fresh.Clock, lent_.Clock);
    lent_.Legend = borrowed_.Kept(fresh.Legend, lent_.Legend);
    lent_.Warning = borrowed_.Kept(fresh.Warning, lent_.Warning);
    lent_.ObjectsList = borrowed_.Kept(fresh.ObjectsList, lent_.ObjectsList);
    lent_.PrintPanel = borrowed_.Kept(fresh.PrintPanel, lent_.PrintPanel);
    lent_.Window = fresh.Window;
    // Remembers the lender's window so that eventFilter can see it being activated.
    WatchLenderWindow(this, lenderWindow_, lent_.Window);
    // Kept to detect whether a newly lent warning panel changed the band height, and with it the
    // map's place.
    const QRect mapBefore = map_->geometry();
    // Set before layoutParts, because titleBandHeight and the title's width both depend on it.
    lentWarning_ = lent_.Warning;
    borrowed_.Borrow(lent_.Clock, this, QPoint(0, 0));
    borrowed_.Borrow(lent_.Legend, this, QPoint(width() - kStripWidth, trendTitle_->y()));
    // Placed at a dummy point; placeBorrowed gives it its real geometry.
    borrowed_.Borrow(lent_.Warning, this, QPoint());
    // The list and the print panel show themselves when their buttons ask; meanwhile they
    // wait here, above the picture and the suspension panel.
    if (lent_.ObjectsList)
        borrowed_.Borrow(lent_.ObjectsList, this, lent_.ObjectsList->pos());
    if (lent_.PrintPanel)
        borrowed_.Borrow(lent_.PrintPanel, this, lent_.PrintPanel->pos());
    layoutParts();
    // The first warning panel lent makes room for itself under the buttons.
    if (map_->geometry() != mapBefore)
        relayout();
}

void TTSBMapForm::ReturnControls()
{
    // The object list and the print panel opened here close with this form's turn: they
    // never pop up on the report form.
    for (QWidget* popup : {lent_.ObjectsList, lent_.PrintPanel}) {
        if (borrowed_.Holds(popup))
            popup->hide();
    }
    borrowed_.ReturnAll();
}

void TTSBMapForm::recomputeGeometry()
{
    // The picture area always follows the map's size. Without an object the level rects,
    // suspension points and plan scale are cleared, so the scene holds none of them.
    picture_ = MapPictureOf(map_->size());
    if (!silage_) {
        levelRects_.clear();
        tsbPoints_.clear();
        planScale_.reset();
        return;
    }
    levelRects_ = LevelRects(silage_->GetLevelCount(), picture_, map_->height());
    planScale_ = PlanScaleOf(silage_->SizeL(), silage_->SizeW(), picture_);
    // The suspension points depend on the plan scale just computed, so this order is required.
    tsbPoints_ = TSBPoints(silage_->TSBCount(), picture_, planScale_);
}

void TTSBMapForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TTSBMapForm::relayout()
{
    layoutParts();
    recomputeGeometry();
    // Selecting the current level or suspension again moves the arrow and the local read-out onto
    // the recomputed rects. It also restarts the strip from its first rows.
    if (silage_) {
        if (localTag_ == 1)
            SelectLevel(selLevel_);
        else if (localTag_ == 2)
            SelectTSB(selTSB_);
    }
    tsbPanel_->move(map_->x() + (map_->width() - tsbPanel_->width()) / 2,
                    map_->y() + (map_->height() - tsbPanel_->height()) / 2);
    RedrawMap();
}

ObjectMapScene TTSBMapForm::scene() const
{
    ObjectMapScene s;
    s.Object = silage_;
    // A map not shown through ShowMap (mode 0) is drawn as mode 3.
    s.ShowMode = showMode_ == 0 ? 3 : showMode_;
    s.Picture = picture_;
    s.Levels = levelRects_;
    s.Points = tsbPoints_;
    s.Scale = planScale_;
    s.SelectedTSB = localTag_ == 2 ? selTSB_ : -1;
    // The max read-out is always marked on the map; the min read-out only while its menu item is
    // checked.
    s.TmaxY = meterCentreY(tmax_);
    if (n1_->isChecked())
        s.TminY = meterCentreY(tmin_);
    return s;
}

int TTSBMapForm::meterCentreY(const QWidget* display) const
{
    // The read-outs' panel and the map begin at the same height.
    return display->mapTo(this, QPoint(0, display->height() / 2)).y() - map_->y();
}

QString TTSBMapForm::tsbTitle(int index) const
{
    const TTSBRecord* r = silage_ ? silage_->GetTSB(index) : nullptr;
    // Empty when there is no object or the index has no record.
    return r ? TSBTitle(r->Number, silage_->TSBCount(), silage_->Number()) : QString();
}

// ---- showing and following ----------------------------------------------------------

void TTSBMapForm::ShowMap(int mode)
{
    showMode_ = mode;
    show();
    raise();
    activateWindow();
    setFocus();
    BorrowControls();
    // The trend resumes only if a point has already given it an input.
    if (trend_->ParameterIndex() >= 0) {
        trend_->ShowExternalHistory();
        trend_->SetActive(true);
    }
    if (silage_)
        SetTrendScale(*trend_, silage_->TMAX(), silage_->TMIN());
    RedrawMap();
}

void TTSBMapForm::SetSilage(PlantObject* object)
{
    // An object without suspensions is treated as no object at all.
    PlantObject* next = object && object->TSBCount() > 0 ? object : nullptr;
    // A panel open for another object's suspension is cancelled.
    if (next != silage_ && tsbPanel_->isVisible())
        tsbPanel_->hide();
    silage_ = next;
    recomputeGeometry();
    if (silage_) {
        mapTitle_->setText(silage_->Hint());
        thermometer_->SetZones(silage_->TMIN(), silage_->TMAX());
        // The scroll button is offered only when the object has more levels than the strip has
        // rows.
        strip_->SetScrollVisible(silage_->GetLevelCount() > kStripRowCount);
    } else {
        mapTitle_->setText(QStringLiteral("Объект не выбран"));
        thermometer_->SetZones(-15, 35);
        strip_->SetScrollVisible(false);
    }
    UpdateSilageLEDs();
    SelectDefaultPoint();
}

void TTSBMapForm::SelectDefaultPoint()
{
    if (!silage_) {
        SelectLevel(-1);
        SelectTSB(-1);
        return;
    }
    // In mode 2 the first suspension is selected; otherwise level 0 is selected and the strip
    // shows suspension 0.
    if (showMode_ == 2) {
        selLevel_ = 0;
        SelectTSB(0);
    } else {
        selTSB_ = 0;
        SelectLevel(0);
    }
}

void TTSBMapForm::SelectLevel(int level)
{
    selLevel_ = level;
    // A negative or out-of-range level, or no object, clears the selection: no arrow, panel 2
    // hidden, localTag_ 0 and the trend stopped.
    if (silage_ && level >= 0 && level < int(levelRects_.size())) {
        const MapRect& r = levelRects_[size_t(level)];
        const MapRect& r0 = levelRects_[0];
        map_->SetArrow(LevelArrowPos(r0, r, TObjectMapView::kArrowSize), true);
        // For kind 3 the captions speak of the maximum temperature at the level; for other kinds,
        // of the temperature at the level.
        const bool several = silage_->GetKind() == 3;
        meterPanel2Caption_->setText(several ? QStringLiteral("Tmax на уровне")
                                             : QStringLiteral("T на уровне"));
        meterPanel2_->move(
            LevelPanelPos(r0, r, TObjectMapView::kArrowSize, meterPanel2_->size(), 0));
        meterPanel2_->show();
        localTag_ = 1;
        UpdateLocalLED();
        // Levels are numbered from 1 for the user, so index 0 is titled "1".
        trendTitle_->setText((several ? QStringLiteral("Максимальная температура на уровне ")
                                      : QStringLiteral("Температура на уровне ")) +
                             QString::number(level + 1));
        SetTrendParameter(silage_->LevelInputs()[size_t(level)]);
        strip_->SetTitle(QStringLiteral("Температуры на уровнях ТП №") + tsbTitle(selTSB_));
    } else {
        map_->SetArrow(std::nullopt, true);
        meterPanel2_->hide();
        localTag_ = 0;
        UpdateLocalLED();
        trendTitle_->clear();
        strip_->SetTitle(QString());
        trend_->SetParameterIndex(-1);
        trend_->SetActive(false);
    }
    // firstLevel_ is set one strip's rows below zero before ScrollLED advances it, so the strip
    // refills for this selection from that start, not from the old scroll position.
    firstLevel_ = -kStripRowCount;
    ScrollLED();
    RedrawMap();
}

void TTSBMapForm::SelectTSB(int index)
{
    const bool valid =
        silage_ && index >= 0 && index < silage_->TSBCount() && index < int(tsbPoints_.size());
    // An invalid index also clears any level selection, through SelectLevel(-1).
    if (!valid) {
        selTSB_ = -1;
        SelectLevel(-1);
        return;
    }
    selTSB_ = index;
    const QPoint p = tsbPoints_[size_t(index)];
    // With a single suspension no arrow is drawn.
    map_->SetArrow(silage_->TSBCount() > 1
                       ? std::optional<QPoint>(TSBArrowPos(p, TObjectMapView::kArrowSize))
                       : std::nullopt,
                   false);
    meterPanel2Caption_->setText(QStringLiteral("Tmax по подвеске"));
    meterPanel2_->move(TSBPanelPos(p, meterPanel2_->size()));
    meterPanel2_->show();
    localTag_ = 2;
    UpdateLocalLED();
    trendTitle_->setText(QStringLiteral("Максимальная температура по подвеске №") +
                         tsbTitle(index));
    // A suspension without an input entry gives -1, which stops the trend.
    SetTrendParameter(
        size_t(index) < silage_->TSBInputs().size() ? silage_->TSBInputs()[size_t(index)] : -1);
    strip_->SetTitle(QStringLiteral("Температуры на уровнях ТП №") + tsbTitle(index));
    firstLevel_ = -kStripRowCount;
    ScrollLED();
    RedrawMap();
}

void TTSBMapForm::ScrollLED()
{
    // Cleared first, so the strip stays empty when no suspension is selected.
    strip_->Clear();
    const TTSBRecord* record = silage_ ? silage_->GetTSB(selTSB_) : nullptr;
    if (!record)
        return;
    firstLevel_ = NextStripFirstLevel(firstLevel_, record->Count);
    const std::vector<StripRow> rows =
        StripRows(record->Count, firstLevel_, strip_->StripTop(), TLevelStrip::kRowHeight);
    std::vector<int> inputs;
    for (const StripRow& row : rows)
        inputs.push_back(silage_->GetSensorInput(selTSB_, row.Level));
    strip_->ShowRows(rows, inputs);
}

void TTSBMapForm::UpdateSilageLEDs()
{
    tmin_->SetValue(silage_ ? silage_->MinTemp() : kNoTemperature);
    tmax_->SetValue(silage_ ? silage_->MaxTemp() : kNoTemperature);
    tave_->SetValue(silage_ ? silage_->AveTemp() : kNoTemperature);
    UpdateLocalLED();
}

void TTSBMapForm::UpdateLocalLED()
{
    if (!silage_) {
        localLED_->SetValue(kNoTemperature);
        localLED_->SetActive(false);
        return;
    }
    // With localTag_ 0 the last value stays in the read-out and is only recoloured.
    if (localTag_ == 1)
        localLED_->SetValue(silage_->GetLevelMax(selLevel_));
    else if (localTag_ == 2)
        localLED_->SetValue(silage_->GetTSBMax(selTSB_));
    const double v = localLED_->Value();
    // The no-reading test uses the rounded value, while the colour compares the exact one. With
    // TMAX 30 and TMIN 5, 31.2 shows kLocalAbove, 4 shows kLocalBelow and 20 shows kLocalNormal.
    if (utils::RoundToInt(v) == int(kNoTemperature)) {
        localLED_->SetActive(false);
    } else {
        localLED_->SetActive(true);
        localLED_->SetColorLED(v > silage_->TMAX()   ? kLocalAbove
                               : v < silage_->TMIN() ? kLocalBelow
                                                     : kLocalNormal);
    }
    thermometer_->SetPosition(utils::RoundToInt(v));
}

void TTSBMapForm::ArrangeMeterPanel()
{
    const MeterTops tops = ArrangeMeterTops(n1_->isChecked(), n2_->isChecked());
    tmax_->move(kMeterLeft, tops.Tmax);
    tave_->move(kMeterLeft, tops.Tave);
    tmin_->move(kMeterLeft, tops.Tmin);
    // Each caption sits kMeterCaptionRise above its read-out.
    tmaxText_->move(kMeterLeft, tops.Tmax - kMeterCaptionRise);
    taveText_->move(kMeterLeft, tops.Tave - kMeterCaptionRise);
    tminText_->move(kMeterLeft, tops.Tmin - kMeterCaptionRise);
}

void TTSBMapForm::PopupMenu1ItemClick(QAction* item)
{
    // Each call flips the item and writes the new state back to the settings file. The map is
    // redrawn because the scene's TminY depends on N1.
    item->setChecked(!item->isChecked());
    const bool shown = item->isChecked();
    if (item == n1_) {
        tmin_->setVisible(shown);
        tminText_->setVisible(shown);
        WriteIniBool(kSectionComponents, QStringLiteral("TminDisplay"), shown);
    } else if (item == n2_) {
        tave_->setVisible(shown);
        taveText_->setVisible(shown);
        WriteIniBool(kSectionComponents, QStringLiteral("TaveDisplay"), shown);
    }
    ArrangeMeterPanel();
    RedrawMap();
}

void TTSBMapForm::SetTrendParameter(int index)
{
    trend_->SetParameterIndex(index);
    // While hidden, a valid index is only stored; ShowMap starts the trend later.
    if (isVisible() && index >= 0) {
        trend_->ShowExternalHistory();
        trend_->SetActive(true);
    } else if (index < 0) {
        trend_->SetActive(false);
    }
    if (silage_)
        SetTrendScale(*trend_, silage_->TMAX(), silage_->TMIN());
}

void TTSBMapForm::RedrawMap()
{
    map_->update();
}

// ---- mouse and keys -----------------------------------------------------------------

void TTSBMapForm::mapMouseDown(Qt::MouseButton, QPoint p)
{
    if (!silage_)
        return;
    // Modes other than 2 react to levels, and modes 2, 3 and 0 react to suspensions. In modes 3
    // and 0 both are tested, and a suspension hit wins because SelectTSB runs last.
    const bool section = showMode_ != 2;
    const bool plan = showMode_ == 2 || showMode_ == 3 || showMode_ == 0;
    if (section) {
        const int level = LevelAt(levelRects_, p);
        if (level >= 0)
            SelectLevel(level);
    }
    if (plan) {
        const int tsb = TSBAt(tsbPoints_, p);
        if (tsb >= 0)
            SelectTSB(tsb);
    }
}

void TTSBMapForm::mapMouseUp(Qt::MouseButton button, QPoint)
{
    // A right-button release opens the panel for the suspension that the press has just selected.
    if (button == Qt::RightButton)
        OpenTSBPanel();
}

void TTSBMapForm::mapMouseMove(QPoint p)
{
    // The hand cursor marks suspension points in every mode but 1.
    const bool plan = showMode_ != 1;
    if (plan && TSBAt(tsbPoints_, p) >= 0)
        map_->setCursor(Qt::PointingHandCursor);
    else
        map_->unsetCursor();
}

void TTSBMapForm::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the borrowed object list, as it does on the report form.
    if (event->key() == Qt::Key_Escape && borrowed_.Holds(lent_.ObjectsList) &&
        lent_.ObjectsList->isVisible()) {
        lent_.ObjectsList->hide();
        setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTSBMapForm::keyReleaseEvent(QKeyEvent* event)
{
    // Up and Down step through levels only while a level is selected, and they act on key release.
    // SteppedLevel keeps the step within the level rects, and an unchanged level is not selected
    // again.
    if (localTag_ == 1 && silage_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int next =
            SteppedLevel(selLevel_, int(levelRects_.size()), event->key() == Qt::Key_Up);
        if (next != selLevel_)
            SelectLevel(next);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TTSBMapForm::hideEvent(QHideEvent* event)
{
    // Every hide gives the borrowed controls back, whatever caused it.
    ReturnControls();
    QWidget::hideEvent(event);
}

void TTSBMapForm::changeEvent(QEvent* event)
{
    // Minimising or restoring this window minimises or restores the whole program.
    FollowProgramWindowState(*this, *event);
    // The dispatcher came back to this window: the lent controls come with him.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && showMode_ != 0)
        BorrowControls();
    QWidget::changeEvent(event);
}

bool TTSBMapForm::eventFilter(QObject* watched, QEvent* event)
{
    // Activating the lender's window returns the controls; false lets the lender handle the event
    // itself.
    if (watched == lenderWindow_ && watched != this) {
        if (event->type() == QEvent::WindowActivate)
            ReturnControls();
        return false;
    }
    if (watched != trendTitle_)
        return QWidget::eventFilter(watched, event);
    // The trend's title is a splitter: dragging it moves the trend up or down.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            dragging_ = true;
            // Storing the press position plus the height makes the height the start minus the
            // current y. With a height of 200 and a press at y 600, the start is 800; a move to
            // 550 gives 250, so the trend grows by 50 and layoutParts clamps it.
            dragStartY_ = int(mouse->globalPosition().y()) + trendHeight_;
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        trendTitle_->setCursor(Qt::SplitVCursor);
        if (dragging_) {
            // During the drag only layoutParts runs; the map picture and the selection are
            // recomputed once, by relayout, on release.
            trendHeight_ = dragStartY_ - int(mouse->globalPosition().y());
            layoutParts();
        }
        return true;
    }
    // Press, move and release all return true, so the title itself never sees these events.
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            relayout();
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TTSBMapForm::closeEvent(QCloseEvent* event)
{
    // Closing this window means leaving the program: the main form asks.
    if (CloseRequested) {
        event->ignore();
        // The form stays open, and the hook is told whether the user closed it.
        CloseRequested(event->spontaneous());
        return;
    }
    trend_->SetActive(false);
    showMode_ = 0;
    event->accept();
}

// ---- property panels ----------------------------------------------------------------

void TTSBMapForm::OpenTSBPanel()
{
    const TTSBRecord* record = silage_ ? silage_->GetTSB(selTSB_) : nullptr;
    if (!record)
        return;
    // The suspension is remembered by reference and looked up again with FindTSB on close, because
    // its record may be gone by then.
    panelTSB_ = RefOf(*record);
    tsbPanel_->Fill(*record);
    tsbPanel_->move(map_->x() + (map_->width() - tsbPanel_->width()) / 2,
                    map_->y() + (map_->height() - tsbPanel_->height()) / 2);
    tsbPanel_->show();
    tsbPanel_->raise();
    tsbPanel_->TSB_No()->setFocus();
}

void TTSBMapForm::TSBPropsCloseClick(int modalResult)
{
    MessageDialogs dialogs;
    // Any result but OK, or no model, just hides the panel.
    if (modalResult == utils::mrOk && model_) {
        // The panel stays open for a number it can take.
        const std::optional<int> number = tsbPanel_->TypedNumber();
        // An empty or unparsable number keeps the panel open without a message.
        if (!number) {
            tsbPanel_->TSB_No()->setFocus();
            return;
        }
        if (*number < 0 || *number > kMaxTSBNumber) {
            dialogs.Error(NumberRangeText());
            tsbPanel_->TSB_No()->setFocus();
            return;
        }
        const TTSBRecord* record = FindTSB(*model_, panelTSB_);
        const bool online = tsbPanel_->TSB_Online()->isChecked();
        if (!record) {
            dialogs.Error(TSBGoneText());
        } else if (*number != record->Number || online != tsbPanel_->OnlineShown()) {
            if (AskAdminPassword(QStringLiteral("Изменены свойства подвески"), PasswordPromptText(),
                                 QStringLiteral("Свойства подвески изменёны не будут.")))
                ApplyTSBProperties(*model_, buses_, panelTSB_, *number,
                                   online != tsbPanel_->OnlineShown(), online, lavalierPath_,
                                   dialogs);
            RedrawMap();
        }
    }
    tsbPanel_->hide();
    // Reselecting refreshes panel 2, the titles, the trend and the strip for the possibly
    // renumbered suspension.
    SelectTSB(selTSB_);
}

void TTSBMapForm::OpenSensorPanel(int level, QWidget* display)
{
    const TTSBRecord* record = silage_ ? silage_->GetTSB(selTSB_) : nullptr;
    // The level must lie below both the record's sensor count and kMaxSensorsPerTSB, because it
    // indexes the per-sensor arrays.
    if (!record || !model_ || level < 0 || level >= std::min<int>(record->Count, kMaxSensorsPerTSB))
        return;
    const TSBRef ref = RefOf(*record);
    const int input = record->Input[size_t(level)];
    const bool enabled = record->Enabled[size_t(level)] != 0;
    double shift = record->MT[size_t(level)];
    if (buses_) {
        // The live parameter's shift, when the bus has the input, takes the place of the stored MT
        // value.
        if (const scada::TAnalogParameter* p = buses_->DataBus1.GetAnalogInput(input))
            shift = p->Shift;
    }
    TSensorPropertyDialog dialog(this);
    dialog.Fill(tsbTitle(selTSB_), level, enabled, shift);
    if (display) {
        const QPoint at = display->mapToGlobal(QPoint(0, 0));
        // The dialog opens 4 px to the left of the read-out that asked for it.
        dialog.move(at.x() - dialog.width() - 4, at.y());
    }
    const int result =
        RunSensorDialog ? RunSensorDialog(dialog)
                        : utils::RunModalDialog(dialog, QDialog::Rejected, dialog.Title()->text());
    RedrawMap();
    if (result != QDialog::Accepted)
        return;
    const std::optional<double> correction = dialog.TypedCorrection();
    MessageDialogs dialogs;
    if (!correction) {
        dialogs.Error(CorrectionRangeText());
        return;
    }
    if (!AskAdminPassword(QStringLiteral("Изменить свойства датчика"), PasswordPromptText(),
                          QStringLiteral("Свойства датчика изменены не будут."))) {
        RedrawMap();
        return;
    }
    // The reference taken before the dialog identifies the suspension, so the change does not rely
    // on the record pointer still being valid.
    ApplySensorProperties(*model_, buses_, ref, level, dialog.SensorOnline()->isChecked(),
                          *correction, lavalierPath_, dialogs);
    RedrawMap();
}

} // namespace ws
