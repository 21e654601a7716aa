#pragma once
// The colour dialog of the programs: the platform's colour choice with Russian buttons,
// run as every modal dialog is (DialogMode.h), on colour numbers 0x00BBGGRR.

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace utils {

// The chosen colour, or none when the dialog was cancelled (or could not be shown).
std::optional<uint32_t> ChooseColorNumber(QWidget* parent, uint32_t current, const QString& title);

} // namespace utils
