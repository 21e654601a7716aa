#pragma once
// The font of the programs' small dialog forms (messages, password input, notices): a
// sans-serif face of 11 pixels, the size of the original dialogs' 8-point font at 96 dpi.

#include <QFont>

namespace utils {

QFont DialogFormFont();

} // namespace utils
