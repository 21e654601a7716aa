#pragma once
// The message that ends a start whose report base or events log the disk refuses to write
// (a full disk): which file and why, in the words of the other start-up refusals.

#include <QString>

namespace scada {
class EFileWriteError;
}

namespace ws {

// "Не удаётся записать файл базы отчёта\n<file>:\nнет места на диске.\nРабота программы
// будет завершена." (the events log: "файл журнала событий").
QString BaseWriteErrorText(const scada::EFileWriteError& error);

} // namespace ws
