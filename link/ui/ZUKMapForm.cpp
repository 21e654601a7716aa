/*
 * Shows a ZukMapEditor's map in a dialog and lets the user edit it. The editor holds the cells,
 * the current view and the state of Save, Undo and Exit; this form copies them into a table and
 * passes clicks, edits and key presses back. Editor cell (0, 0) is the corner caption, and row 0
 * and column 0 are the headers. Every other editor cell (a, c) sits in table cell (a - 1, c - 1).
 * After each call that may change the editor, fillGrid rewrites the whole table and then
 * syncButtons sets the three buttons.
 */
#include "link/ui/ZUKMapForm.h"

#include "utils/gui/ColorNumber.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace zuk {

namespace {
// Background colour of the hints while this window is active, made into a colour by
// utils::ColorFromNumber.
constexpr uint32_t kHintColor = 0xE0FFE0;
// Least width of the address header column; FormCreate widens it when the corner caption needs
// more room.
constexpr int kAddressColumnWidth = 108;
} // namespace

TZUKMapForm::TZUKMapForm(ZukMapImage& image, const QString& mapPath, const QString& dataFolder,
                         bool typeViewsEnabled, QWidget* parent)
    : QDialog(parent), editor_(image, mapPath, dataFolder)
{
    setWindowTitle(QStringLiteral("Карта подвесок ЗУК-H1"));
    // Owned by whoever opens it (the main form runs it modally from its own stack): it must
    // never delete itself on closing.
    savedHintPalette_ = QToolTip::palette();
    editor_.SetTypeViewsEnabled(typeViewsEnabled);

    auto* views = new QHBoxLayout;
    // The group is exclusive, so checking one view button unchecks the others. Each button's id is
    // its index, which idClicked turns back into a MapView.
    auto* group = new QButtonGroup(this);
    const char* captions[] = {"№№ подвесок", "№№ силосов", "Типы подвесок", "Градуировка",
                              "Rc (ТС-Ж)"};
    for (int k = 0; k < 5; ++k) {
        viewButtons_[k] = new QPushButton(QString::fromUtf8(captions[k]), this);
        viewButtons_[k]->setCheckable(true);
        group->addButton(viewButtons_[k], k);
        views->addWidget(viewButtons_[k]);
    }
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { showView(static_cast<MapView>(id)); });

    // The table has one row and one column fewer than the editor's grid, because the editor's row
    // 0 and column 0 become the table's headers.
    MapGrid_ = new QTableWidget(kMapGridRows - 1, kMapGridColumns - 1, this);
    MapGrid_->horizontalHeader()->setDefaultSectionSize(42);
    MapGrid_->verticalHeader()->setFixedWidth(kAddressColumnWidth);
    MapGrid_->installEventFilter(this);
    // The grid's corner (cell 0, 0) shows a caption, which a table's corner button does
    // not paint by itself.
    corner_ = MapGrid_->findChild<QAbstractButton*>();
    // Without a corner button the form still works, but the corner shows no caption and the header
    // keeps its least width.
    if (corner_)
        corner_->installEventFilter(this);
    // Both signals give table coordinates, and adding 1 turns them into the editor's: for example,
    // table cell (2, 3) is editor cell (3, 4).
    connect(MapGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { MapGridSelectCell(row + 1, column + 1); });
    connect(MapGrid_, &QTableWidget::cellChanged, this,
            [this](int row, int column) { MapGridCellEdited(row + 1, column + 1); });

    SaveMapBtn_ = new QPushButton(QStringLiteral("Сохранить"), this);
    UndoMapBtn_ = new QPushButton(QStringLiteral("Отменить"), this);
    ExitBtn_ = new QPushButton(QStringLiteral("Выход"), this);
    connect(SaveMapBtn_, &QPushButton::clicked, this, &TZUKMapForm::SaveMapBtnClick);
    connect(UndoMapBtn_, &QPushButton::clicked, this, &TZUKMapForm::UndoMapBtnClick);
    connect(ExitBtn_, &QPushButton::clicked, this, &TZUKMapForm::ExitBtnClick);
    // Push buttons in a dialog are auto-default, so an Enter pressed in the grid could also press
    // one of them; these three never take Enter.
    for (QPushButton* b : {SaveMapBtn_, UndoMapBtn_, ExitBtn_})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveMapBtn_);
    buttons->addWidget(UndoMapBtn_);
    buttons->addWidget(ExitBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(views);
    layout->addWidget(MapGrid_);
    layout->addLayout(buttons);
    resize(720, 520);

    // The constructor only builds the widgets. Their contents come from FormCreate, which Undo
    // also calls.
    FormCreate();
}

QPushButton* TZUKMapForm::ViewButton(MapView view) const
{
    return viewButtons_[static_cast<int>(view)];
}

void TZUKMapForm::FormCreate()
{
    // The editor is set up first, because every caption and cell below is read from it.
    editor_.FormCreate();
    // The fixed row and column: the channel and address numbers as headers.
    QStringList channels, addresses;
    for (int c = 1; c < kMapGridColumns; ++c)
        channels << editor_.Cell(0, c);
    for (int a = 1; a < kMapGridRows; ++a)
        addresses << editor_.Cell(a, 0);
    MapGrid_->setHorizontalHeaderLabels(channels);
    MapGrid_->setVerticalHeaderLabels(addresses);
    // While disabled, the corner does not select the whole table when clicked. eventFilter still
    // paints it as a header rather than as a disabled button.
    MapGrid_->setCornerButtonEnabled(false);
    MapGrid_->setToolTip(editor_.Cell(0, 0));
    if (corner_) {
        corner_->setText(editor_.Cell(0, 0));
        // The address column is wide enough for the corner's caption.
        const int captionWidth = corner_->fontMetrics().horizontalAdvance(corner_->text()) + 12;
        // For example, a caption 130 pixels wide gives 142, so the column becomes 142 wide; a
        // 60-pixel caption leaves it at 108.
        MapGrid_->verticalHeader()->setFixedWidth(std::max(kAddressColumnWidth, captionWidth));
        corner_->update();
    }
    ViewButton(MapView::Types)->setEnabled(editor_.TypeViewsEnabled());
    ViewButton(MapView::Grads)->setEnabled(editor_.TypeViewsEnabled());
    ViewButton(MapView::Silages)->setChecked(true);
    fillGrid();
    syncButtons();
}

void TZUKMapForm::showView(MapView view)
{
    ViewButton(view)->setChecked(true);
    editor_.ShowView(view, true);
    fillGrid();
}

void TZUKMapForm::fillGrid()
{
    // Each setText below emits cellChanged. MapGridCellEdited drops those signals while this flag
    // is set, so a refill is not taken for user edits.
    filling_ = true;
    // In views the editor does not allow to edit, no key or click opens a cell editor, and Space
    // then reaches eventFilter.
    MapGrid_->setEditTriggers(editor_.Editable() ? QAbstractItemView::AllEditTriggers
                                                 : QAbstractItemView::NoEditTriggers);
    for (int a = 1; a < kMapGridRows; ++a) {
        for (int c = 1; c < kMapGridColumns; ++c) {
            QTableWidgetItem* item = MapGrid_->item(a - 1, c - 1);
            // Items are made on the first fill and reused after that.
            if (!item) {
                item = new QTableWidgetItem;
                MapGrid_->setItem(a - 1, c - 1, item);
            }
            item->setText(editor_.Cell(a, c));
        }
    }
    filling_ = false;
}

void TZUKMapForm::syncButtons()
{
    SaveMapBtn_->setEnabled(editor_.SaveEnabled());
    UndoMapBtn_->setEnabled(editor_.UndoEnabled());
    ExitBtn_->setEnabled(editor_.ExitEnabled());
}

void TZUKMapForm::MapGridSelectCell(int row, int column)
{
    // This is read before the selection is passed on, because moving to another cell may commit a
    // pending edit; only then does the grid need refilling.
    const bool committing = editor_.EditPending();
    editor_.MapGridSelectCell(row, column);
    // The grid's tooltip shows the editor's hint for the newly selected cell.
    MapGrid_->setToolTip(editor_.Hint());
    if (committing)
        fillGrid();
    syncButtons();
}

void TZUKMapForm::MapGridCellEdited(int row, int column)
{
    if (filling_)
        return;
    // The grid's editor ends with Enter (or by leaving the cell): take the text now.
    editor_.MapGridSetEditText(row, column, MapGrid_->item(row - 1, column - 1)->text());
    // The editor commits on the Enter key, so a '\r' is sent after the text. This happens whether
    // the edit ended with Enter or by leaving the cell.
    editor_.MapGridKeyPress(QLatin1Char('\r'));
    fillGrid();
    syncButtons();
}

void TZUKMapForm::SaveMapBtnClick()
{
    editor_.SaveMapBtnClick();
    syncButtons();
}

void TZUKMapForm::UndoMapBtnClick()
{
    // Undo rebuilds everything through FormCreate, so the headers, view buttons, cells and buttons
    // all come from the editor again.
    FormCreate();
}

bool TZUKMapForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && event->type() == QEvent::Paint) {
        PaintCorner();
        // The corner button's own paint is skipped.
        return true;
    }
    // In a view that cannot be edited, Space goes to the editor as a key press and is consumed, so
    // the table never acts on it itself.
    if (watched == MapGrid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && !editor_.Editable()) {
        editor_.MapGridKeyPress(QLatin1Char(' '));
        fillGrid();
        syncButtons();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TZUKMapForm::PaintCorner()
{
    QStyleOptionHeader option;
    option.initFrom(corner_);
    // A caption like the headers' own, not the look of a disabled button.
    option.state |= QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
    // The caption keeps the active colours even while the dialog is inactive.
    option.palette.setCurrentColorGroup(QPalette::Active);
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = corner_->text();
    option.textAlignment = Qt::AlignCenter;
    QStylePainter painter(corner_);
    painter.drawControl(QStyle::CE_Header, option);
}

void TZUKMapForm::changeEvent(QEvent* event)
{
    // The hint palette is shared by the whole application. It gets the hint colour only while this
    // window is active and is put back when the window loses activation, so hints elsewhere keep
    // their own colours.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // The palette is taken again on each activation, so if it was changed elsewhere in the
            // meantime, that newer palette is the one restored.
            savedHintPalette_ = QToolTip::palette();
            QPalette hint = savedHintPalette_;
            hint.setColor(QPalette::ToolTipBase, utils::ColorFromNumber(kHintColor));
            QToolTip::setPalette(hint);
        } else {
            QToolTip::setPalette(savedHintPalette_);
        }
    }
    QDialog::changeEvent(event);
}

} // namespace zuk
