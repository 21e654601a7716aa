#pragma once
// The device-map editor's logic, apart from its window: a grid of one row per bus
// address (1..247) and one column per channel (1..12) showing the device map in one of
// five views, the editing of numbers, objects, types, gradations and Rc, and the
// bookkeeping of the edited record and of the Save, Undo and Exit buttons. Messages go
// through the shared message dialog.

#include "link/engine/ZukMap.h"

#include <QString>
#include <array>
#include <vector>

namespace zuk {

enum class MapView
{
    Numbers, // "№№ подвесок"
    Silages, // "№№ силосов"
    Types,   // "Типы подвесок"
    Grads,   // "Градуировка"
    Rc       // "Rc (ТС-Ж)"
};

constexpr int kMapGridRows = kMapRecords + 1; // one fixed row of channel numbers
constexpr int kMapGridColumns = 13;           // one fixed column of bus addresses
constexpr int kMapObjectSlots = 1024;
constexpr int kMaxSuspensionNumber = 1023;

class ZukMapEditor
{
public:
    // image: the device map the poll uses, edited in place. mapPath: ZUK-Map.dat.
    // dataFolder: where LAVALIER.DBF and SILAGES.DBF are.
    ZukMapEditor(ZukMapImage& image, QString mapPath, QString dataFolder);

    // Reloads the map and the plant tables, fills the fixed row and column and shows
    // the objects view; Save and Undo off, Exit on.
    void FormCreate();

    // Fills the grid from the image. byButton: chosen by the user, so the types and
    // gradations views show their warning.
    void ShowView(MapView view, bool byButton = false);
    MapView View() const { return view_; }
    // Whether the current view's cells may be edited as text.
    bool Editable() const;

    const QString& Cell(int row, int column) const { return cells_[row][column]; }

    // The text typed into a cell (number, object and Rc views).
    void MapGridSetEditText(int row, int column, const QString& text);
    // A cell is chosen: a pending edit is committed first; the hint follows the cell.
    void MapGridSelectCell(int row, int column);
    // Enter ('\r') commits the typed text; Space steps a type or a gradation.
    void MapGridKeyPress(QChar key);

    void SaveMapBtnClick();
    void UndoMapBtnClick();

    QString Hint() const { return hint_; }
    int SelectedRow() const { return row_; }
    int SelectedColumn() const { return column_; }
    bool EditPending() const { return pending_; }
    bool SaveEnabled() const { return saveEnabled_; }
    bool UndoEnabled() const { return undoEnabled_; }
    bool ExitEnabled() const { return exitEnabled_; }

    // The types and gradations views are offered only for models that use them.
    void SetTypeViewsEnabled(bool on) { typeViewsEnabled_ = on; }
    bool TypeViewsEnabled() const { return typeViewsEnabled_; }

    // The plant as read from the tables: object slot of a suspension (-1 unknown), and
    // number and group texts of an object slot.
    int SilageOf(int number) const;
    QString NumberText(int slot) const;
    QString GroupText(int slot) const;

    static QString TypeText(int type);
    static QString GradText(int gradation);
    static QString RcText(double rc);

private:
    void loadPlant();
    void fillFixedCells();
    // The cell text of channel c (1..12) of address a in the current view; false when
    // the view leaves the cell as it is.
    bool viewText(int a, int c, QString& text) const;
    void refreshCell(int a, int c);
    void markChanged();
    void commitNumber(ZukMapRecord& rec, int c);
    void commitObject(ZukMapRecord& rec, int c);
    void commitRc(ZukMapRecord& rec, int c);
    ZukMapRecord* selectedRecord(int& c);

    ZukMapImage& image_;
    QString mapPath_;
    QString dataFolder_;
    std::array<int, kMaxSuspensionNumber + 1> silageOf_{};
    std::array<QString, kMapObjectSlots> numberTexts_;
    std::array<QString, kMapObjectSlots> groupTexts_;
    std::vector<std::array<QString, kMapGridColumns>> cells_;
    MapView view_ = MapView::Silages;
    int row_ = 1;
    int column_ = 1;
    QString editText_;
    int editRow_ = -1;
    int editColumn_ = -1;
    bool pending_ = false;
    QString hint_;
    bool saveEnabled_ = false;
    bool undoEnabled_ = false;
    bool exitEnabled_ = true;
    bool typeViewsEnabled_ = false;
};

} // namespace zuk
