/*
 * Builds a demo plant in a temporary folder by running an external tool, and points window
 * presence at a private runtime folder beside it, undoing that on destruction.
 */
#include "xcb/DemoPlantCopy.h"

#include "platform/WindowPresence.h"
#include "support/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace xcbtest {

DemoPlantCopy::~DemoPlantCopy()
{
    // Set only once Make has pointed presence at the runtime folder, even when the tool later
    // fails.
    if (made_)
        platform::WindowPresence::SetRuntimeFolder(QString());
}

bool DemoPlantCopy::Make()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString runtime = RuntimeFolder();
    if (!testsupport::MakePrivateRuntimeFolder(runtime)) {
        error_ = QStringLiteral("no presence folder ") + runtime;
        return false;
    }
    platform::WindowPresence::SetRuntimeFolder(runtime);
    made_ = true;
    QProcess make;
    make.start(QStringLiteral(MAKE_DEMO_PLANT_PATH), {Folder()});
    // Waits up to 60 seconds; a timeout, a crash or a nonzero exit code each fails with the tool's
    // standard error.
    if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit ||
        make.exitCode() != 0) {
        error_ = QStringLiteral("make-demo-plant failed: ") +
                 QString::fromUtf8(make.readAllStandardError());
        return false;
    }
    return true;
}

QString DemoPlantCopy::Folder() const
{
    return dir_.filePath(QStringLiteral("plant"));
}

// Names resolve inside the plant folder, while TempPath resolves them in the temporary folder
// itself.
QString DemoPlantCopy::Path(const QString& name) const
{
    return QDir(Folder()).filePath(name);
}

QString DemoPlantCopy::TempPath(const QString& name) const
{
    return dir_.filePath(name);
}

QString DemoPlantCopy::RuntimeFolder() const
{
    return dir_.filePath(QStringLiteral("runtime"));
}

} // namespace xcbtest
