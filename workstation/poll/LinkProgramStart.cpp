/*
 * Builds the link program's path beside the running executable, starts it detached without a
 * shell, and waits for a time while the event loop keeps running.
 */
#include "workstation/poll/LinkProgramStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace ws {

QString LinkProgramPath()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("ZUKDemo.exe");
#else
    const QString name = QStringLiteral("ZUKDemo");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool StartLinkProgram(const QString& program, const QString& workDir)
{
    return QProcess::startDetached(program, {}, workDir);
}

void WaitWithEvents(int ms)
{
    QEventLoop loop;
    // The timer quits this local loop, so exec returns after `ms` while other events are still
    // handled.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace ws
