#pragma once
// Both programs speak Russian: numbers are shown and typed with the decimal comma
// whatever the system locale (LANG) says.

#include <QLocale>

namespace utils {

// The locale every number of the programs follows: Russian, with the decimal comma.
QLocale ProgramLocale();
// Makes it the default locale of the process (QLocale()); called once by each program.
void UseProgramLocale();

} // namespace utils
