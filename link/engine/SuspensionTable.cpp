/*
 * Loads each suspension's level count and level offset from the plant's DBF suspension table,
 * which is found in the data folder whatever the case of its name. It also builds the message
 * shown when the load fails.
 */
#include "link/engine/SuspensionTable.h"

#include "link/engine/ZukDataFile.h"
#include "platform/DbfTable.h"
#include "platform/FileLookup.h"

#include <algorithm>

namespace zuk {

bool LoadSuspensionLevels(const QString& dataFolder, SuspensionLevels& levels, QString* error)
{
    const QString path = platform::FindFileCaseInsensitive(dataFolder, kSuspensionTableName);
    // An empty path means no file matched the name.
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("нет файла ") + dataFolder + QStringLiteral("/") +
                     QLatin1String(kSuspensionTableName);
        return false;
    }
    try {
        // Open and the field reads may throw DbfError, which the handler below turns into the
        // reason.
        const platform::DbfTable table = platform::DbfTable::Open(path);
        const int no = table.fieldIndex(QStringLiteral("NO"));
        const int levelCount = table.fieldIndex(QStringLiteral("LEVELCOUNT"));
        const int levelOffset = table.fieldIndex(QStringLiteral("LEVEL_OFFS"));
        for (int row = 0; row < table.rowCount(); ++row) {
            // A row without a number reads -1, which has no slot, so the row is skipped.
            const int number = table.intValue(row, no, -1);
            if (!HasSlot(number))
                continue;
            // A suspension has at most 20 levels, whatever the table says.
            levels.levelCount[number] =
                std::clamp(table.intValue(row, levelCount, 0), 0, kMaxSensors);
            // The offset is clamped to fit uint8_t: 300 is stored as 255 and -5 as 0.
            levels.levelOffset[number] =
                static_cast<uint8_t>(std::clamp(table.intValue(row, levelOffset, 0), 0, 255));
        }
    } catch (const platform::DbfError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QString SuspensionTableProblemText(const QString& reason)
{
    // The reason from LoadSuspensionLevels is placed in parentheses after the table name.
    return QStringLiteral("Не прочитана таблица термоподвесок ") +
           QLatin1String(kSuspensionTableName) + QStringLiteral(" (") + reason +
           QStringLiteral(").\nЧисло датчиков подвесок неизвестно: показания подвесок не будут "
                          "получены.");
}

} // namespace zuk
