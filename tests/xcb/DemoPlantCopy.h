#pragma once
// A fresh copy of the demo plant in a temporary folder for one test, with a presence
// folder of its own (so that the windows of parallel tests never meet) and the registry
// kept beside it.

#include <QString>
#include <QTemporaryDir>

namespace xcbtest {

class DemoPlantCopy
{
public:
    DemoPlantCopy() = default;
    ~DemoPlantCopy();
    DemoPlantCopy(const DemoPlantCopy&) = delete;
    DemoPlantCopy& operator=(const DemoPlantCopy&) = delete;

    // Writes the plant with the demo generator and takes the presence folder for this
    // process; false (and Error()) when it could not.
    bool Make();
    QString Error() const { return error_; }

    // The plant's folder, a file in it, and a path in the temporary folder beside it.
    QString Folder() const;
    QString Path(const QString& name) const;
    QString TempPath(const QString& name) const;
    // The presence folder (ZUK_RUNTIME_DIR for the programs started on this plant).
    QString RuntimeFolder() const;

private:
    QTemporaryDir dir_;
    QString error_;
    bool made_ = false;
};

} // namespace xcbtest
