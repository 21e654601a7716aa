// The device-map editor: what each view shows, the editing of numbers, objects, types,
// gradations and Rc with the record bookkeeping and the buttons, bad input, and saving.

#include "link/engine/ZukMapEditor.h"
#include "link/engine/ZukMapFile.h"
#include "link/ui/ZUKMapForm.h"
#include "platform/DbfTable.h"
#include "utils/ui/DialogMode.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace zuk;

namespace {

// Fixture that saves a map whose record 7 is filled in, then empties the image and calls
// FormCreate. The editor must therefore read record 7 back from the file and the object tables
// from dir/CommonDB. Message dialogs go to the messages list instead of opening.
class MapEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Without the non-interactive mode a message would block on a modal box. The sink collects
        // each text, so the tests can count messages and inspect their wording.
        utils::SetMessageDialogMode(utils::MessageDialogMode::NonInteractive);
        utils::SetNonInteractiveSink([this](const QString& text) { messages << text; });
        // The editor receives dir/CommonDB as its plant folder (see the editor member below), so
        // both tables must be created inside it.
        QDir(dir.path()).mkdir("CommonDB");
        // Objects: slot 3 is silo "12" with suspensions 40 and 41, slot 5 is silo "7"
        // without suspensions; suspension 2000 and object slot 1500 have no entry.
        const QString lavalier = platform::DbfTable::Create(dir.filePath("CommonDB/Lavalier.dbf"),
                                                            {{"ID", 'N', 8, 0}, {"NO", 'N', 6, 0}});
        platform::DbfTable l = platform::DbfTable::Open(lavalier);
        // Suspension 41 is appended before 40. The later check that an object chooses its lower
        // suspension therefore cannot pass merely because of row order.
        l.append({301, 41});
        l.append({300, 40});
        l.append({300, 2000});
        // NO is a character field here. Object numbers such as "12" and "7" are stored as text,
        // and objects are looked up by that text.
        const QString silages = platform::DbfTable::Create(
            dir.filePath("CommonDB/SILAGES.DBF"),
            {{"ID", 'N', 6, 0}, {"NO", 'C', 10, 0}, {"GROUP", 'C', 20, 0}});
        platform::DbfTable s = platform::DbfTable::Open(silages);
        s.append({3, "12", "Силос"});
        s.append({5, "7", "Силос"});
        s.append({1500, "99", "Корпус"});

        // Channel 1 holds suspension 40, whose object is known, and channel 3 holds 500, whose
        // object is not. Type, gradation and Rc are set only on channel 1. recount brings count
        // and flag in line with the numbers: here count starts at 2, and the tests see flag 7
        // while any number is set.
        ZukMapRecord& r = *image.record(7);
        // -1 marks a channel as empty. It is also the text the tests type to clear a channel.
        r.numbers.fill(-1);
        r.numbers[0] = 40;
        r.numbers[2] = 500; // no object known
        r.types[0] = 4;
        r.grads[0] = 1;
        r.rc[0] = 174.3;
        r.recount(7);
        // After writing, the image is reset, so whatever the editor shows afterwards comes from
        // the file that FormCreate loads.
        ASSERT_TRUE(SaveZUKMap(image, MapPath(), true).written);
        image = ZukMapImage{};
        editor.FormCreate();
        // Messages produced while the fixture is built are dropped, so each test counts only its
        // own.
        messages.clear();
    }
    // The sink lambda captures this. It is removed here so that later tests do not write into the
    // list of a destroyed fixture.
    void TearDown() override
    {
        utils::SetNonInteractiveSink({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
    }
    QString MapPath() const { return dir.filePath("ZUK-Map.dat"); }
    // Acts as a user would: select the cell, type the text into the cell editor, then press Enter,
    // which commits the edit.
    void Type(int row, int column, const QString& text)
    {
        editor.MapGridSelectCell(row, column);
        editor.MapGridSetEditText(row, column, text);
        editor.MapGridKeyPress(QLatin1Char('\r'));
    }
    // Across these tests, Save and Undo are on and Exit is off while unsaved changes exist. The
    // reverse holds after loading, saving, undoing or rejected input.
    void ExpectButtons(bool save, bool undo, bool exit)
    {
        EXPECT_EQ(editor.SaveEnabled(), save);
        EXPECT_EQ(editor.UndoEnabled(), undo);
        EXPECT_EQ(editor.ExitEnabled(), exit);
    }

    QTemporaryDir dir;
    QStringList messages;
    ZukMapImage image;
    // Members are built in declaration order. dir and image must come before the editor, because
    // its initializer calls dir.filePath and binds to image.
    ZukMapEditor editor{image, dir.filePath("ZUK-Map.dat"), dir.filePath("CommonDB")};
};

} // namespace

TEST_F(MapEditorTest, CreationLoadsTheMapAndThePlant)
{
    EXPECT_EQ(image.record(7)->numbers[0], 40);
    EXPECT_EQ(editor.SilageOf(40), 3);
    EXPECT_EQ(editor.SilageOf(41), 3);
    EXPECT_EQ(editor.SilageOf(42), -1);
    EXPECT_EQ(editor.NumberText(3), "12");
    EXPECT_EQ(editor.GroupText(5), "Силос");
    // Editor cells are 1-based: row 0 and column 0 are the headers, and the corner cell holds the
    // caption. Rows run to 247 and columns to 12.
    EXPECT_EQ(editor.Cell(0, 0), "ЗУК - Направление");
    EXPECT_EQ(editor.Cell(247, 0), "247");
    EXPECT_EQ(editor.Cell(0, 12), "12");
    EXPECT_EQ(editor.View(), MapView::Silages);
    // Only Exit is enabled straight after loading.
    ExpectButtons(false, false, true);
}

// For each view, the texts of record 7's channels 1 and 3, and whether typing is allowed. Channel
// 2 is empty and shows "" in every view. Types and Grads are changed only with the space key (next
// test).
TEST_F(MapEditorTest, ViewsShowTheirTexts)
{
    const struct
    {
        MapView view;
        QString first; // channel 1: suspension 40
        QString third; // channel 3: suspension 500, object unknown
        bool editable;
    } cases[] = {
        {MapView::Numbers, "40", "500", true},
        {MapView::Silages, "12", "500", true}, // an unknown object leaves the cell
        {MapView::Types, " ТС-Ж", "   5К", false},
        {MapView::Grads, "  50M", "    23", false},
        {MapView::Rc, "174,3", "0", true}, // the decimal comma
    };
    for (const auto& c : cases) {
        editor.ShowView(c.view);
        EXPECT_EQ(editor.Cell(7, 1), c.first);
        EXPECT_EQ(editor.Cell(7, 2), "");
        EXPECT_EQ(editor.Cell(7, 3), c.third);
        EXPECT_EQ(editor.Editable(), c.editable);
    }
    EXPECT_TRUE(messages.isEmpty());
    // With the second argument true, switching to Types or Grads shows one warning each. The loop
    // above, without it, produced none.
    editor.ShowView(MapView::Types, true);
    editor.ShowView(MapView::Grads, true);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("*** ВНИМАНИЕ!!! ***"));
    EXPECT_TRUE(messages[0].contains("Указанные типы не воспринимаются"));
    EXPECT_TRUE(messages[1].contains("к термопарному ЗУК-Е5"));
    // Codes without a known text show "?" and the code, right-aligned in four characters.
    EXPECT_EQ(ZukMapEditor::TypeText(9), "  ?9");
    EXPECT_EQ(ZukMapEditor::GradText(3), "  ?3");
}

// Space steps the selected cell's type or gradation. Three presses leave the type at 1 but bring
// the gradation back to 1, so the gradations cycle through three values. Each step counts as an
// edit.
TEST_F(MapEditorTest, SpaceStepsTypesAndGradations)
{
    editor.ShowView(MapView::Types);
    editor.MapGridSelectCell(7, 1);
    for (const QString text : {"ТС-Л", "   5К", "  05К"}) {
        editor.MapGridKeyPress(QLatin1Char(' '));
        EXPECT_EQ(editor.Cell(7, 1), text);
    }
    ExpectButtons(true, true, false);
    // The selection stays on (7,1) across the view switch, so the presses below act on the same
    // channel.
    editor.ShowView(MapView::Grads);
    for (const QString text : {" 100M", "    23", "  50M"}) {
        editor.MapGridKeyPress(QLatin1Char(' '));
        EXPECT_EQ(editor.Cell(7, 1), text);
    }
    EXPECT_EQ(image.record(7)->grads[0], 1);
    EXPECT_EQ(image.record(7)->types[0], 1);
}

TEST_F(MapEditorTest, NumberChangesKeepCountAndFlag)
{
    editor.ShowView(MapView::Numbers);
    // Clearing channel 3 leaves only channel 1 set: count goes from 2 to 1 and the flag stays 7.
    Type(7, 3, "-1");
    EXPECT_EQ(image.record(7)->count, 1);
    EXPECT_EQ(image.record(7)->flag, 7);
    // With no channel left, count is 0 and the flag becomes 0xFF.
    Type(7, 1, "-1"); // the last one
    EXPECT_EQ(image.record(7)->count, 0);
    EXPECT_EQ(image.record(7)->flag, 0xFF);
    ExpectButtons(true, true, false);
    // The leading blank is accepted and the cell shows the trimmed number. Filling the empty
    // record sets count back to 1 and the flag back to 7.
    Type(7, 4, " 33");
    EXPECT_EQ(image.record(7)->numbers[3], 33);
    EXPECT_EQ(image.record(7)->count, 1);
    EXPECT_EQ(image.record(7)->flag, 7);
    EXPECT_EQ(editor.Cell(7, 4), "33");
    EXPECT_FALSE(editor.EditPending());

    // A typed text is taken when another cell is chosen, too.
    editor.MapGridSetEditText(7, 5, "12");
    editor.MapGridSelectCell(8, 1);
    EXPECT_EQ(image.record(7)->numbers[4], 12);
    EXPECT_EQ(image.record(7)->count, 2);
}

// Each bad text gives exactly one message and puts the cell text back. It changes neither the
// number nor Rc, leaves no pending edit, and leaves the buttons as after loading, so rejected
// input never counts as a change. In the Numbers view an empty text is refused, while -1 clears a
// channel.
TEST_F(MapEditorTest, BadInputShowsAnErrorAndRestoresTheCell)
{
    const struct
    {
        MapView view;
        QString text;
        QString shown; // what the cell shows again
    } cases[] = {
        {MapView::Numbers, "abc", "40"}, {MapView::Numbers, "1024", "40"},
        {MapView::Numbers, "-2", "40"},  {MapView::Numbers, "3.5", "40"},
        {MapView::Numbers, "", "40"},    {MapView::Rc, "x", "174,3"},
        {MapView::Rc, "nan", "174,3"},   {MapView::Rc, "inf", "174,3"},
        {MapView::Silages, "99", "12"}, // slot 1500 has no entry: no such object
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.clear();
        editor.ShowView(c.view);
        Type(7, 1, c.text);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(editor.Cell(7, 1), c.shown);
        EXPECT_EQ(image.record(7)->numbers[0], 40);
        // Exact comparison holds because a refused Rc must leave the stored double untouched.
        EXPECT_EQ(image.record(7)->rc[0], 174.3);
        EXPECT_FALSE(editor.EditPending());
        ExpectButtons(false, false, true);
    }
    editor.ShowView(MapView::Rc);
    // Rc accepts a decimal comma or a point, and always redisplays the value with a comma.
    Type(7, 1, "0,25");
    EXPECT_EQ(image.record(7)->rc[0], 0.25);
    EXPECT_EQ(editor.Cell(7, 1), "0,25");
    Type(7, 1, "1.5"); // a point is taken as well
    EXPECT_EQ(image.record(7)->rc[0], 1.5);
    EXPECT_EQ(editor.Cell(7, 1), "1,5");
}

TEST_F(MapEditorTest, ObjectNumbersChooseTheObjectsFirstSuspension)
{
    editor.ShowView(MapView::Silages);
    // No object in SILAGES has NO "5", so the text is refused with the "not on the plan" message.
    Type(7, 1, "5");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Ошибочный номер объекта (силоса)!!!"));
    EXPECT_TRUE(messages[0].contains("Объекта (силоса) с номером 5 нет на план-схеме."));
    // Object "7" exists, but no suspension points to its slot 5, so it is refused with a different
    // message.
    Type(7, 1, "7");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("Объект (силос) с номером 7 не имеет термоподвесок."));
    EXPECT_EQ(image.record(7)->numbers[0], 40);
    ExpectButtons(false, false, true);

    // Object "12" owns suspensions 40 and 41 and the lower is stored. Channel 2 had been empty, so
    // count goes from 2 to 3.
    Type(7, 2, "12");
    EXPECT_EQ(image.record(7)->numbers[1], 40); // the lower of 40 and 41
    EXPECT_EQ(image.record(7)->count, 3);
    // Unlike the Numbers view, an empty text in the Silages view clears the channel to -1, and
    // count drops back to 2.
    Type(7, 1, "");
    EXPECT_EQ(image.record(7)->numbers[0], -1);
    EXPECT_EQ(image.record(7)->count, 2);
    ExpectButtons(true, true, false);
}

// The hint gives the group and number of the selected channel's object. A channel whose object is
// unknown keeps the previous hint, and an empty channel clears it.
TEST_F(MapEditorTest, HintNamesTheObjectOfTheCell)
{
    editor.MapGridSelectCell(7, 1);
    EXPECT_EQ(editor.Hint(), "Силос №12");
    editor.MapGridSelectCell(7, 3); // unknown object: the hint stays
    EXPECT_EQ(editor.Hint(), "Силос №12");
    editor.MapGridSelectCell(7, 2);
    EXPECT_EQ(editor.Hint(), "");
}

TEST_F(MapEditorTest, SaveCreatesTheFileOrReportsAndStaysEnabled)
{
    editor.ShowView(MapView::Numbers);
    Type(7, 2, "41");
    // Removing the file shows that Save writes the file anew rather than only updating one that
    // exists.
    QFile::remove(MapPath());
    editor.SaveMapBtnClick();
    EXPECT_TRUE(messages.isEmpty());
    ExpectButtons(false, false, true);
    ZukMapImage saved;
    ASSERT_EQ(LoadZUKMap(saved, MapPath()), MapLoadResult::Loaded);
    EXPECT_EQ(saved.record(7)->numbers[1], 41);

    ZukMapImage other;
    // No folder "gone" is created, so this editor cannot write its file.
    ZukMapEditor failing(other, dir.filePath("gone/ZUK-Map.dat"), dir.filePath("CommonDB"));
    failing.FormCreate();
    failing.ShowView(MapView::Numbers);
    // A fresh image has no numbers, but the Numbers view still accepts 5 for record 3 without
    // checking objects, which makes the editor dirty.
    failing.MapGridSelectCell(3, 1);
    failing.MapGridSetEditText(3, 1, "5");
    failing.MapGridKeyPress(QLatin1Char('\r'));
    failing.SaveMapBtnClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Карта подвесок не сохранена"));
    // A failed save leaves Save enabled, so the user can try again.
    EXPECT_TRUE(failing.SaveEnabled());
}

// Undo reloads the file rather than reverting single edits: the typed 100 disappears, the view
// returns to Silages and only Exit is enabled.
TEST_F(MapEditorTest, UndoReloadsTheFile)
{
    editor.ShowView(MapView::Numbers);
    Type(7, 1, "100");
    editor.UndoMapBtnClick();
    EXPECT_EQ(image.record(7)->numbers[0], 40);
    EXPECT_EQ(editor.View(), MapView::Silages);
    ExpectButtons(false, false, true);
}

TEST_F(MapEditorTest, FormEditsThroughItsGrid)
{
    // The form is deleted at the end, by hand.
    auto* form = new TZUKMapForm(image, MapPath(), dir.filePath("CommonDB"), false);
    EXPECT_EQ(form->windowTitle(), "Карта подвесок ЗУК-H1");
    // The form's grid has no header row or column, so its item(r, c) is the editor's Cell(r + 1, c
    // + 1). For example, item(6, 0) is record 7, channel 1, showing object "12".
    EXPECT_EQ(form->MapGrid()->rowCount(), 247);
    EXPECT_EQ(form->MapGrid()->columnCount(), 12);
    EXPECT_FALSE(form->ViewButton(MapView::Types)->isEnabled());
    EXPECT_TRUE(form->ViewButton(MapView::Silages)->isChecked());
    EXPECT_EQ(form->MapGrid()->item(6, 0)->text(), "12");
    EXPECT_FALSE(form->SaveMapBtn()->isEnabled());

    // The grid's corner names its rows and columns, readable in full.
    form->show();
    auto* corner = form->MapGrid()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->text(), "ЗУК - Направление");
    EXPECT_GE(corner->width(), corner->fontMetrics().horizontalAdvance(corner->text()));
    const QImage shown = corner->grab().toImage();
    // A grey level below 100 somewhere in the corner shows dark caption text, not the faded look
    // of a disabled button.
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    EXPECT_LT(darkest, 100) << "written as a caption, not greyed out";
    // If blanking the text changes the grabbed image, the caption really is painted and not merely
    // stored.
    corner->setText(QString());
    EXPECT_NE(corner->grab().toImage(), shown) << "the text is painted";
    corner->setText("ЗУК - Направление");

    form->NumbersMapBtnClick();
    // Setting an item's text goes through the grid to the editor. Item (6, 5) is record 7, channel
    // 6, so numbers[5] becomes 77 and Save turns on.
    form->MapGrid()->setCurrentCell(6, 5);
    form->MapGrid()->item(6, 5)->setText("77");
    EXPECT_EQ(image.record(7)->numbers[5], 77);
    EXPECT_TRUE(form->SaveMapBtn()->isEnabled());
    EXPECT_FALSE(form->ExitBtn()->isEnabled());
    form->SaveMapBtnClick();
    EXPECT_FALSE(form->SaveMapBtn()->isEnabled());
    EXPECT_TRUE(form->ExitBtn()->isEnabled());
    delete form;
}
