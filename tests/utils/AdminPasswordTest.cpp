/*
 * Tests the admin password kept in an INI file. InstallAdminPassword stores a salted PBKDF2-SHA256
 * string under [Security] AdminPassword. CheckAdminPassword compares that string with the
 * scrambled Cp1251 bytes a password dialog hands over. The fixture gives each test its own
 * temporary folder and INI path, and its Stored and Store helpers read or plant the raw value
 * directly, apart from the password functions. The cases cover matching, the stored form, keeping
 * the file's other settings, refused passwords, stored values of another form and the
 * not-installed message.
 */
#include "utils/AdminPassword.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "utils/PrintQString.h"
#include "utils/Scramble.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace utils;

namespace {

// Builds the input CheckAdminPassword takes: the password in Cp1251, passed through ScrambleText,
// the form these tests treat as what the dialog returns.
QByteArray Scrambled(const QString& password)
{
    return ScrambleText(platform::ToCp1251(password));
}

class AdminPasswordTest : public ::testing::Test
{
protected:
    // Reads the value as the file holds it, so a test can see exactly what InstallAdminPassword
    // wrote; it gives an empty string when the key is absent.
    QString Stored() const
    {
        return platform::IniFile(ini).ReadString(QStringLiteral("Security"),
                                                 QStringLiteral("AdminPassword"), QString());
    }
    // Plants a raw value under the same key. ASSERT_TRUE in a void helper returns only from the
    // helper, so the calling test goes on after a failed write.
    void Store(const QString& value)
    {
        ASSERT_TRUE(platform::IniFile(ini).WriteString(QStringLiteral("Security"),
                                                       QStringLiteral("AdminPassword"), value));
    }

    // dir must be declared before ini: members are built in declaration order, so the folder
    // exists when filePath is called. The folder and its INI file go away with the fixture, so no
    // test sees another's password.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("Norvell.ini"));
};

} // namespace

// Before any install the result is NotInstalled, not Mismatch. After the install, a change of
// letter case or one missing character gives Mismatch.
TEST_F(AdminPasswordTest, InstalledPasswordMatchesOnlyItself)
{
    EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("Зерно-2024"))),
              PasswordCheck::NotInstalled);
    ASSERT_TRUE(InstallAdminPassword(ini, QStringLiteral("Зерно-2024")));
    EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("Зерно-2024"))),
              PasswordCheck::Match);
    EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("зерно-2024"))),
              PasswordCheck::Mismatch);
    EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("Зерно-202"))),
              PasswordCheck::Mismatch);
    // The clear bytes are not the password: only what the dialog returns matches.
    EXPECT_EQ(CheckAdminPassword(ini, platform::ToCp1251(QStringLiteral("Зерно-2024"))),
              PasswordCheck::Mismatch);
    // An empty byte array stands for a cancelled dialog. It must give Mismatch and not
    // NotInstalled once a password exists.
    EXPECT_EQ(CheckAdminPassword(ini, QByteArray()), PasswordCheck::Mismatch) << "cancelled";
}

TEST_F(AdminPasswordTest, StoresOnlyASaltedHash)
{
    const QString password = QStringLiteral("Secret1");
    ASSERT_TRUE(InstallAdminPassword(ini, password));
    const QString first = Stored();
    // The expected form: the scheme name, an iteration count of 100000, a 32-hex-digit salt (16
    // bytes) and a 64-hex-digit digest (32 bytes, the SHA-256 size), joined by '$'.
    const QRegularExpression form(
        QStringLiteral("^pbkdf2-sha256\\$100000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();

    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    const QByteArray scrambled = Scrambled(password);
    // The whole file is searched for the clear Cp1251 bytes, the scrambled bytes and the
    // lower-case hex of the scrambled bytes. None of these forms may be written anywhere, in any
    // section.
    EXPECT_FALSE(contents.contains(platform::ToCp1251(password)));
    EXPECT_FALSE(contents.contains(scrambled));
    EXPECT_FALSE(contents.toLower().contains(scrambled.toHex()));

    // Installing the same password again must store a different string, because a new salt is
    // drawn each time. The new string must still verify the same scrambled input.
    ASSERT_TRUE(InstallAdminPassword(ini, password));
    EXPECT_NE(Stored(), first) << "a fresh salt on every install";
    EXPECT_EQ(CheckAdminPassword(ini, scrambled), PasswordCheck::Match);
}

TEST_F(AdminPasswordTest, ChangingKeepsTheOtherSettings)
{
    // Another key is written before two installs and must still read 15000 afterwards, so
    // replacing the password does not drop the rest of the file. The old password must stop
    // matching.
    platform::IniFile settings(ini);
    ASSERT_TRUE(settings.WriteInteger(QStringLiteral("Main"), QStringLiteral("RequPeriod"), 15000));
    ASSERT_TRUE(InstallAdminPassword(ini, QStringLiteral("old")));
    ASSERT_TRUE(InstallAdminPassword(ini, QStringLiteral("new")));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Main"), QStringLiteral("RequPeriod"), 0), 15000);
    EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("old"))), PasswordCheck::Mismatch);
    EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("new"))), PasswordCheck::Match);
}

TEST_F(AdminPasswordTest, RefusesPasswordsThatCannotBeTyped)
{
    // A null QString and text with characters Cp1251 cannot hold are both refused.
    // AdminPasswordProblem gives a message, the install returns false, and the key stays empty.
    for (const QString& bad : {QString(), QStringLiteral("密码")}) {
        EXPECT_FALSE(AdminPasswordProblem(bad).isEmpty());
        EXPECT_FALSE(InstallAdminPassword(ini, bad));
    }
    EXPECT_TRUE(Stored().isEmpty());
}

// A value of another form (a clear password, a scrambled one of an old settings file, a
// damaged or tampered hash) is not used at all: the program acts as with no password and
// tells how to install one. A warning names the file.
TEST_F(AdminPasswordTest, ValueOfAnotherFormCountsAsNotInstalled)
{
    const QString salt = QStringLiteral("00112233445566778899aabbccddeeff");
    const QString hash(64, QLatin1Char('a'));
    // Each value breaks one part of the form: no separators at all, a missing digest, another
    // scheme, a non-numeric count, counts of 10 and 2000000000, a short salt, a short digest, and
    // an extra trailing field.
    const QString values[] = {
        QStringLiteral("Secret1"),
        QStringLiteral("pbkdf2-sha256$100000$") + salt,
        QStringLiteral("pbkdf2-sha1$100000$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$abc$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$10$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$2000000000$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$100000$zz$") + hash,
        QStringLiteral("pbkdf2-sha256$100000$") + salt + QLatin1String("$abc"),
        QStringLiteral("pbkdf2-sha256$100000$") + salt + QLatin1Char('$') + hash +
            QLatin1String("$x"),
    };
    // The handler must be a captureless lambda so it converts to the function pointer
    // qInstallMessageHandler takes. That is why the list is static; it is cleared first so a
    // repeated run starts empty.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.append(text); });
    for (const QString& value : values) {
        Store(value);
        EXPECT_EQ(CheckAdminPassword(ini, Scrambled(QStringLiteral("Secret1"))),
                  PasswordCheck::NotInstalled)
            << value.toStdString();
    }
    // The previous handler is restored before the assertions, so a failing ASSERT cannot leave the
    // capturing handler installed.
    qInstallMessageHandler(previous);
    // Each planted value gives exactly one warning, and the first warning begins with the INI
    // path, the section and the key.
    ASSERT_EQ(warnings.size(), qsizetype(std::size(values)));
    EXPECT_TRUE(warnings[0].startsWith(ini + QStringLiteral(": [Security] AdminPassword")));
}

// The message must say the password is not installed and name the set-admin-password command that
// installs one.
TEST(AdminPasswordText, SaysHowToInstallOne)
{
    const QString text = AdminPasswordNotInstalledText();
    EXPECT_TRUE(text.contains(QStringLiteral("не установлен")));
    EXPECT_TRUE(text.contains(QStringLiteral("set-admin-password")));
}
