/*
 * Answers the link engine's per-family questions from the shared model table's traits for each
 * family. Only the ЗУК-А test compares families directly; the restart-reading test maps a model
 * number to its family first.
 */
#include "link/engine/ModelFamily.h"

namespace zuk {

int ChannelCountOf(ModelFamily family)
{
    return utils::TraitsOf(family).channels;
}

bool IsDigitalA(ModelFamily family)
{
    return family == ModelFamily::DigitalA14 || family == ModelFamily::DigitalA24;
}

bool TakesChannelsFromMap(ModelFamily family)
{
    return utils::TraitsOf(family).channelsFromMap;
}

bool HasMapTypes(ModelFamily family)
{
    return utils::TraitsOf(family).mapTypes;
}

bool SpeaksModbus(ModelFamily family)
{
    return utils::TraitsOf(family).modbus;
}

bool IgnoresRestartReading(int model)
{
    return utils::TraitsOf(FamilyOf(model)).restartReading85;
}

} // namespace zuk
