#include "platform/Registry.h"

#include "support/NamedPipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// A file of the store that is no plain file is never opened: a named pipe would hold the
// program in its start for good. The store is not used; reads give their defaults, writes
// are refused, and the refusal names the file.
TEST_F(RegistryTest, AStoreFileThatIsNoPlainFileIsRefusedWithoutWaiting)
{
    struct Case
    {
        const char* name;
        const char* file; // under the test folder
        bool nativeStore; // the user's configuration folder points at the test folder
        bool folder;      // a folder in the file's place, else a named pipe
    } cases[] = {
        {"storage file a pipe", "registry.ini", false, false},
        {"storage file a folder", "registry.ini", false, true},
        {"user's file a pipe", "config/VORAX/Norvell.conf", true, false},
        {"organisation's file a pipe", "config/VORAX.conf", true, false},
    };
    const bool homeSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    const auto restoreHome = [&] {
        if (homeSet)
            qputenv("XDG_CONFIG_HOME", savedHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(c.folder ? QDir().mkpath(path) : testsupport::MakeNamedPipe(path));
        if (c.nativeStore) {
            Registry::SetStorageFile(QString());
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
        }
        std::optional<Registry> reg;
        EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] { reg.emplace(); }));
        restoreHome();
        Registry::SetStorageFile(file_);
        ASSERT_TRUE(reg.has_value());
        EXPECT_TRUE(reg->RefusedText().contains(QDir::toNativeSeparators(path)))
            << reg->RefusedText().toStdString();
        EXPECT_TRUE(reg->RefusedText().contains(QStringLiteral("канал, устройство или папка")));
        EXPECT_EQ(reg->ReadInteger("Settings", "CloseDisabled", 7), 7);
        EXPECT_EQ(reg->ReadString("RemoteLog", "Host", "localhost"), "localhost");
        EXPECT_FALSE(reg->ValueExists("Settings", "CloseDisabled"));
        EXPECT_FALSE(reg->Write("Settings", "CloseDisabled", 1));
        EXPECT_TRUE(c.folder ? QDir(path).removeRecursively() : QFile::remove(path));
    }
    // A plain file again: the store is used.
    EXPECT_TRUE(Registry().RefusedText().isEmpty());
    EXPECT_TRUE(Registry().Write("Settings", "CloseDisabled", 1));
}

// A plain file of the store that the user may not read, or whose folder he may not enter,
// would read as empty: the programs would run on the defaults without a word, and a write
// would replace the file with the one value written. It is refused as a pipe is, and
// named. Root reads any file, so as root the store is opened as the user nobody (only the
// effective user changes: root comes back through the saved one).
TEST_F(RegistryTest, AStoreFileTheUserMayNotReadIsRefusedAndNamed)
{
    struct Case
    {
        const char* name;
        const char* file;  // under the test folder
        bool nativeStore;  // the user's configuration folder points at the test folder
        bool closedFolder; // the file's folder is closed to the user, not the file
    } cases[] = {
        {"storage file", "registry.ini", false, false},
        {"user's file", "config/VORAX/Norvell.conf", true, false},
        {"user's folder closed", "config/VORAX/Norvell.conf", true, true},
    };
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    const bool homeSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[Settings]\nCloseDisabled=1\n");
        }
        if (c.nativeStore) {
            Registry::SetStorageFile(QString());
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
        } else {
            EXPECT_EQ(Registry().ReadInteger("Settings", "CloseDisabled", 0), 1) << "readable";
        }
        // Root's own file or folder, or one without the right at stake, keeps nobody out.
        const QByteArray closed = QFile::encodeName(c.closedFolder ? QFileInfo(path).path() : path);
        const mode_t openMode = c.closedFolder ? 0755 : 0600;
        ASSERT_EQ(::chmod(closed.constData(),
                          c.closedFolder ? (root ? 0700 : 0600) : (root ? 0600 : 0200)),
                  0);

        if (root) {
            ASSERT_EQ(::seteuid(65534), 0);
        }
        QString refused;
        int closeDisabled = -1;
        bool written = true;
        {
            Registry reg;
            refused = reg.RefusedText();
            closeDisabled = reg.ReadInteger("Settings", "CloseDisabled", 0);
            written = reg.Write("Settings", "CloseDisabled", 0);
        }
        if (root) {
            ASSERT_EQ(::seteuid(0), 0);
        }
        if (homeSet)
            qputenv("XDG_CONFIG_HOME", savedHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        Registry::SetStorageFile(file_);

        EXPECT_TRUE(refused.contains(QStringLiteral("Файл настроек \"") +
                                     QDir::toNativeSeparators(path) +
                                     QStringLiteral("\" не читается (нет прав доступа)")))
            << refused.toStdString();
        EXPECT_EQ(closeDisabled, 0) << "the default";
        EXPECT_FALSE(written);
        ASSERT_EQ(::chmod(closed.constData(), openMode), 0);
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "[Settings]\nCloseDisabled=1\n") << "never written over";
        kept.close();
        QFile::remove(path);
    }
}

} // namespace
