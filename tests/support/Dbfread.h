#pragma once
// Debian's python3-dbfread, a reader of dBASE tables that no one here wrote, run as a
// process of its own: a test's script reads the table named by its first argument and
// prints what it found as JSON. Debian's interpreter is called by path, as the python3
// first on PATH may be another one without the module.

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// The script's JSON; an empty document, and a test failure, where it did not run to a
// clean end.
inline QJsonDocument RunDbfread(const char* script, const QString& table)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), table});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "dbfread failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

} // namespace testsupport
