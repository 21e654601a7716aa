#pragma once
// The system icons the programs name by their Windows identifiers, drawn from the
// current widget style.

#include <QIcon>

namespace utils {

constexpr int IDI_APPLICATION = 32512;
constexpr int IDI_HAND = 32513;
constexpr int IDI_QUESTION = 32514;
constexpr int IDI_EXCLAMATION = 32515;
constexpr int IDI_ASTERISK = 32516;

// The style's icon for the identifier; a null icon for 0 or an unknown identifier.
// Needs a widget application.
QIcon SystemIcon(int id);

} // namespace utils
