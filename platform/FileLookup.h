#pragma once
// Case-insensitive file lookup: the tables and files of existing plants were written on
// a system where "LAVALIER.DBF" and "Lavalier.dbf" name the same file.

#include <QString>

namespace platform {

// The path of the existing regular file in `folder` whose name equals `name` ignoring
// case; an exact match wins over the others, several inexact matches resolve to the
// first in name order. Empty when there is none or `name` is not a plain file name.
QString FindFileCaseInsensitive(const QString& folder, const QString& name);

} // namespace platform
