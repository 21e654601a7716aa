/*
 * Builds the object map's level strip: a title, a 3D "Листать" button that stays hidden until
 * SetScrollVisible shows it, and a fixed array of rows, each a marker shape, a number label and an
 * LED read-out. All rows start hidden. ShowRows clears every row, then places, numbers and binds
 * only as many rows as both the given list and the array allow. One event filter serves the
 * button, giving it a pressed look and emitting ScrollClicked, and also the read-outs, where it
 * turns a right-button release into SensorMenuRequested for the row's level.
 */
#include "workstation/ui/LevelStrip.h"

#include "components/display/ReadoutLook.h"
#include "utils/gui/ColorAdjust.h"

#include <QMouseEvent>

namespace ws {

namespace {

constexpr int kScrollBtnColor = 13687000;
constexpr int kScrollBtnPressedPen = 0x000000;
constexpr int kScrollBtnPen = 0x808080;
constexpr uint32_t kNoDataGrey = 0xC0C0C1;
constexpr int kMarkerLeft = 1;
constexpr int kNumberLeft = 4;
constexpr int kDisplayLeft = 37;

} // namespace

TLevelStrip::TLevelStrip(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("MeterPanel3"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    title_ = new QLabel(QStringLiteral("Температуры на уровнях ТП №:"), this);
    title_->setObjectName(QStringLiteral("LEDDisplaysTitle"));
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignCenter);
    QFont small = title_->font();
    small.setPointSize(7);
    title_->setFont(small);
    title_->setGeometry(2, 1, 114, 36);

    scrollBtn_ = new display::TShape3D(this);
    scrollBtn_->setObjectName(QStringLiteral("ScrollLEDBtn"));
    scrollBtn_->SetShape(display::stHorzCylinder);
    scrollBtn_->SetCaption(QStringLiteral("Листать"));
    scrollBtn_->SetBrush({kScrollBtnColor});
    scrollBtn_->SetPen({kScrollBtnPen, 1});
    scrollBtn_->setGeometry(6, 38, 106, 22);
    scrollBtn_->setCursor(Qt::PointingHandCursor);
    scrollBtn_->installEventFilter(this);
    scrollBtn_->hide();

    // Every row is created at y 0 and unbound (parameter −1); ShowRows moves it to its place
    // later.
    for (int r = 0; r < kStripRowCount; ++r) {
        Row& row = rows_[size_t(r)];
        row.Marker = new TShape(this);
        row.Marker->setObjectName(QStringLiteral("Level%1").arg(r + 1));
        row.Marker->SetBrushColor(kNoDataGrey);
        row.Marker->setGeometry(kMarkerLeft, 0, 36, 31);
        row.Number = new QLabel(this);
        row.Number->setObjectName(QStringLiteral("Panel%1").arg(r + 1));
        row.Number->setAlignment(Qt::AlignCenter);
        row.Number->setStyleSheet(QStringLiteral("background:#FFFFA0; border:1px solid #808080;"));
        row.Number->setGeometry(kNumberLeft, 0, 30, 17);
        row.Display = new TThermoLEDDisplay(this);
        row.Display->setObjectName(QStringLiteral("SensorLEDDisplay%1").arg(r + 1));
        row.Display->SetNumDigits(4);
        row.Display->SetFractionDigits(1);
        row.Display->SetLeadingZeros(false);
        row.Display->SetDigitHeight(20);
        row.Display->SetDigitWidth(12);
        row.Display->SetDigitLineWidth(2);
        row.Display->SetLEDContrast(display::kReadoutLEDContrast);
        row.Display->SetLeftMargin(2);
        row.Display->SetTopMargin(2);
        row.Display->SetParameterIndex(-1);
        // Each read-out gets its own row's marker as its legend shape.
        row.Display->SetLegendShape(row.Marker);
        row.Display->setGeometry(kDisplayLeft, 0, 80, kRowHeight);
        // Lets right-button releases on the read-out reach eventFilter.
        row.Display->installEventFilter(this);
        row.Marker->hide();
        row.Number->hide();
        row.Display->hide();
    }
}

void TLevelStrip::SetDataBus(scada::TDataBus* bus)
{
    for (Row& row : rows_)
        row.Display->SetDataBus(bus);
}

void TLevelStrip::SetTitle(const QString& text)
{
    title_->setText(text);
}

void TLevelStrip::SetScrollVisible(bool visible)
{
    scrollBtn_->setVisible(visible);
}

int TLevelStrip::StripTop() const
{
    // isVisibleTo(this) asks only about the button relative to the strip, so the answer holds even
    // before the strip itself is shown. With the button at y 38 and height 22, bottom() is 59 and
    // the rows start at 62; with the title alone (1 + 36) they start at 39.
    const QWidget* above = scrollBtn_->isVisibleTo(this) ? static_cast<QWidget*>(scrollBtn_)
                                                         : static_cast<QWidget*>(title_);
    return above->geometry().bottom() + 1 + 2;
}

void TLevelStrip::Clear()
{
    for (Row& row : rows_) {
        row.Marker->hide();
        row.Number->hide();
        row.Display->hide();
        // Level −1 makes eventFilter ignore right clicks on this row; parameter −1 unbinds the
        // read-out.
        row.Level = -1;
        row.Display->SetParameterIndex(-1);
    }
}

void TLevelStrip::ShowRows(const std::vector<StripRow>& rows, const std::vector<int>& inputs)
{
    Clear();
    // Rows past the array's size are dropped; a row without a matching input is shown with its
    // read-out unbound (−1).
    for (size_t i = 0; i < rows.size() && i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const int top = rows[i].Top;
        row.Marker->move(kMarkerLeft, top);
        row.Number->move(kNumberLeft, top + kStripNumberOffset);
        row.Display->move(kDisplayLeft, top);
        // Levels are 0-based but shown 1-based: level 0 reads "1".
        row.Number->setText(QString::number(rows[i].Level + 1));
        row.Level = rows[i].Level;
        row.Display->SetParameterIndex(i < inputs.size() ? inputs[i] : -1);
        row.Marker->show();
        row.Number->show();
        // The number lies over the marker (x 4–34 inside 1–37), and raising it keeps it on top.
        row.Number->raise();
        row.Display->show();
    }
}

bool TLevelStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollBtn_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Pressed: black pen, the body 5 % darker.
            scrollBtn_->SetPen({kScrollBtnPressedPen, 1});
            // Returning true means the shape itself never receives the press or release.
            scrollBtn_->SetBrush({int(utils::ColorAdjust(kScrollBtnColor, -5))});
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            scrollBtn_->SetPen({kScrollBtnPen, 1});
            scrollBtn_->SetBrush({kScrollBtnColor});
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The look resets on any release, but the click counts only for the left button
            // released inside the button, so dragging off cancels it.
            if (mouse->button() == Qt::LeftButton &&
                scrollBtn_->rect().contains(mouse->position().toPoint()))
                Q_EMIT ScrollClicked();
            return true;
        }
        // The button's other events go on unfiltered, without passing through QFrame's filter.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (Row& row : rows_) {
            if (watched == row.Display && row.Level >= 0) {
                Q_EMIT SensorMenuRequested(row.Level, row.Display);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ws
