#pragma once
// The programs' registry key SOFTWARE\VORAX\Norvell of the local machine, with its
// sub-keys "Settings", "RemoteLog" and "ClientServer". Stored through QSettings in the
// native format of organisation "VORAX", application "Norvell": the machine-wide registry
// key on Windows, a configuration file of the user elsewhere (falling back to the
// system-wide one for reads). Tests point it at a file of their own.
//
// A file of that store which is there but is no plain file (a named pipe, a device, a
// folder) would hold the program in its open or its first read for good, and one the
// user may not read, or may not even look up (its folder cannot be entered), would
// silently read as empty (and a write would replace it): the store is then not used at
// all. Reads give their defaults, writes are refused, and
// RefusedText says which file and why, for the program to tell.

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace platform {

class Registry
{
public:
    // Every Registry made after this call stores in the given INI file; an empty path
    // goes back to the native store.
    static void SetStorageFile(const QString& path);

    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    QVariant Read(const QString& subKey, const QString& name, const QVariant& def) const;
    // An absent value, or one that is not a whole number, gives the default.
    int ReadInteger(const QString& subKey, const QString& name, int def) const;
    // An integer value, non-zero is true ("true"/"false" are understood as well).
    bool ReadBool(const QString& subKey, const QString& name, bool def) const;
    QString ReadString(const QString& subKey, const QString& name, const QString& def) const;

    // Writes at once to the store; a bool is stored as the integer 1 or 0. False when the
    // store refused the write (no right to write it).
    bool Write(const QString& subKey, const QString& name, const QVariant& value);
    bool ValueExists(const QString& subKey, const QString& name) const;

    // Empty while the store is in use; otherwise, in Russian, the file that is no plain
    // file or cannot be read, and that the defaults stand in for the store's values.
    QString RefusedText() const { return refused_; }

private:
    std::unique_ptr<QSettings> settings_; // none while the store is refused
    QString refused_;
};

} // namespace platform
