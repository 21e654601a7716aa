#include "platform/Registry.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Registry;

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("registry.ini");
        Registry::SetStorageFile(file_);
    }
    void TearDown() override { Registry::SetStorageFile(QString()); }

    QTemporaryDir dir_;
    QString file_;
};

TEST_F(RegistryTest, ValuesWrittenAreReadByANewInstanceFromTheFile)
{
    {
        Registry reg;
        reg.Write("Settings", "CloseDisabled", 1);
        reg.Write("Settings", "LocalLog", false);
        reg.Write("RemoteLog", "Use", true);
        reg.Write("RemoteLog", "Host", "сервер-журнала.local");
        reg.Write("RemoteLog", "Port", 65535);
        reg.Write("ClientServer", "Interface", -3);
    }
    ASSERT_TRUE(QFile::exists(file_)) << "written to disk at once";

    const Registry reg;
    EXPECT_EQ(reg.ReadInteger("Settings", "CloseDisabled", 0), 1);
    EXPECT_TRUE(reg.ReadBool("Settings", "CloseDisabled", false));
    EXPECT_EQ(reg.ReadInteger("Settings", "LocalLog", 7), 0) << "a bool is kept as 0 or 1";
    EXPECT_FALSE(reg.ReadBool("Settings", "LocalLog", true));
    EXPECT_EQ(reg.ReadInteger("RemoteLog", "Use", 7), 1);
    EXPECT_EQ(reg.ReadString("RemoteLog", "Host", ""), QStringLiteral("сервер-журнала.local"));
    EXPECT_EQ(reg.ReadInteger("RemoteLog", "Port", 0), 65535);
    EXPECT_EQ(reg.ReadInteger("ClientServer", "Interface", 0), -3);
    EXPECT_EQ(reg.Read("RemoteLog", "Port", QVariant()).toInt(), 65535);
    EXPECT_TRUE(reg.ValueExists("RemoteLog", "Host"));
    EXPECT_FALSE(reg.ValueExists("Settings", "Host")) << "sub-keys are apart";
}

TEST_F(RegistryTest, AbsentValuesGiveTheDefaults)
{
    const Registry reg;
    EXPECT_EQ(reg.ReadInteger("ClientServer", "Interface", 0), 0);
    EXPECT_EQ(reg.ReadInteger("ClientServer", "Interface", 5), 5);
    EXPECT_FALSE(reg.ReadBool("Settings", "CloseDisabled", false));
    EXPECT_TRUE(reg.ReadBool("Settings", "CloseDisabled", true));
    EXPECT_EQ(reg.ReadString("RemoteLog", "Host", "localhost"), "localhost");
    EXPECT_EQ(reg.Read("RemoteLog", "Port", 4000).toInt(), 4000);
    EXPECT_FALSE(reg.ValueExists("Settings", "CloseDisabled"));
    EXPECT_FALSE(QFile::exists(file_)) << "reads create nothing";
}

TEST_F(RegistryTest, ValuesThatAreNotWholeNumbersGiveTheDefault)
{
    {
        // Written by hand into the store, as a person or another tool might.
        QSettings raw(file_, QSettings::IniFormat);
        raw.setValue("Settings/Text", "abc");
        raw.setValue("Settings/Huge", "99999999999");
        raw.setValue("Settings/Spaced", " 12 ");
        raw.setValue("Settings/Word", "true");
    }
    const Registry reg;
    struct Case
    {
        const char* name;
        int integer;  // default -1
        bool boolean; // default false
    } cases[] = {
        {"Text", -1, false},
        {"Huge", -1, false},
        {"Spaced", 12, true},
        {"Word", -1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg.ReadInteger("Settings", c.name, -1), c.integer) << c.name;
        EXPECT_EQ(reg.ReadBool("Settings", c.name, false), c.boolean) << c.name;
    }
    EXPECT_TRUE(reg.ReadBool("Settings", "Text", true)) << "not a number: the default";
}

TEST_F(RegistryTest, OverwrittenValueIsSeenByAnotherInstance)
{
    Registry writer;
    const Registry reader;
    writer.Write("Settings", "CloseDisabled", 1);
    EXPECT_EQ(reader.ReadInteger("Settings", "CloseDisabled", 0), 1);
    writer.Write("Settings", "CloseDisabled", 0);
    EXPECT_EQ(Registry().ReadInteger("Settings", "CloseDisabled", 1), 0);
}

TEST_F(RegistryTest, EmptyStorageFileGoesBackToTheNativeStore)
{
    Registry::SetStorageFile(QString());
    Registry native; // constructing it must not touch the test file
    Registry::SetStorageFile(file_);
    Registry().Write("Settings", "Probe", 1);
    EXPECT_FALSE(native.ValueExists("Settings", "Probe"));
}

} // namespace
