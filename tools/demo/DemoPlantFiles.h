#pragma once
// Writes the demo plant into a folder with the programs' own file writers: the settings
// file, the plant tables, the device map, the colour legend, the map labels and the
// pictures. The folder is created when missing; files already there are replaced.

#include <QList>
#include <QString>

namespace demo {

// The administrator password installed into the demo's settings file.
inline const QString kDemoAdminPassword = QStringLiteral("demo");

struct DemoObject;

// Returns an empty text on success, else what failed.
QString WriteDemoPlant(const QString& folder);
// The same with other objects (benchmarks write larger plants this way).
QString WriteDemoPlant(const QString& folder, const QList<DemoObject>& objects);

} // namespace demo
