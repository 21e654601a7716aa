#pragma once
// The link program's icons and scheme pictures are data files beside the program. Each
// is loaded when present; a missing or unreadable file gives a drawn stand-in, so the
// program never fails for want of a picture.

#include "link/engine/LinkView.h"

#include <QIcon>
#include <QImage>
#include <QString>

namespace zuk {

// Files of the connection and alarm icons, relative to the program's folder.
QString LinkIconFile(LinkIcon icon);

// The icon of the file, else a drawn disc (blue for the application, green for a running
// exchange, red for an alarm). fromFile (if given) tells which one was taken.
QIcon LoadLinkIcon(LinkIcon icon, const QString& baseFolder, bool* fromFile = nullptr);

// The scheme picture of the file, else a drawn frame with the file's name in it.
QImage LoadSchemePicture(const QString& path, bool* fromFile = nullptr);

} // namespace zuk
