/*
 * Declares the map dialog that shows and edits a ZukMapEditor's grid. The editor is held by value
 * and keeps the map's state, while the form keeps only widget pointers, the hint palette to
 * restore and a flag that guards refills.
 */
#pragma once
// The device-map editor window "Карта подвесок ЗУК-H1": five view buttons, the map grid
// and the Save, Undo and Exit buttons over ZukMapEditor.

#include "link/engine/ZukMapEditor.h"

#include <QDialog>
#include <QPalette>

class QAbstractButton;
class QPushButton;
class QTableWidget;

namespace zuk {

class TZUKMapForm : public QDialog
{
    Q_OBJECT
public:
    TZUKMapForm(ZukMapImage& image, const QString& mapPath, const QString& dataFolder,
                bool typeViewsEnabled, QWidget* parent = nullptr);

    ZukMapEditor& Editor() { return editor_; }
    QTableWidget* MapGrid() const { return MapGrid_; }
    QPushButton* SaveMapBtn() const { return SaveMapBtn_; }
    QPushButton* UndoMapBtn() const { return UndoMapBtn_; }
    QPushButton* ExitBtn() const { return ExitBtn_; }
    QPushButton* ViewButton(MapView view) const;

    void FormCreate();
    // Each of these shows one view and checks its button, the same as clicking that button.
    void NumbersMapBtnClick() { showView(MapView::Numbers); }
    void SilagesMapBtnClick() { showView(MapView::Silages); }
    void TypesMapBtnClick() { showView(MapView::Types); }
    void GradsMapBtnClick() { showView(MapView::Grads); }
    void RcMapBtnClick() { showView(MapView::Rc); }
    void SaveMapBtnClick();
    void UndoMapBtnClick();
    void ExitBtnClick() { close(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showView(MapView view);
    void fillGrid();
    void syncButtons();
    void MapGridSelectCell(int row, int column);
    void MapGridCellEdited(int row, int column);
    void PaintCorner();

    ZukMapEditor editor_;
    QTableWidget* MapGrid_ = nullptr;
    QAbstractButton* corner_ = nullptr; // the grid's cell (0, 0)
    // Indexed by the MapView value, which is also each button's id in the button group.
    QPushButton* viewButtons_[5] = {};
    QPushButton* SaveMapBtn_ = nullptr;
    QPushButton* UndoMapBtn_ = nullptr;
    QPushButton* ExitBtn_ = nullptr;
    // The application's hint palette from before this window became active, put back when the
    // window loses activation.
    QPalette savedHintPalette_;
    // True while fillGrid writes cells, so the cellChanged signals from those writes are ignored.
    bool filling_ = false;
};

} // namespace zuk
