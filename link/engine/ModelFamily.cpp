#include "link/engine/ModelFamily.h"

namespace zuk {

ModelFamily FamilyOf(int model)
{
    if (model >= 1 && model <= kLastDataCollectionModel)
        return ModelFamily::DataCollection;
    switch (model) {
    case kModelOldFrame:
        return ModelFamily::OldFrame;
    case kModelA1:
    case 163:
    case 165:
        return ModelFamily::DigitalA14;
    case 177:
        return ModelFamily::DigitalA24;
    case kModelThermocouple:
        return ModelFamily::Thermocouple;
    case kModelN1:
    case kModelN1_20:
        return ModelFamily::DigitalN1;
    case kModelN1_40:
    case kModelN1_50:
        return ModelFamily::Resistive;
    case kModelN3:
        return ModelFamily::SingleResistance;
    default:
        return ModelFamily::Unknown;
    }
}

int ChannelCountOf(ModelFamily family)
{
    switch (family) {
    case ModelFamily::OldFrame:
    case ModelFamily::DigitalN1:
    case ModelFamily::Resistive:
        return 12;
    case ModelFamily::DigitalA14:
        return 14;
    case ModelFamily::DigitalA24:
        return 24;
    case ModelFamily::Thermocouple:
        return 5;
    case ModelFamily::SingleResistance:
        return 36;
    case ModelFamily::Unknown:
    case ModelFamily::DataCollection:
        break;
    }
    return 0;
}

int ChannelCountOf(int model)
{
    return ChannelCountOf(FamilyOf(model));
}

bool TakesChannelsFromMap(ModelFamily family)
{
    return family == ModelFamily::Thermocouple || family == ModelFamily::DigitalN1 ||
           family == ModelFamily::Resistive || family == ModelFamily::SingleResistance;
}

bool HasMapTypes(ModelFamily family)
{
    return family == ModelFamily::Resistive || family == ModelFamily::SingleResistance;
}

bool SpeaksModbus(ModelFamily family)
{
    return family != ModelFamily::Unknown && family != ModelFamily::DataCollection &&
           family != ModelFamily::OldFrame;
}

} // namespace zuk
