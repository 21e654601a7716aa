#pragma once
// The administrator password of both programs. The settings file keeps only a salted,
// slow hash of the scrambled password bytes (what InputPassword returns):
//   [Security]
//   AdminPassword=pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
// PBKDF2 with HMAC-SHA256, 16 random salt bytes, a 32-byte hash, compared in constant
// time. No password is built in: until one is installed, every check fails with
// AdminPasswordNotInstalledText(). The tool set-admin-password installs or changes it.

#include <QByteArray>
#include <QString>

namespace utils {

enum class PasswordCheck
{
    Match,
    Mismatch,
    NotInstalled
};

constexpr int kAdminPasswordIterations = 100000;

// Checks scrambled password bytes against the stored hash. An empty array (a cancelled
// dialog) never matches. A stored value that is not of the form above counts as not
// installed, and a warning names the file.
PasswordCheck CheckAdminPassword(const QString& iniPath, const QByteArray& scrambled);

// The message shown when no administrator password is installed.
QString AdminPasswordNotInstalledText();

// Why a password cannot be installed (empty, or a character that code page 1251 cannot
// hold, which the password dialog could not tell apart from "?"); empty when it can.
QString AdminPasswordProblem(const QString& plainPassword);

// Scrambles, hashes with a fresh salt and writes the password; false when it has a
// problem (above) or the file could not be written.
bool InstallAdminPassword(const QString& iniPath, const QString& plainPassword);

// The stored form of scrambled bytes with the given salt and iteration count.
QString AdminPasswordRecord(const QByteArray& scrambled, const QByteArray& salt, int iterations);

} // namespace utils
