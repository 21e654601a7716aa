/*
 * Builds the Russian locale and installs it as the process default.
 */
#include "utils/ProgramLocale.h"

namespace utils {

QLocale ProgramLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

void UseProgramLocale()
{
    QLocale::setDefault(ProgramLocale());
}

} // namespace utils
