/*
 * Stores and checks the administrator password as a PBKDF2 record in the settings file.
 * InstallAdminPassword vets the plain text with AdminPasswordProblem, converts it to code page
 * 1251 and scrambles it, draws a random salt and writes the record that AdminPasswordRecord
 * builds. CheckAdminPassword reads the record back, parses it with ParseRecord and derives the key
 * again from the caller's scrambled bytes using the stored salt and count. Both paths go through
 * DeriveKey, so the record layout and the key length must stay the same on the two sides.
 */
#include "utils/AdminPassword.h"

#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "utils/Scramble.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <QtDebug>

#include <optional>

namespace utils {

namespace {

const QString kSection = QStringLiteral("Security");
const QString kKey = QStringLiteral("AdminPassword");
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds of an acceptable stored record; a larger count would stall every check.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

struct Record
{
    int iterations;
    QByteArray salt;
    QByteArray hash;
};

// The output is kHashBytes long, which is the length ParseRecord demands of a stored hash, so the
// constant-time comparison compares equal lengths.
QByteArray DeriveKey(const QByteArray& scrambled, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, scrambled, salt,
                                              iterations, kHashBytes);
}

// Refuses empty text, odd-length text and any character outside digits and a–f before decoding, so
// a damaged value yields no bytes at all.
std::optional<QByteArray> ParseHex(const QString& text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

// A value like pbkdf2-sha256$100000$<32 hex digits>$<64 hex digits> splits into exactly four
// parts. A stray '$' adds a part and the record is refused.
std::optional<Record> ParseRecord(const QString& value)
{
    const QStringList parts = value.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < kMinIterations || iterations > kMaxIterations)
        return std::nullopt;
    const auto salt = ParseHex(parts[2]);
    const auto hash = ParseHex(parts[3]);
    // A salt of 8 bytes or more is accepted, although installation writes 16. The hash must be
    // exactly 32 bytes.
    if (!salt || salt->size() < 8 || !hash || hash->size() != kHashBytes)
        return std::nullopt;
    return Record{iterations, *salt, *hash};
}

// Takes the same time whatever bytes differ.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Each differing bit is ORed in and the loop never stops early, so its time depends only on
    // the length.
    quint8 difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= quint8(a[i]) ^ quint8(b[i]);
    return difference == 0;
}

} // namespace

PasswordCheck CheckAdminPassword(const QString& iniPath, const QByteArray& scrambled)
{
    const QString value = platform::IniFile(iniPath).ReadString(kSection, kKey, QString());
    if (value.isEmpty())
        return PasswordCheck::NotInstalled;
    const auto record = ParseRecord(value);
    // A malformed record is reported and then handled exactly like an absent one.
    if (!record) {
        qWarning().noquote() << QStringLiteral("%1: [%2] %3 is not a password hash of a known "
                                               "form; no password is installed until "
                                               "set-admin-password writes one")
                                    .arg(iniPath, kSection, kKey);
        return PasswordCheck::NotInstalled;
    }
    // An empty input is turned away before any key is derived.
    if (scrambled.isEmpty())
        return PasswordCheck::Mismatch;
    return ConstantTimeEqual(DeriveKey(scrambled, record->salt, record->iterations), record->hash)
               ? PasswordCheck::Match
               : PasswordCheck::Mismatch;
}

QString AdminPasswordNotInstalledText()
{
    return QStringLiteral("Пароль администратора не установлен.\n"
                          "Установите его программой set-admin-password:\n"
                          "set-admin-password <путь к Norvell.ini>");
}

QString AdminPasswordProblem(const QString& plainPassword)
{
    if (plainPassword.isEmpty())
        return QStringLiteral("Пароль не может быть пустым.");
    // A character with no code in 1251 does not survive the round trip, so the converted text
    // differs from the original and the password is refused.
    if (platform::FromCp1251(platform::ToCp1251(plainPassword)) != plainPassword)
        return QStringLiteral("Пароль может состоять только из латинских и русских букв, "
                              "цифр и знаков кодовой страницы 1251.");
    return {};
}

// Joins the fields with '$' in the order ParseRecord reads them, with the salt and the hash
// written as lowercase hex.
QString AdminPasswordRecord(const QByteArray& scrambled, const QByteArray& salt, int iterations)
{
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') +
           QString::fromLatin1(DeriveKey(scrambled, salt, iterations).toHex());
}

bool InstallAdminPassword(const QString& iniPath, const QString& plainPassword)
{
    if (!AdminPasswordProblem(plainPassword).isEmpty())
        return false;
    // Sixteen fresh bytes are drawn on every install, so installing the same password twice gives
    // two different records.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // The hash covers the scrambled 1251 bytes, the same form CheckAdminPassword receives.
    const QByteArray scrambled = ScrambleText(platform::ToCp1251(plainPassword));
    // Uses kAdminPasswordIterations (100000), which lies within the bounds ParseRecord accepts.
    return platform::IniFile(iniPath).WriteString(
        kSection, kKey, AdminPasswordRecord(scrambled, salt, kAdminPasswordIterations));
}

} // namespace utils
