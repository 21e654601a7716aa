// Every number field the dispatcher types into, against the place its value is stored: a
// field written to a dBASE column takes at most the column's decimals (read from the demo
// plant's own table), a field kept as a whole number in the settings file or the session
// takes whole numbers. A value with one decimal more is refused with the field's message,
// as a text that is no number is, and never taken as some other number; one with the
// column's decimals is taken exactly as shown.

#include "DemoPlantFormFixture.h"

#include "components/display/SpinEdit.h"
#include "platform/DbfTable.h"
#include "workstation/ui/SensorPropertyDialog.h"

#include <QDir>
#include <QMultiHash>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// The panels whose fields are listed, named as the widgets are.
const QStringList kPanels = {QStringLiteral("SilageSettings"),  QStringLiteral("SilagePropertys"),
                             QStringLiteral("SensorPropertys"), QStringLiteral("TSBPropertys"),
                             QStringLiteral("SettingsPanel"),   QStringLiteral("IdentifyPanel")};

// "<panel>/<field>" of an edit: its nearest listed ancestor and its own name.
QString KeyOf(const QWidget& edit)
{
    for (const QWidget* w = edit.parentWidget(); w; w = w->parentWidget()) {
        if (kPanels.contains(w->objectName()))
            return w->objectName() + QLatin1Char('/') + edit.objectName();
    }
    return QStringLiteral("?/") + edit.objectName();
}

struct Field
{
    const char* key;    // "<panel>/<field>"
    const char* table;  // the dBASE table it is written to; nullptr: whole numbers elsewhere
    const char* column; // its column there
};

const Field kFields[] = {
    {"SilageSettings/Tmax", "SILAGES.DBF", "TMAX"},
    {"SilageSettings/Tmin", "SILAGES.DBF", "TMIN"},
    {"SilageSettings/Tinc", "SILAGES.DBF", "TINC"},
    {"SilageSettings/Tdec", "SILAGES.DBF", "TDEC"},
    {"SilagePropertys/SilageCapacity", "SILAGES.DBF", "CAPACITY"},
    {"SensorPropertys/MT", "LAVALIER.DBF", "MT1"}, // the plant map's panel and the object map's
    {"TSBPropertys/TSB_No", "LAVALIER.DBF", "NO"},
    {"SettingsPanel/PageLeftMargin", nullptr, nullptr}, // Norvell.ini, whole millimetres
    {"SettingsPanel/PageRightMargin", nullptr, nullptr},
    {"SettingsPanel/PageTopMargin", nullptr, nullptr},
    {"SettingsPanel/PageBottomMargin", nullptr, nullptr},
    {"IdentifyPanel/ZminaInput", nullptr, nullptr}, // shift and crew of the session
    {"IdentifyPanel/BrigadaInput", nullptr, nullptr},
};

// Shown but never typed into: disabled fields of the suspension panel.
const QSet<QString> kShownOnly = {QStringLiteral("TSBPropertys/TSB_LevelCount"),
                                  QStringLiteral("TSBPropertys/TSB_R"),
                                  QStringLiteral("TSBPropertys/TSB_A")};

class NumberFieldDecimals : public wstest::ShownDemoFormFixture
{
protected:
    int ColumnDecimals(const Field& f)
    {
        if (!f.table)
            return 0;
        const platform::DbfTable table =
            platform::DbfTable::Open(QDir(work_).filePath(QStringLiteral("CommonDB/") + f.table));
        const int i = table.fieldIndex(QString::fromLatin1(f.column));
        EXPECT_GE(i, 0) << f.column;
        return i < 0 ? 0 : table.fields()[i].decimals;
    }

    // A whole number with `decimals` fives after the comma ("3", "3,5", "3,55", ...).
    static QString WithDecimals(int whole, int decimals)
    {
        const QString text = QString::number(whole);
        return decimals == 0 ? text : text + QLatin1Char(',') + QString(decimals, QLatin1Char('5'));
    }
};

TEST_F(NumberFieldDecimals, EveryFieldTakesTheDecimalsOfItsColumnAndRefusesMore)
{
    ws::TSensorPropertyDialog sensorDialog(map_);
    QList<display::TSpinEdit*> edits = form_->findChildren<display::TSpinEdit*>();
    edits += map_->findChildren<display::TSpinEdit*>();
    edits += sensorDialog.findChildren<display::TSpinEdit*>();

    // Every field that can be typed into is in the table.
    QMultiHash<QString, display::TSpinEdit*> byKey;
    for (display::TSpinEdit* edit : edits) {
        const QString key = KeyOf(*edit);
        if (kShownOnly.contains(key))
            continue;
        byKey.insert(key, edit);
        const bool listed = std::any_of(std::begin(kFields), std::end(kFields),
                                        [&](const Field& f) { return key == f.key; });
        EXPECT_TRUE(listed) << "a number field missing from the table: " << key.toStdString();
    }

    for (const Field& f : kFields) {
        SCOPED_TRACE(f.key);
        const QList<display::TSpinEdit*> found = byKey.values(QString::fromLatin1(f.key));
        ASSERT_FALSE(found.isEmpty());
        const int decimals = ColumnDecimals(f);
        for (display::TSpinEdit* edit : found) {
            QStringList errors;
            edit->SetErrorReporter([&](const QString& caption, const QString& text) {
                errors << caption + QLatin1Char('|') + text;
            });
            const int whole = int(edit->CheckValue(3)); // within the field's bounds
            edit->SetValue(whole);
            const QString shown = edit->text();

            // One decimal more than the column holds: refused, the value in force stays.
            const QString tooLong = WithDecimals(whole, decimals + 1);
            edit->setText(tooLong);
            EXPECT_FALSE(edit->ConfirmedValue()) << tooLong.toStdString();
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Ошибка ввода|\"") + tooLong + "\""))
                << errors[0].toStdString();
            EXPECT_EQ(edit->text(), shown);

            // The column's decimals: taken and shown exactly as typed.
            const QString fits = WithDecimals(whole, decimals);
            edit->setText(fits);
            const std::optional<double> taken = edit->ConfirmedValue();
            ASSERT_TRUE(taken) << fits.toStdString();
            EXPECT_EQ(edit->text(), fits);
            EXPECT_EQ(errors.size(), 1);
        }
    }
}

} // namespace
