// The dispatcher's actions on the main form, through its real widgets on a copy of the
// demo plant: the buttons and the object menu, the setpoint and property panels with the
// culture list, copying setpoints to a whole building (read back by python3-dbfread), the
// warning click, the settings panel and the sensor change behind the password, the
// strip's scrolling, the legend and the trend.

#include "DemoPlantFormFixture.h"
#include "support/EventWait.h"
#include "support/WidgetProbes.h"
#include "workstation/support/EventRows.h"
#include "workstation/support/PlantFixtures.h"

#include "components/display/SpinEdit.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/FileBytes.h"
#include "utils/AdminPassword.h"
#include "utils/ApplicationTitle.h"
#include "utils/ModalResult.h"
#include "utils/ProgramLocale.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PasswordInput.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/LEDStripRules.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/ColorLegendForm.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapControls.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ObjectMapView.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/TSBMapForm.h"
#include "workstation/ui/ThermoLEDDisplay.h"
#include "workstation/ui/WarningPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the main plant form through its real widgets to check the dispatcher's actions end to
// end. Each test gets a fresh form built on the fixture's copy of the demo plant, clicks or types
// into child widgets found by object name, and checks the widget state, the model objects and what
// reached disk: DBF tables read back by an independent reader, the settings file, the registry and
// the event log. SetUp runs the fixture's setup first, then creates the form, runs FormCreate and
// takes its controls, and TearDown undoes this in reverse order. Modal dialogs never wait for a
// person: AnswerDialog answers password dialogs itself and hands every other dialog to the
// fixture. The typing subclass switches to the program locale before the form is built and
// restores the earlier default afterwards.
class FactoryMapControlsTest : public wstest::DemoPlantFormFixture
{
protected:
    void SetUp() override
    {
        wstest::DemoPlantFormFixture::SetUp();
        // A fatal failure in the fixture's setup leaves no usable plant copy, so the form is not
        // built on top of it.
        if (HasFatalFailure())
            return;
        form_ = std::make_unique<ws::TFactoryMapForm>();
        form_->LinkProgram.clear();
        // FormCreate's result is asserted, so a form that fails to build stops the test here and
        // not later at some missing widget.
        ASSERT_TRUE(form_->FormCreate());
        // Gives the form a definite size before any test reads widget geometry; the layout test
        // sets its own sizes on top of this one.
        form_->resize(1400, 900);
        controls_ = form_->Controls();
        ASSERT_NE(controls_, nullptr);
    }
    void TearDown() override
    {
        // The form goes first, while the fixture's state still exists, which mirrors the order of
        // SetUp.
        form_.reset();
        wstest::DemoPlantFormFixture::TearDown();
    }
    // The password dialog gets `password_` typed and OK pressed; a message is counted and
    // answered with `answer_`.
    int AnswerDialog(QDialog& dialog) override
    {
        // qobject_cast returns null for any other dialog type, so those fall through to the
        // fixture's handling.
        if (auto* password = qobject_cast<utils::TPasswordForm*>(&dialog)) {
            ++passwords_;
            password->Edit()->setText(password_);
            // A null password_ (the default-constructed QString) cancels the dialog. An empty but
            // non-null string is still typed and confirmed with OK, which lets the settings test
            // tell "cancelled" apart from "empty".
            return password_.isNull() ? int(utils::mrCancel) : int(utils::mrOk);
        }
        return wstest::DemoPlantFormFixture::AnswerDialog(dialog);
    }

    // findChild searches every descendant of the form, not only direct children. A missing name is
    // reported, together with the name, as a non-fatal failure, and null is returned to the
    // caller.
    template <typename T> T* Find(const char* name)
    {
        T* found = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Menu items are QActions owned by the form, so they are looked up the same way as widgets.
    QAction* Item(const char* name) { return Find<QAction>(name); }
    // The buttons to the log and the settings open with the first log-in.
    void LogIn() { ASSERT_TRUE(form_->Session()->LogIn(QStringLiteral("Петров"), 1, 1)); }

    // The first object with suspensions of the given kind, selected by a click on it.
    ws::TSilage* SelectFirst(const std::function<bool(const ws::PlantObject&)>& fits)
    {
        // SilageSlots is walked in order, so the same predicate picks the same object on each run.
        // Slots that do not hold a TSilage, null ones included, give null from dynamic_cast and
        // are skipped.
        for (ws::PlantObject* object : form_->Model()->SilageSlots) {
            auto* silage = dynamic_cast<ws::TSilage*>(object);
            if (silage && fits(*silage)) {
                // The selection is made by a click, as a dispatcher would make it, so the form's
                // own selection handling runs.
                Click(silage);
                return silage;
            }
        }
        // The failure is non-fatal, so the caller receives null and must cope with it.
        ADD_FAILURE() << "no such object";
        return nullptr;
    }
    static void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        // Presses at the widget's centre, e.g. (30, 20) for a 60×40 widget. sendEvent delivers the
        // event synchronously to that widget, without going through the window system's hit
        // testing.
        const QPoint centre(w->width() / 2, w->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        // The release reports NoButton as held, because the button is already up once it has been
        // released.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
    QVariantList SilageRows()
    {
        // The table is read by the external dbfread helper rather than by the program's own code,
        // so the check covers the bytes on disk.
        return wstest::ReadWithDbfread(QDir(work_).filePath("CommonDB/SILAGES.DBF"))
            .value("rows")
            .toList();
    }
    QVariantMap SilageRow(int id)
    {
        // Linear search on ID. When no row matches, the result is an empty map, whose
        // value(...).toInt() yields 0.
        for (const QVariant& row : SilageRows()) {
            if (row.toMap().value("ID").toInt() == id)
                return row.toMap();
        }
        return {};
    }

    // The form is owned here; controls_ is the pointer the form hands out and is not deleted by
    // the test.
    std::unique_ptr<ws::TFactoryMapForm> form_;
    ws::TFactoryMapControls* controls_ = nullptr;
    // Stays null unless a test sets it, so a password dialog is cancelled by default.
    QString password_;
    int passwords_ = 0;
};

// Objects with at least one TSB and a kind of 2 or more; the tests pick kind 1 separately for the
// sensor panel.
bool IsSilo(const ws::PlantObject& o)
{
    return o.TSBCount() > 0 && o.GetKind() >= 2;
}

TEST_F(FactoryMapControlsTest, ButtonsAndMenuItemsAreThere)
{
    // The log and settings buttons only become enabled after the first log-in, so the check comes
    // after it.
    LogIn();
    for (const char* name :
         {"ViewEventsLogBtn", "SettingsBtn", "ShowTrendBtn", "LEDScrollUp", "LEDScrollDown"})
        EXPECT_TRUE(Find<QPushButton>(name)->isEnabled()) << name;
    QStringList texts;
    // Separators are skipped, so the list compares only the item texts, in menu order.
    for (QAction* a : Find<QMenu>("SilageMenu")->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    EXPECT_EQ(texts, (QStringList{"Карта объекта", "Показать температуру", "Показать график",
                                  "Свойства", "Датчик", "Уставки", "Копировать уставки",
                                  "Вставить уставки", "Назначить всем в корпусе"}));
    // Pasting and assigning to the building stay disabled until something has been copied; the
    // copy test shows both enabled after CopySettingsItem.
    EXPECT_FALSE(Item("SetSettingsItem")->isEnabled());
    EXPECT_FALSE(Item("TotalSettingsItem")->isEnabled());
    // A double click on an object opens its object map.
    ws::TSilage* silo = SelectFirst(IsSilo);
    EXPECT_TRUE(Find<QPushButton>("ObjectMapBtn")->isEnabled());
    // The double click is sent at (5, 5) inside the silo widget itself, not at some point on the
    // map.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), silo->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(silo, &dbl);
    // Asserted, so the visibility check never dereferences a null object map.
    ASSERT_NE(form_->TSBMapForm(), nullptr);
    EXPECT_FALSE(form_->TSBMapForm()->isHidden());
}

TEST_F(FactoryMapControlsTest, ObjectMapBorrowsTheClockLegendAndWarningPanel)
{
    QWidget* clock = Find<QWidget>("LEDTimeDisplay");
    QWidget* legend = Find<QWidget>("LegendPanel");
    QWidget* warning = Find<QWidget>("WarningPanel");
    // Find fails only non-fatally, so all three widgets are asserted before any of them is used.
    ASSERT_TRUE(clock && legend && warning);
    SelectFirst(IsSilo);
    auto* objectMap = form_->TSBMapForm();
    // window() gives the top-level window each widget currently sits in, so moving a widget to the
    // object map shows up as a change of owner.
    auto owners = [&] {
        return std::vector<QWidget*>{clock->window(), legend->window(), warning->window()};
    };
    const std::vector<QWidget*> home(3, form_.get());
    const std::vector<QWidget*> away(3, objectMap);
    // Two rounds leave the object map in two different ways, and the second opening checks that
    // the widgets can be borrowed again after they were handed back.
    for (int round = 0; round < 2; ++round) {
        Find<QPushButton>("ObjectMapBtn")->click();
        ASSERT_TRUE(objectMap->isVisible());
        EXPECT_EQ(owners(), away);
        EXPECT_EQ(clock->pos(), QPoint(0, 0));
        // The warning panel stands in the band under the buttons, clear of the picture.
        EXPECT_EQ(warning->parentWidget(), static_cast<QWidget*>(objectMap));
        EXPECT_FALSE(warning->geometry().intersects(objectMap->Map()->geometry()));
        // QRect::right() is left + width − 1, so for an object map 1000 wide the legend must end
        // at column 999, flush with the right edge.
        EXPECT_EQ(legend->geometry().right(), objectMap->width() - 1);
        EXPECT_EQ(legend->y(), objectMap->TrendTitle()->y());
        if (round == 0) {
            // Back to the plan by the button.
            objectMap->Button(QStringLiteral("FactoryMapBtn"))->click();
            EXPECT_FALSE(objectMap->isVisible());
        } else {
            // The dispatcher activates the main form while the object map stays open.
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(form_.get(), &activate);
            EXPECT_TRUE(objectMap->isVisible());
        }
        EXPECT_EQ(owners(), home);
        // Looking the clock up by name again must find the same instance, which proves it came
        // back rather than being duplicated.
        EXPECT_EQ(form_->findChild<QWidget*>(QStringLiteral("LEDTimeDisplay")), clock);
    }
    EXPECT_TRUE(warning->isHidden()); // no alarm: it stays hidden wherever it is
}

TEST_F(FactoryMapControlsTest, SetpointsPanelRefusesBadInputAndWritesGoodInput)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    Item("SilageSettingsItem")->trigger();
    QWidget* panel = Find<QWidget>("SilageSettings");
    ASSERT_FALSE(panel->isHidden());
    // The panel opens filled with the silo's current TMAX.
    EXPECT_EQ(Find<display::TSpinEdit>("Tmax")->AcceptedValue(), silo->TMAX());
    // The table's bytes are kept so that a refused input can be shown to write nothing at all, not
    // even the same values again.
    const QByteArray before =
        testsupport::ReadFileBytes(QDir(work_).filePath("CommonDB/SILAGES.DBF"));

    // Tmin 40 above Tmax 30 is refused with a single message, and the panel stays open.
    Find<QLineEdit>("Tmin")->setText("40");
    Find<QLineEdit>("Tmax")->setText("30");
    Find<QPushButton>("SilageSettingsOK")->click();
    EXPECT_EQ(questions_, 1); // the refusal
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(testsupport::ReadFileBytes(QDir(work_).filePath("CommonDB/SILAGES.DBF")), before);

    Find<QLineEdit>("Tmin")->setText("-5");
    Find<QLineEdit>("Tmax")->setText("28");
    // The comma is the decimal separator here; the table stores it as 0.4.
    Find<QLineEdit>("Tinc")->setText("0,4");
    Find<QPushButton>("SilageSettingsOK")->click();
    EXPECT_TRUE(panel->isHidden());
    // The model object is updated as well as the table row.
    EXPECT_EQ(silo->TMAX(), 28);
    const QVariantMap row = SilageRow(silo->Slot());
    EXPECT_EQ(row.value("TMIN").toInt(), -5);
    EXPECT_EQ(row.value("TMAX").toInt(), 28);
    EXPECT_DOUBLE_EQ(row.value("TINC").toDouble(), 0.4);
}

// The panels as the dispatcher types into them, with the programs' own locale (the decimal
// comma): the point is a decimal separator too, a step adds to what was typed, and text
// that is not a number is refused with a message, never read as some other number.
class FactoryMapTypingTest : public FactoryMapControlsTest
{
protected:
    void SetUp() override
    {
        // The locale is set before the base SetUp builds the form, so widgets created in
        // FormCreate take it from the start.
        utils::UseProgramLocale();
        FactoryMapControlsTest::SetUp();
    }
    void TearDown() override
    {
        FactoryMapControlsTest::TearDown();
        // saved_ was default-constructed when the fixture object was built, before SetUp ran, so
        // it holds the default locale from before UseProgramLocale.
        QLocale::setDefault(saved_);
    }
    // Keys as a keyboard sends them, over the field's whole text.
    void TypeInto(const char* field, const QString& text)
    {
        QWidget* w = Find<QWidget>(field);
        ASSERT_NE(w, nullptr);
        // Ctrl+A first selects the whole text, so the keys that follow replace it instead of
        // adding to it.
        Press(w, Qt::Key_A, QString(), Qt::ControlModifier);
        for (const QChar c : text) {
            // Maps each character to its key, e.g. "-15" becomes Key_Minus, Key_1, Key_5. Any
            // other character goes as Key_unknown with its text.
            const int key = c.isDigit()             ? Qt::Key_0 + c.digitValue()
                            : c == QLatin1Char('.') ? int(Qt::Key_Period)
                            : c == QLatin1Char(',') ? int(Qt::Key_Comma)
                            : c == QLatin1Char('-') ? int(Qt::Key_Minus)
                                                    : int(Qt::Key_unknown);
            // The event's text is what a line edit inserts; the key code is what validators and
            // spin handling see.
            Press(w, key, QString(c));
        }
    }
    static void Press(QWidget* w, int key, const QString& text,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Press and release go straight to the widget, whether or not it has keyboard focus.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &release);
    }
    QString TextOf(const char* field) { return Find<QLineEdit>(field)->text(); }

    QLocale saved_;
};

TEST_F(FactoryMapTypingTest, SetpointsTypedWithAPointOrACommaAreTakenAsTyped)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    Item("SilageSettingsItem")->trigger();
    QWidget* panel = Find<QWidget>("SilageSettings");
    const QString table = QDir(work_).filePath("CommonDB/SILAGES.DBF");

    // Not a number (pasted): refused with a message, nothing written, the panel stays.
    const QByteArray before = testsupport::ReadFileBytes(table);
    // setText goes around any key-level filtering, as pasted text would.
    Find<QLineEdit>("Tmin")->setText(QStringLiteral("abc"));
    Find<QPushButton>("SilageSettingsOK")->click();
    EXPECT_EQ(questions_, 1);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(testsupport::ReadFileBytes(table), before);
    // After the refusal the field no longer shows the text that was refused.
    EXPECT_NE(TextOf("Tmin"), QStringLiteral("abc"));

    // A limit with a decimal: refused as the text that is no number, never cut to 23.
    const QString tmaxShown = TextOf("Tmax");
    // "23,7" in a whole-number limit gives the second message, leaves the file unchanged and puts
    // the earlier text back.
    TypeInto("Tmax", QStringLiteral("23,7"));
    Find<QPushButton>("SilageSettingsOK")->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(testsupport::ReadFileBytes(table), before);
    EXPECT_EQ(TextOf("Tmax"), tmaxShown);

    TypeInto("Tmin", QStringLiteral("-15")); // below the colour legend: a limit all the same
    TypeInto("Tmax", QStringLiteral("12"));
    // The point is taken as a decimal separator as well; the table gets 1.5, and on reopening the
    // field shows "1,5".
    TypeInto("Tinc", QStringLiteral("1.5"));
    TypeInto("Tdec", QStringLiteral("1,26"));
    Press(Find<QWidget>("Tdec"), Qt::Key_Up, QString()); // + 0,05
    EXPECT_EQ(TextOf("Tdec"), QStringLiteral("1,31"));
    Find<QPushButton>("SilageSettingsOK")->click();
    // Still two messages: a valid save asks nothing.
    EXPECT_EQ(questions_, 2);
    ASSERT_TRUE(panel->isHidden());
    const QVariantMap row = SilageRow(silo->Slot());
    EXPECT_EQ(row.value("TMIN").toInt(), -15);
    EXPECT_EQ(row.value("TMAX").toInt(), 12);
    EXPECT_DOUBLE_EQ(row.value("TINC").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(row.value("TDEC").toDouble(), 1.31);
    // The model's Tmin takes the value below the colour legend just as the table does.
    EXPECT_EQ(silo->TMIN(), -15);

    // Reopened, the stored limits show and save unchanged.
    Item("SilageSettingsItem")->trigger();
    EXPECT_EQ(TextOf("Tmin"), QStringLiteral("-15"));
    EXPECT_EQ(TextOf("Tinc"), QStringLiteral("1,5"));
    // Saving the reopened values unchanged must not raise a message either.
    Find<QPushButton>("SilageSettingsOK")->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(FactoryMapTypingTest, CapacityAndSensorOffsetTypedAsPeopleTypeThem)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    Item("SilagePropertysItem")->trigger();
    // The stored capacity is read before the attempts, so that each refusal can be shown to leave
    // it as it was.
    const int capacity = SilageRow(silo->Slot()).value("CAPACITY").toInt();
    // Each of the three decimal forms is refused with its own message, which makes three in all.
    for (const char* typed : {"12,5", "12,7", "12.5"}) {
        // Whole tonnes in the table: a decimal is refused, nothing is written.
        TypeInto("SilageCapacity", QString::fromLatin1(typed));
        Find<QPushButton>("SilagePropertysOK")->click();
        EXPECT_FALSE(Find<QWidget>("SilagePropertys")->isHidden()) << typed;
        EXPECT_EQ(SilageRow(silo->Slot()).value("CAPACITY").toInt(), capacity) << typed;
    }
    EXPECT_EQ(questions_, 3);
    // A whole number is saved without any further message.
    TypeInto("SilageCapacity", QStringLiteral("12"));
    Find<QPushButton>("SilagePropertysOK")->click();
    EXPECT_EQ(questions_, 3);
    EXPECT_EQ(SilageRow(silo->Slot()).value("CAPACITY").toInt(), 12);

    // Selecting the kind-1 object switches the selection before the sensor panel is opened.
    ws::TSilage* sensor = SelectFirst([](const ws::PlantObject& o) { return o.GetKind() == 1; });
    Item("SensorPropertysItem")->trigger();
    Find<QCheckBox>("SensorOnline")->setChecked(true);
    TypeInto("MT", QStringLiteral("1,26"));
    // The up key steps the field that has just been typed into.
    Press(Find<QWidget>("MT"), Qt::Key_Up, QString());
    // 1,26 + 0,1, left with one decimal by the step.
    EXPECT_EQ(TextOf("MT"), QStringLiteral("1,4"));
    TypeInto("MT", QStringLiteral("1.255")); // the column holds two decimals
    Find<QPushButton>("SensorPropertysOK")->click();
    // Three decimals are refused with the fourth message, and the field goes back to "1,4".
    EXPECT_EQ(questions_, 4);
    EXPECT_EQ(TextOf("MT"), QStringLiteral("1,4"));
    TypeInto("MT", QStringLiteral("1.25"));
    // The password is set before OK, because the password dialog only appears when OK is clicked.
    password_ = QStringLiteral("demo");
    Find<QPushButton>("SensorPropertysOK")->click();
    EXPECT_EQ(questions_, 4);
    // The value reaches MT[0] of the object's first TSB.
    EXPECT_DOUBLE_EQ(sensor->GetTSB(0)->MT[0], 1.25);
}

TEST_F(FactoryMapTypingTest, MarginsTypedWithACommaAndTextThatIsNoNumber)
{
    LogIn();
    // The settings button asks for both the log-in and the password before the panel opens.
    password_ = QStringLiteral("demo");
    Find<QPushButton>("SettingsBtn")->click();
    QWidget* panel = Find<QWidget>("SettingsPanel");
    ASSERT_FALSE(panel->isHidden());
    // The settings file's bytes are kept so that each refusal can be shown to write nothing.
    const QByteArray before = testsupport::ReadFileBytes("Norvell.ini");
    Find<QLineEdit>("PageTopMargin")->setText(QStringLiteral("abc"));
    Find<QPushButton>("SettingsOK")->click();
    EXPECT_EQ(questions_, 1);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(testsupport::ReadFileBytes("Norvell.ini"), before);

    // Whole millimetres in the settings file: a decimal is refused as well.
    TypeInto("PageTopMargin", QStringLiteral("12,5"));
    Find<QPushButton>("SettingsOK")->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(testsupport::ReadFileBytes("Norvell.ini"), before);

    // Both margins are accepted as whole numbers and read back under the ReportForm keys.
    TypeInto("PageTopMargin", QStringLiteral("12"));
    TypeInto("PageBottomMargin", QStringLiteral("20"));
    Find<QPushButton>("SettingsOK")->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_TRUE(panel->isHidden());
    const platform::IniFile ini("Norvell.ini");
    EXPECT_EQ(ini.ReadInteger("ReportForm", "TopMargin", 0), 12);
    EXPECT_EQ(ini.ReadInteger("ReportForm", "BottomMargin", 0), 20);
}

TEST_F(FactoryMapControlsTest, ASelectionChangeClosesTheObjectPanels)
{
    ws::TSilage* first = SelectFirst(IsSilo);
    const int tmax = first->TMAX();
    Item("SilageSettingsItem")->trigger();
    // The edit is typed into the field but never confirmed.
    Find<QLineEdit>("Tmax")->setText(QString::number(tmax - 1));
    ASSERT_FALSE(Find<QWidget>("SilageSettings")->isHidden());
    // Choosing another silo must hide the open setpoints panel.
    SelectFirst([first](const ws::PlantObject& o) { return IsSilo(o) && &o != first; });
    EXPECT_TRUE(Find<QWidget>("SilageSettings")->isHidden());
    Find<QPushButton>("SilageSettingsOK")->click(); // hidden: no effect on either object
    // The unconfirmed edit reached neither silo.
    EXPECT_EQ(first->TMAX(), tmax);
}

// New setpoints recolour the strip's read-outs of unchanged readings at once: through
// the setpoints panel, and through "Назначить всем в корпусе" for the other silos.
TEST_F(FactoryMapControlsTest, NewSetpointsRecolourTheStripAtOnce)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    ASSERT_NE(silo, nullptr);
    QList<ws::TThermoLEDDisplay*> shown; // the strip's read-outs of this building's silos
    // Collects the strip read-outs of objects in the same building that have an OnChange handler.
    for (auto* led : form_->findChildren<ws::TThermoLEDDisplay*>()) {
        ws::PlantObject* o = form_->Model()->ObjectAt(led->ParameterIndex());
        if (o && o->Build() == silo->Build() && led->OnChange) {
            o->SetMaxTemp(25.0); // as a poll would have read it
            // Calling OnChange directly recolours the read-out as a poll would, and the expected
            // colour comes from LEDDisplayColor for the same object.
            led->OnChange(led);
            EXPECT_EQ(uint32_t(led->ColorLED()), ws::LEDDisplayColor(*o));
            shown << led;
        }
    }
    // At least two read-outs are needed, so that changing one silo can be told apart from changing
    // the whole building.
    ASSERT_GT(shown.size(), 1);

    Item("SilageSettingsItem")->trigger();
    Find<QLineEdit>("Tmin")->setText("-5");
    Find<QLineEdit>("Tmax")->setText("20");
    Find<QPushButton>("SilageSettingsOK")->click();
    // With a reading of 25 and a new TMAX of 20 (25 > 20), only the edited silo's read-out must
    // take the above-TMAX colour at once; the others keep their own limits.
    ASSERT_EQ(silo->TMAX(), 20);
    for (auto* led : shown) {
        const bool own = led->ParameterIndex() == silo->Slot();
        EXPECT_EQ(uint32_t(led->ColorLED()) == ws::kLEDAboveTMAXColor, own)
            << led->ParameterIndex();
    }

    // Copying and then assigning to the building gives every silo there TMAX 20, so every
    // collected read-out of 25 turns that colour.
    Item("CopySettingsItem")->trigger();
    Item("TotalSettingsItem")->trigger();
    for (auto* led : shown)
        EXPECT_EQ(uint32_t(led->ColorLED()), ws::kLEDAboveTMAXColor) << led->ParameterIndex();
}

TEST_F(FactoryMapControlsTest, CopiedSetpointsGoToTheWholeBuilding)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    // The limits are set on the model directly, so the copy takes the values the object holds in
    // memory.
    silo->SetLimits(-7, 33, 0.6, 0.3);
    Item("CopySettingsItem")->trigger();
    EXPECT_TRUE(Item("SetSettingsItem")->isEnabled());
    ASSERT_TRUE(Item("TotalSettingsItem")->isEnabled());
    Item("TotalSettingsItem")->trigger();
    // Assigning to the whole building asks no question.
    EXPECT_EQ(questions_, 0);
    int rows = 0;
    for (const QVariant& v : SilageRows()) {
        const QVariantMap row = v.toMap();
        if (row.value("BUILD").toInt() != silo->Build())
            continue;
        ++rows;
        EXPECT_EQ(row.value("TMIN").toInt(), -7);
        EXPECT_EQ(row.value("TMAX").toInt(), 33);
        EXPECT_DOUBLE_EQ(row.value("TINC").toDouble(), 0.6);
        EXPECT_DOUBLE_EQ(row.value("TDEC").toDouble(), 0.3);
        // SilageSlots is indexed by the row's ID, so each row's object must also hold the new
        // TMAX.
        EXPECT_EQ(form_->Model()->SilageSlots[row.value("ID").toInt()]->TMAX(), 33);
    }
    // More than one row in the building proves the setpoints spread beyond the one silo.
    EXPECT_GT(rows, 1);
}

TEST_F(FactoryMapControlsTest, PropertiesAddAndDeleteCultures)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    Item("SilagePropertysItem")->trigger();
    ASSERT_FALSE(Find<QWidget>("SilagePropertys")->isHidden());
    QComboBox* culture = Find<QComboBox>("CultureBox");
    // The spaces around the name are trimmed before it is stored in the table and the list.
    culture->setEditText(QStringLiteral("  Чечевица  "));
    Find<QComboBox>("CultureClassBox")->setEditText(QStringLiteral("2"));
    Find<QPushButton>("SilagePropertysOK")->click();
    EXPECT_TRUE(Find<QWidget>("SilagePropertys")->isHidden());
    EXPECT_EQ(SilageRow(silo->Slot()).value("CULTURE").toString(), QStringLiteral("Чечевица"));
    EXPECT_TRUE(controls_->Cultures().Items().contains(QStringLiteral("Чечевица")));
    QFile file("Cultures.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is checked byte for byte in the code page named by the comment, not through Qt's
    // text decoding.
    EXPECT_TRUE(file.readAll().contains("\xd7\xe5\xf7\xe5\xe2\xe8\xf6\xe0")); // cp1251
    file.close();

    // "-Рожь" with "Рожь" selected, answered yes: gone from the list and the file.
    Item("SilagePropertysItem")->trigger();
    // Selecting the culture first and setting answer_ before the minus is typed matters, because
    // typing "-Рожь" raises the question at once.
    culture->setCurrentIndex(culture->findText(QStringLiteral("Рожь")));
    answer_ = utils::mrYes;
    culture->setEditText(QStringLiteral("-Рожь"));
    EXPECT_EQ(questions_, 1);
    EXPECT_FALSE(controls_->Cultures().Items().contains(QStringLiteral("Рожь")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The name's bytes must be gone from the file as well as from the list.
    EXPECT_FALSE(file.readAll().contains("\xd0\xee\xe6\xfc"));
    file.close();
    // A culture too long is refused and the panel stays open.
    culture->setEditText(QStringLiteral("Кукурузапшено"));
    culture->lineEdit()->setText(QStringLiteral("Кукурузапшеноо"));
    Find<QPushButton>("SilagePropertysOK")->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(Find<QWidget>("SilagePropertys")->isHidden());
    // Cancel closes the panel without saving the refused entry.
    Find<QPushButton>("SilagePropertysCancel")->click();
    EXPECT_TRUE(Find<QWidget>("SilagePropertys")->isHidden());
}

TEST_F(FactoryMapControlsTest, TheCultureDeletedIsTheOneTheQuestionNames)
{
    SelectFirst(IsSilo);
    Item("SilagePropertysItem")->trigger();
    QComboBox* culture = Find<QComboBox>("CultureBox");
    culture->setCurrentIndex(culture->findText(QStringLiteral("Овёс")));
    answer_ = utils::mrYes;
    // The name after the minus decides what is deleted, not the item that is currently selected.
    culture->setEditText(QStringLiteral("-Рожь")); // typed over the selected "Овёс"
    EXPECT_EQ(questions_, 1);
    EXPECT_FALSE(controls_->Cultures().Items().contains(QStringLiteral("Рожь")));
    EXPECT_TRUE(controls_->Cultures().Items().contains(QStringLiteral("Овёс")));
    QFile file("Cultures.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("\xd0\xee\xe6\xfc")) << "Рожь is gone from the file";
    // The culture that was selected survives, both in the list and in the file.
    EXPECT_TRUE(bytes.contains("\xce\xe2\xb8\xf1")) << "Овёс stays";

    // A minus before a name not in the list asks nothing and deletes nothing.
    const QStringList before = controls_->Cultures().Items();
    // A minus before a name that is not in the list raises no question and leaves the list equal
    // to its earlier copy.
    culture->setEditText(QStringLiteral("-Тмин"));
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(controls_->Cultures().Items(), before);
}

TEST_F(FactoryMapControlsTest, AStoredCultureLongerThanAListEntryIsSavedAsStored)
{
    ws::TSilage* silo = SelectFirst(IsSilo);
    const QString stored = QStringLiteral("Пшеница озимая2"); // 15, the column's width
    // The culture is set on the model directly, so it is longer than any entry the list would
    // accept.
    silo->SetGroupCulture(stored);
    Item("SilagePropertysItem")->trigger();
    // The box shows the stored text unchanged.
    EXPECT_EQ(Find<QComboBox>("CultureBox")->currentText(), stored);
    Find<QLineEdit>("SilageLabel")->setText(QStringLiteral("Семенной"));
    Find<QPushButton>("SilagePropertysOK")->click();
    // Saving with only the label changed raises no message and keeps the long culture as stored.
    EXPECT_EQ(questions_, 0);
    EXPECT_TRUE(Find<QWidget>("SilagePropertys")->isHidden());
    const QVariantMap row = SilageRow(silo->Slot());
    EXPECT_EQ(row.value("CULTURE").toString(), stored);
    EXPECT_EQ(row.value("LABEL").toString(), QStringLiteral("Семенной"));
    EXPECT_FALSE(controls_->Cultures().Items().contains(stored)) << "no list entry that long";
}

TEST_F(FactoryMapControlsTest, WarningClickOpensTheLogThenAcknowledges)
{
    ASSERT_TRUE(form_->Session()->LogIn(QStringLiteral("Петров"), 2, 15));
    form_->Core()->Alarms.ProcessPendingMessages = nullptr;
    // Raises one temperature alarm, so the warning panel has something to show.
    form_->Core()->Alarms.RaiseAlarm(ws::TemperatureAlarm, true, true);
    auto* warning = Find<ws::TWarningPanel>("WarningPanel");
    // The first click opens the log, disables the log button while the log is open and leaves the
    // alarm counter at 1.
    Click(warning->WarningImage());
    ASSERT_NE(controls_->EventsLogForm(), nullptr);
    EXPECT_TRUE(controls_->EventsLogForm()->isVisible());
    EXPECT_FALSE(Find<QPushButton>("ViewEventsLogBtn")->isEnabled());
    EXPECT_EQ(form_->Core()->Alarms.View().Counter, 1);

    // The second click acknowledges the alarm: the counter drops to 0 and the last row in the
    // event log records the acknowledgement.
    Click(warning->WarningImage());
    EXPECT_EQ(form_->Core()->Alarms.View().Counter, 0);
    const auto rows = wstest::ReadEventRows(QDir(work_).filePath("CommonDB/EventLog.rbf"));
    EXPECT_EQ(rows.back().message,
              QStringLiteral("Диспетчер Петров подтвердил принятие аварийного сигнала."));
    controls_->EventsLogForm()->close();
    // Closing the log enables its button again.
    EXPECT_TRUE(Find<QPushButton>("ViewEventsLogBtn")->isEnabled());
}

TEST_F(FactoryMapControlsTest, SettingsPanelBehindThePassword)
{
    ASSERT_TRUE(form_->Session()->LogIn(QStringLiteral("Петров"), 2, 15));
    QWidget* panel = Find<QWidget>("SettingsPanel");
    const struct
    {
        QString typed;
        const char* what;
    } refusals[] = {
        {QString(), "cancelled"}, {QStringLiteral(""), "empty"}, {QStringLiteral("Demo"), "wrong"}};
    for (const auto& r : refusals) {
        password_ = r.typed;
        const int before = questions_;
        Find<QPushButton>("SettingsBtn")->click();
        EXPECT_EQ(questions_, before + 1) << r.what;
        EXPECT_TRUE(panel->isHidden()) << r.what;
    }

    password_ = QStringLiteral("demo");
    Find<QPushButton>("SettingsBtn")->click();
    ASSERT_FALSE(panel->isHidden());
    // The two checkboxes toggle the stored settings that are checked after saving.
    Find<QCheckBox>("InterfaceAlarmOff")->click();
    Find<QCheckBox>("cbCloseDisabled")->click();
    Find<QLineEdit>("PageLeftMargin")->setText("20");
    Find<QLineEdit>("PageRightMargin")->setText("10"); // the left one becomes 17
    EXPECT_EQ(Find<QLineEdit>("PageLeftMargin")->text(), QStringLiteral("17"));
    Find<QPushButton>("SettingsOK")->click();
    EXPECT_TRUE(panel->isHidden());

    const platform::IniFile ini("Norvell.ini");
    EXPECT_FALSE(ini.ReadBool("Alarms", "InterfaceAlarm", true));
    EXPECT_EQ(ini.ReadInteger("ReportForm", "LeftMargin", 0), 17);
    EXPECT_EQ(ini.ReadInteger("ReportForm", "RightMargin", 0), 10);
    // The close setting goes to the registry, not to the settings file.
    EXPECT_EQ(platform::Registry().ReadInteger("Settings", "CloseDisabled", 0), 1);
    EXPECT_FALSE(form_->Core()->Equipment.Settings.InterfaceAlarm);
    // The form also loses its close button in its window flags.
    EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    const auto rows = wstest::ReadEventRows(QDir(work_).filePath("CommonDB/EventLog.rbf"));
    EXPECT_EQ(rows.back().message,
              QStringLiteral("Диспетчер Петров отключил АПС интерфейса с ЗУК."));

    // "X" after a change, answered no: the panel shows the stored values again.
    const QByteArray before = testsupport::ReadFileBytes("Norvell.ini");
    Find<QPushButton>("SettingsBtn")->click();
    Find<QCheckBox>("Speaker_TA")->click();
    // No is the answer to the question raised by closing after a change: the edit is dropped, the
    // checkbox shows its stored checked state again and the file is unchanged.
    answer_ = utils::mrNo;
    Find<QPushButton>("SettingsPanelClose")->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(Find<QCheckBox>("Speaker_TA")->isChecked());
    EXPECT_EQ(testsupport::ReadFileBytes("Norvell.ini"), before);
}

TEST_F(FactoryMapControlsTest, NoInstalledPasswordRefusesEveryAdministratorFunction)
{
    LogIn();
    // Once the key is removed from the settings file, even the right password is refused, with one
    // message.
    platform::IniFile("Norvell.ini").DeleteKey("Security", "AdminPassword");
    password_ = QStringLiteral("demo");
    Find<QPushButton>("SettingsBtn")->click();
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(Find<QWidget>("SettingsPanel")->isHidden());
}

TEST_F(FactoryMapControlsTest, SensorChangeWithThePassword)
{
    ws::TSilage* sensor = SelectFirst([](const ws::PlantObject& o) { return o.GetKind() == 1; });
    ASSERT_TRUE(Item("SensorPropertysItem")->isVisible());
    Item("SensorPropertysItem")->trigger();
    ASSERT_FALSE(Find<QWidget>("SensorPropertys")->isHidden());
    Find<QCheckBox>("SensorOnline")->setChecked(true);
    Find<QLineEdit>("MT")->setText("1,5");

    // A wrong password raises one message and leaves MT[0] at 0.
    password_ = QStringLiteral("wrong");
    Find<QPushButton>("SensorPropertysOK")->click();
    EXPECT_EQ(questions_, 1);
    EXPECT_DOUBLE_EQ(sensor->GetTSB(0)->MT[0], 0.0);

    // The panel is reopened and MT typed again, so the second attempt does not depend on what the
    // refused one left in the field.
    Item("SensorPropertysItem")->trigger();
    Find<QLineEdit>("MT")->setText("1,5");
    password_ = QStringLiteral("demo");
    Find<QPushButton>("SensorPropertysOK")->click();
    EXPECT_EQ(questions_, 1);
    EXPECT_DOUBLE_EQ(sensor->GetTSB(0)->MT[0], 1.5);
    const QVariantList rows = wstest::ReadWithDbfread(QDir(work_).filePath("CommonDB/LAVALIER.DBF"))
                                  .value("rows")
                                  .toList();
    // The sensor's row in the table has an ID of slot × 100, e.g. 400 for slot 4, and its MT1
    // column holds MT[0].
    const int id = sensor->Slot() * 100;
    bool found = false;
    for (const QVariant& v : rows) {
        if (v.toMap().value("ID").toInt() == id) {
            found = true;
            EXPECT_DOUBLE_EQ(v.toMap().value("MT1").toDouble(), 1.5);
        }
    }
    // The flag makes sure the row existed, so the check inside the loop cannot pass by never
    // running.
    EXPECT_TRUE(found);
}

TEST_F(FactoryMapControlsTest, StripScrollsLegendOpensTrendHidesItself)
{
    ws::MapSelection* selection = form_->Selection();
    // The slot shown first in the strip; scrolling down must move past it, and scrolling up must
    // bring back exactly the same one.
    const int first = selection->StripSlot(0);
    Find<QPushButton>("LEDScrollDown")->click();
    EXPECT_GT(selection->StripSlot(0), first);
    Find<QPushButton>("LEDScrollUp")->click();
    EXPECT_EQ(selection->StripSlot(0), first);

    Click(Find<QWidget>("LegendPaintBox"));
    // The legend form is reached through a global pointer, which must be set once the legend is
    // clicked.
    ASSERT_NE(ws::ColorLegendForm, nullptr);
    EXPECT_TRUE(ws::ColorLegendForm->isVisible());
    ws::ColorLegendForm->close();

    SelectFirst(IsSilo);
    Find<QPushButton>("ShowTrendBtn")->click();
    EXPECT_FALSE(form_->Trend()->isHidden());
    EXPECT_TRUE(form_->ShowTrendItem()->isChecked());
    EXPECT_TRUE(controls_->TrendTimer().isActive());
    // 30 × 60 × 1000 ms is 1,800,000 ms, thirty minutes before the trend hides itself.
    EXPECT_EQ(controls_->TrendTimer().interval(), 30 * 60 * 1000);
    // Left alone, it goes.
    controls_->TrendTimer().start(1);
    EXPECT_TRUE(testing_support::WaitUntil([this] { return form_->Trend()->isHidden(); }));
    // The menu item's check mark goes off together with the trend.
    EXPECT_FALSE(form_->ShowTrendItem()->isChecked());
}

// The smallest window the form allows and a large screen, each without and with a
// warning: the read-out strip with its scroll buttons, the colour legend under it, the
// button row and the warning panel keep clear of each other and show their texts whole,
// and a warning that comes moves nothing.
TEST_F(FactoryMapControlsTest, TheStripColumnAndTheButtonRowFitTheWindow)
{
    auto* warning = Find<QWidget>("WarningPanel");
    auto* strip = Find<QWidget>("LEDStrip");
    auto* legend = Find<QWidget>("LegendPanel");
    auto* title = Find<QLabel>("LegendTitle");
    auto* box = Find<QWidget>("LegendPaintBox");
    // Maps each widget's origin into form coordinates, so that widgets under different parents can
    // be compared.
    const auto inForm = [this](const QWidget* w) {
        return QRect(w->mapTo(form_.get(), QPoint()), w->size());
    };
    // Two sizes: the form's own minimum and 1600×1000.
    const QList<QSize> sizes{form_->minimumSize(), QSize(1600, 1000)};
    testsupport::ForEachSizeWithAndWithoutAWarning(*form_, *warning, *strip, sizes, [&] {
        const QRect legendArea = inForm(legend);
        EXPECT_FALSE(inForm(strip).intersects(legendArea));
        EXPECT_TRUE(form_->rect().contains(legendArea));
        for (const char* name : {"LEDScrollUp", "LEDScrollDown"})
            EXPECT_TRUE(strip->rect().contains(Find<QWidget>(name)->geometry())) << name;
        // The title is tall enough for its wrapped text at its current width.
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        // Each of the legend's sixteen bands holds a line of text.
        EXPECT_GE(box->height() / ws::kColorBandCount, box->fontMetrics().height());

        QList<QWidget*> row;
        for (const char* name : {"ViewEventsLogBtn", "ShowTrendBtn", "SettingsBtn", "NewReliefBtn",
                                 "ObjectMapBtn", "ReportsBtn", "PrintReportBtn"}) {
            auto* button = Find<QPushButton>(name);
            // Each button is at least as wide as its size hint, so its text is not cut.
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
            row << button;
        }
        row << warning << Find<QWidget>("LEDTimeDisplay");
        // Each pair is checked once (j > i); the nine widgets give 36 overlap checks.
        for (int i = 0; i < row.size(); ++i) {
            const std::string name = row[i]->objectName().toStdString();
            EXPECT_TRUE(form_->rect().contains(inForm(row[i]))) << name;
            for (int j = i + 1; j < row.size(); ++j)
                EXPECT_FALSE(inForm(row[i]).intersects(inForm(row[j])))
                    << name << " " << row[j]->objectName().toStdString();
        }
    });
}

// With Shift held the map is dragged by the hand: every move scrolls it by just as much as
// the hand went, whether the hand moves in small steps or in one jump.
TEST_F(FactoryMapControlsTest, TheDraggedMapMovesWithTheHandPixelForPixel)
{
    form_->show();
    form_->activateWindow();
    // Dragging starts from a visible window that has become the active one.
    ASSERT_TRUE(
        testing_support::WaitUntil([this] { return QApplication::activeWindow() == form_.get(); }));
    QWidget* map = form_->Map();
    map->resize(3000, 3000); // far larger than its box, so that it scrolls both ways
    auto* box = Find<QScrollArea>("MapScroll");
    QScrollBar* h = box->horizontalScrollBar();
    QScrollBar* v = box->verticalScrollBar();
    // Shift press and release go to the form, not to the map.
    const auto shift = [this](QEvent::Type type) {
        QKeyEvent key(type, Qt::Key_Shift, Qt::ShiftModifier);
        QCoreApplication::sendEvent(form_.get(), &key);
    };

    struct Drag
    {
        const char* name;
        int steps;
        QPoint step; // of the hand, on the screen
    };
    // Worked results: 20 steps of (5, 3) end at (900, 940), one jump of (100, 60) at (900, 940),
    // six steps of (−17, 11) at (1102, 934).
    for (const Drag& drag :
         {Drag{"small steps", 20, QPoint(5, 3)}, Drag{"one jump", 1, QPoint(100, 60)},
          Drag{"back and forth", 6, QPoint(-17, 11)}}) {
        SCOPED_TRACE(drag.name);
        // Each drag starts from the same scroll position, so its result does not depend on the
        // drag before it.
        h->setValue(1000);
        v->setValue(1000);
        // The hand's point in the box's viewport; the map's own coordinates change as it
        // scrolls under it.
        QPoint hand(200, 150);
        const auto send = [map, &hand](QEvent::Type type, Qt::MouseButton button,
                                       Qt::MouseButtons held) {
            // While scrolled, map->pos() is negative, e.g. (−1000, −1000), so the hand's map
            // coordinates are recomputed for every event as the map moves under it.
            const QPoint local = hand - map->pos();
            QMouseEvent event(type, local, map->mapToGlobal(local), button, held,
                              Qt::ShiftModifier);
            QCoreApplication::sendEvent(map, &event);
        };
        shift(QEvent::KeyPress);
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        for (int i = 0; i < drag.steps; ++i) {
            hand += drag.step;
            // Moves carry LeftButton as held, since the button stays down for the whole drag.
            send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        shift(QEvent::KeyRelease);
        // The scroll value moves opposite to the hand: a hand moved right by 100 lowers the value
        // by 100.
        EXPECT_EQ(h->value(), 1000 - drag.steps * drag.step.x());
        EXPECT_EQ(v->value(), 1000 - drag.steps * drag.step.y());
    }
}

} // namespace
