/*
 * Edits the device map as a grid of text cells: FormCreate loads the map image from its file and
 * the plant tables, then fills the grid with one view of each channel. LAVALIER.DBF gives each
 * suspension number its object slot, and SILAGES.DBF gives each slot its number and group texts.
 * Typed text is held as pending until Enter, or the choice of another cell, commits it into the
 * image; Space steps a channel's type or gradation. Any change turns Save and Undo on and Exit
 * off; Save writes the file, and Undo reloads everything through FormCreate.
 */
#include "link/engine/ZukMapEditor.h"

#include "link/engine/Conversions.h"
#include "link/engine/ZukMapFile.h"
#include "platform/DbfTable.h"
#include "platform/FileLookup.h"
#include "utils/UserMessage.h"

#include <QDir>
#include <QLocale>
#include <cmath>

namespace zuk {

namespace {

const QString kWarningCaption = QStringLiteral("*** ВНИМАНИЕ!!! ***");

// An object slot: the index into numberTexts_ and groupTexts_, and the value silageOf_ holds for a
// suspension with an object.
bool IsSlot(int value)
{
    return value >= 0 && value < kMapObjectSlots;
}

bool IsSuspensionNumber(int value)
{
    return value >= 0 && value <= kMaxSuspensionNumber;
}

// A whole number -1..1023; false for any other text.
bool ParseNumber(const QString& text, int16_t& number)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -1 || value > kMaxSuspensionNumber)
        return false;
    number = static_cast<int16_t>(value);
    return true;
}

// A finite number with a decimal point or comma; false for any other text.
bool ParseRc(const QString& text, double& rc)
{
    // The comma becomes a point so that "1,5" reads as 1.5 under the C locale; non-finite results
    // are refused.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return false;
    rc = value;
    return true;
}

} // namespace

ZukMapEditor::ZukMapEditor(ZukMapImage& image, QString mapPath, QString dataFolder)
    : image_(image), mapPath_(std::move(mapPath)), dataFolder_(std::move(dataFolder)),
      cells_(kMapGridRows)
{
    // -1: the suspension belongs to no known object until loadPlant says otherwise.
    silageOf_.fill(-1);
}

int ZukMapEditor::SilageOf(int number) const
{
    // -1 for any number outside 0..kMaxSuspensionNumber, including the -1 of an empty channel.
    return IsSuspensionNumber(number) ? silageOf_[number] : -1;
}

QString ZukMapEditor::NumberText(int slot) const
{
    return IsSlot(slot) ? numberTexts_[slot] : QString();
}

QString ZukMapEditor::GroupText(int slot) const
{
    return IsSlot(slot) ? groupTexts_[slot] : QString();
}

QString ZukMapEditor::TypeText(int type)
{
    static const char* const texts[] = {"   5К", "  05К", "   5В", "   Д1", " ТС-Ж", "ТС-Л"};
    // Only known types index the table; any other shows as "?" and its value, e.g. type 9 gives "
    // ?9".
    if (IsKnownMapType(type))
        return QString::fromUtf8(texts[type]);
    return QStringLiteral("  ?") + QString::number(type); // a type the program does not know
}

QString ZukMapEditor::GradText(int gradation)
{
    static const char* const texts[] = {"    23", "  50M", " 100M"};
    if (IsKnownGradation(gradation))
        return QString::fromUtf8(texts[gradation]);
    return QStringLiteral("  ?") + QString::number(gradation);
}

QString ZukMapEditor::RcText(double rc)
{
    // The shortest text of the value, with the decimal comma the plants' systems write.
    return QString::number(rc, 'g', QLocale::FloatingPointShortest)
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

void ZukMapEditor::FormCreate()
{
    // Clearing first matters: loadPlant fills only what its tables hold, so nothing from an
    // earlier load survives an Undo.
    silageOf_.fill(-1);
    numberTexts_.fill(QString());
    groupTexts_.fill(QString());
    LoadZUKMap(image_, mapPath_);
    loadPlant();
    fillFixedCells();
    // A text typed before a reload is dropped, so it is not committed into the fresh image.
    pending_ = false;
    ShowView(MapView::Silages);
    // The image now matches the file: nothing to save or undo, and Exit is allowed.
    saveEnabled_ = false;
    undoEnabled_ = false;
    exitEnabled_ = true;
}

void ZukMapEditor::loadPlant()
{
    // Without the data folder every suspension stays without an object and every object text stays
    // empty.
    if (!QDir(dataFolder_).exists())
        return;
    try {
        const QString lavalier =
            platform::FindFileCaseInsensitive(dataFolder_, QStringLiteral("LAVALIER.DBF"));
        if (!lavalier.isEmpty()) {
            const platform::DbfTable table = platform::DbfTable::Open(lavalier);
            for (int row = 0; row < table.rowCount(); ++row) {
                const int number = table.intValue(row, QStringLiteral("NO"), -1);
                // Here ID holds the slot times 100, e.g. ID 1203 gives slot 12. A later row with
                // the same NO overwrites the earlier one, and a slot out of range marks the
                // suspension as having no object.
                const int slot = table.intValue(row, QStringLiteral("ID"), -1) / 100;
                if (IsSuspensionNumber(number))
                    silageOf_[number] = IsSlot(slot) ? slot : -1;
            }
        }
        const QString silages =
            platform::FindFileCaseInsensitive(dataFolder_, QStringLiteral("SILAGES.DBF"));
        if (!silages.isEmpty()) {
            const platform::DbfTable table = platform::DbfTable::Open(silages);
            // Field indexes are looked up once; a missing field gives empty texts for every slot.
            const int no = table.fieldIndex(QStringLiteral("NO"));
            const int group = table.fieldIndex(QStringLiteral("GROUP"));
            for (int row = 0; row < table.rowCount(); ++row) {
                // In this table ID is the slot itself, not divided by 100.
                const int slot = table.intValue(row, QStringLiteral("ID"), -1);
                if (!IsSlot(slot))
                    continue;
                numberTexts_[slot] = no >= 0 ? table.stringValue(row, no).trimmed() : QString();
                groupTexts_[slot] =
                    group >= 0 ? table.stringValue(row, group).trimmed() : QString();
            }
        }
    } catch (const platform::DbfError& e) {
        // An error ends the loading where it happened: what was read before it stays, and the rest
        // stays as cleared.
        utils::MsgDlg(e.message(), utils::mtError, utils::mbOK);
    }
}

void ZukMapEditor::fillFixedCells()
{
    // Row 0 and column 0 are headers; data cells are rows 1..kMapRecords (the bus address) and
    // columns 1..kMapGridColumns-1, column c showing channel c-1.
    cells_[0][0] = QStringLiteral("ЗУК - Направление");
    for (int a = 1; a <= kMapRecords; ++a)
        cells_[a][0] = QString::number(a);
    for (int c = 1; c < kMapGridColumns; ++c)
        cells_[0][c] = QString::number(c);
}

bool ZukMapEditor::Editable() const
{
    // Only these views take typed text; types and gradations change by Space.
    return view_ == MapView::Numbers || view_ == MapView::Silages || view_ == MapView::Rc;
}

bool ZukMapEditor::viewText(int a, int c, QString& text) const
{
    // a must be a valid bus address, since the record is used without a null check.
    const ZukMapRecord& rec = *image_.record(a);
    const int number = rec.numbers[c - 1];
    if (number == -1) {
        text.clear();
        return true;
    }
    switch (view_) {
    case MapView::Numbers:
        text = QString::number(number);
        return true;
    case MapView::Silages:
        // Returning false makes refreshCell keep whatever the cell shows.
        if (SilageOf(number) < 0)
            return false; // an unknown object leaves the cell as it was
        text = NumberText(SilageOf(number));
        return true;
    case MapView::Types:
        text = TypeText(rec.types[c - 1]);
        return true;
    case MapView::Grads:
        text = GradText(rec.grads[c - 1]);
        return true;
    case MapView::Rc:
        text = RcText(rec.rc[c - 1]);
        return true;
    }
    return false;
}

void ZukMapEditor::refreshCell(int a, int c)
{
    QString text;
    if (viewText(a, c, text))
        cells_[a][c] = text;
}

void ZukMapEditor::ShowView(MapView view, bool byButton)
{
    view_ = view;
    // Every data cell is rendered again, so one change to the image shows in each cell it touches.
    for (int a = 1; a <= kMapRecords; ++a)
        for (int c = 1; c < kMapGridColumns; ++c)
            refreshCell(a, c);
    // Only a call with byButton set shows the warning about the chosen view.
    if (!byButton)
        return;
    if (view == MapView::Types)
        utils::MsgDlgCaption(kWarningCaption,
                             QStringLiteral("Указанные типы не воспринимаются, если термоподвеска\n"
                                            "подключена к устройству ЗУК-H1 модификации 1 или 2,\n"
                                            "или к цифровому ЗУК-А1"),
                             utils::mtInformation, utils::mbOK);
    else if (view == MapView::Grads)
        utils::MsgDlgCaption(
            kWarningCaption,
            QStringLiteral("Указанные градуировки не воспринимаются, если термоподвеска\n"
                           "подключена к устройству ЗУК-H1 модификации 1 или 2,\n"
                           "к цифровому ЗУК-А1, или к термопарному ЗУК-Е5"),
            utils::mtInformation, utils::mbOK);
}

void ZukMapEditor::MapGridSetEditText(int row, int column, const QString& text)
{
    // Edits outside the data cells, or in the Types and Grads views, are ignored.
    if (!Editable() || row < 1 || row > kMapRecords || column < 1 || column >= kMapGridColumns)
        return;
    cells_[row][column] = text;
    // The edit's cell is kept so that the commit goes to it even after the selection moves.
    editText_ = text;
    editRow_ = row;
    editColumn_ = column;
    pending_ = true;
}

void ZukMapEditor::MapGridSelectCell(int row, int column)
{
    // Leaving a cell commits its text as Enter would; pending is still set during that commit, so
    // selectedRecord picks the edited cell and not the new one.
    if (pending_)
        MapGridKeyPress(QLatin1Char('\r'));
    row_ = row;
    column_ = column;
    if (row < 1 || row > kMapRecords || column < 1 || column >= kMapGridColumns)
        return;
    const int number = image_.record(row)->numbers[column - 1];
    // An empty channel clears the hint; a suspension with no object leaves it as it was.
    if (number < 0) {
        hint_.clear();
        return;
    }
    const int slot = SilageOf(number);
    if (slot >= 0)
        hint_ = GroupText(slot) + QStringLiteral(" №") + NumberText(slot);
}

ZukMapRecord* ZukMapEditor::selectedRecord(int& c)
{
    // A typed text belongs to the cell it was typed in; Space acts on the chosen cell.
    const int a = pending_ ? editRow_ : row_;
    c = pending_ ? editColumn_ : column_;
    // A header column gives nullptr, and record gives nullptr for a header row or any other
    // address outside 1..247.
    if (c < 1 || c >= kMapGridColumns)
        return nullptr;
    return image_.record(a);
}

void ZukMapEditor::markChanged()
{
    // Exit stays off until the change is saved or undone.
    saveEnabled_ = true;
    undoEnabled_ = true;
    exitEnabled_ = false;
}

void ZukMapEditor::MapGridKeyPress(QChar key)
{
    int c = 0;
    ZukMapRecord* rec = selectedRecord(c);
    if (!rec)
        return;
    if (key == QLatin1Char('\r')) {
        // Enter without typed text does nothing.
        if (!pending_)
            return; // nothing typed: nothing to take
        if (view_ == MapView::Numbers)
            commitNumber(*rec, c);
        else if (view_ == MapView::Silages)
            commitObject(*rec, c);
        else if (view_ == MapView::Rc)
            commitRc(*rec, c);
        // Pending is cleared even when the commit refused the text, so that text is dropped.
        pending_ = false;
    } else if (key == QLatin1Char(' ')) {
        if (view_ == MapView::Types) {
            uint8_t& type = rec->types[c - 1];
            // Steps through 0..TypeThermocouple and back to 0; a value past the end also goes to
            // 0.
            type = type >= TypeThermocouple ? 0 : type + 1;
        } else if (view_ == MapView::Grads) {
            uint8_t& grad = rec->grads[c - 1];
            grad = grad >= Grad100M ? 0 : grad + 1;
        } else {
            return;
        }
        // The whole grid is rendered again, then the change is marked.
        ShowView(view_);
        markChanged();
    }
}

void ZukMapEditor::commitNumber(ZukMapRecord& rec, int c)
{
    // editRow_ is the record's address here, because selectedRecord used it while the text was
    // pending.
    const int a = editRow_;
    int16_t number = 0;
    if (!ParseNumber(editText_, number)) {
        utils::MsgDlgCaption(QStringLiteral("Ошибочный номер подвески!!!"),
                             QStringLiteral("Номер подвески \"") + editText_ +
                                 QStringLiteral("\" должен быть целым числом от -1 до 1023."),
                             utils::mtError, utils::mbOK);
        // On bad text the cell shows the image's value again.
        refreshCell(a, c);
        return;
    }
    rec.numbers[c - 1] = number;
    // Keeps count and flag right: setting a record's only suspension to -1 gives count 0 and flag
    // 0xFF.
    rec.recount(a);
    refreshCell(a, c);
    markChanged();
}

void ZukMapEditor::commitObject(ZukMapRecord& rec, int c)
{
    const int a = editRow_;
    const QString text = editText_;
    if (text.isEmpty()) {
        // Empty text takes the suspension off the channel.
        rec.numbers[c - 1] = -1;
    } else {
        int slot = -1;
        // The first slot whose number text equals the typed text is taken.
        for (int s = 0; s < kMapObjectSlots && slot < 0; ++s)
            if (numberTexts_[s] == text)
                slot = s;
        int lowest = -1;
        // The channel gets the lowest suspension number of that slot: with suspensions 40 and 41
        // in the slot, 40. With no slot found the loop does not run, so lowest stays -1 for both
        // failures, and the message tells them apart by slot.
        for (int n = 0; n <= kMaxSuspensionNumber && lowest < 0 && slot >= 0; ++n)
            if (silageOf_[n] == slot)
                lowest = n;
        if (lowest < 0) {
            if (slot < 0)
                utils::MsgDlgCaption(QStringLiteral("Ошибочный номер объекта (силоса)!!!"),
                                     QStringLiteral("Объекта (силоса) с номером ") + text +
                                         QStringLiteral(" нет на план-схеме."),
                                     utils::mtError, utils::mbOK);
            else
                utils::MsgDlgCaption(QStringLiteral("Ошибочный номер объекта (силоса) !!!"),
                                     QStringLiteral("Объект (силос) с номером ") + text +
                                         QStringLiteral(" не имеет термоподвесок."),
                                     utils::mtError, utils::mbOK);
            // The cell shows the object of the channel's suspension again.
            const int number = rec.numbers[c - 1];
            // Written directly, because refreshCell would leave the typed text in place when the
            // suspension has no object (viewText returns false); with no object NumberText(-1)
            // gives an empty cell.
            cells_[a][c] = number == -1 ? QString() : NumberText(SilageOf(number));
            return;
        }
        rec.numbers[c - 1] = static_cast<int16_t>(lowest);
    }
    rec.recount(a);
    refreshCell(a, c);
    markChanged();
}

void ZukMapEditor::commitRc(ZukMapRecord& rec, int c)
{
    const int a = editRow_;
    double rc = 0.0;
    // Only the first kMapRcChannels channels have an Rc, so a column past them is refused with the
    // same message as bad text.
    if (c > kMapRcChannels || !ParseRc(editText_, rc)) {
        utils::MsgDlgCaption(QStringLiteral("Ошибочное значение Rc!!!"),
                             QStringLiteral("Значение Rc \"") + editText_ +
                                 QStringLiteral("\" должно быть числом."),
                             utils::mtError, utils::mbOK);
        refreshCell(a, c);
        return;
    }
    // No recount: Rc has no part in count or flag.
    rec.rc[c - 1] = rc;
    refreshCell(a, c);
    markChanged();
}

void ZukMapEditor::SaveMapBtnClick()
{
    const MapSaveResult result = SaveZUKMap(image_, mapPath_, true);
    if (!result.ok) {
        utils::MsgDlg(QStringLiteral("Карта подвесок не сохранена в файле ") + mapPath_ +
                          QStringLiteral(":\n") + result.error,
                      utils::mtError, utils::mbOK);
        return; // Save stays on for another try
    }
    // Saved: leaving is allowed again, and there is nothing to save or undo.
    exitEnabled_ = true;
    saveEnabled_ = false;
    undoEnabled_ = false;
}

void ZukMapEditor::UndoMapBtnClick()
{
    // Drops every unsaved edit by reloading the map and the plant tables from their files; the
    // grid returns to the Silages view.
    FormCreate();
}

} // namespace zuk
