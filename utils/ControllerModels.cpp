/*
 * Two constant tables describe the controllers: one row of traits per family, placed at the index
 * of the family's enum value, and one row per model code. Lookups by code scan the model table
 * from the top. When a code is absent, each accessor returns a fixed default: no family, empty
 * text, mask 0xFF, no ROM fault, or ChainsOnly. FamilyOf first maps a whole range of codes to data
 * collection and only then consults the model rows, and ChannelCountOf goes from code to family to
 * traits.
 */
#include "utils/ControllerModels.h"

#include <algorithm>
#include <array>

namespace utils {
namespace {

using enum ModelFamily;

// family, channels, channels from the map, map types, Modbus, restart reading 85.0
constexpr std::array<ModelFamilyTraits, 9> kModelFamilies = {{
    {Unknown, 0, false, false, false, false},
    {DataCollection, 0, false, false, false, false},
    {OldFrame, 12, false, false, false, false},
    {DigitalA14, 14, false, false, true, true},
    {DigitalA24, 24, false, false, true, true},
    {Thermocouple, 5, true, false, true, false},
    {DigitalN1, 12, true, false, true, false},
    {Resistive, 12, true, true, true, false},
    {SingleResistance, 36, true, true, true, false},
}};

using enum ResistiveExtra;

// code, family, box tag, display name, slave ID byte, state hint; the state bits kept on
// identification, the channel status's ROM fault, what a resistive model also converts
constexpr ControllerModel kControllerModels[] = {
    {kModelE1, DataCollection, "E1", "", -1, -1, 0xFF, false, ChainsOnly},
    {kModelOldFrame, OldFrame, "Д", "ЗУК-А1(В)", -1, -1, 0xFF, true, ChainsOnly},
    // Only the first ЗУК-А reports a ROM fault, in bit 0 of its state register and through
    // its channels' status; bit 5 of the register is kept of none of them.
    {kModelA1, DigitalA14, "Д1", "ЗУК-А1", 0x80, 128, 0xDF, true, ChainsOnly},
    {kModelA1_30, DigitalA14, "А3", "ЗУК-А1-30", 0x84, -1, 0xDE, false, ChainsOnly},
    {kModelA1_50, DigitalA14, "А5", "ЗУК-А1-50", 0x85, -1, 0xDE, false, ChainsOnly},
    {kModelA2, DigitalA24, "А2", "ЗУК-А2", 0x88, -1, 0xDE, false, ChainsOnly},
    {kModelThermocouple, Thermocouple, "ТП", "ЗУК-Е5-1", 0x90, -1, 0xFF, false, ChainsOnly},
    {kModelN1, DigitalN1, "Н1", "ЗУК-Н1", -1, 0, 0xFF, false, ChainsOnly},
    {kModelN1_20, DigitalN1, "Н2", "ЗУК-Н1-20", -1, 2, 0xFF, false, ChainsOnly},
    {kModelN1_40, Resistive, "Н4", "ЗУК-Н1-40", 0x81, -1, 0xFF, false, SingleSensor},
    {kModelN1_50, Resistive, "Н5", "ЗУК-Н1-50", 0x83, -1, 0xFF, false, CopperChain},
    {kModelN3, SingleResistance, "Н3", "ЗУК-Н3-00", 0x82, -1, 0xFF, false, ChainsOnly},
};

// Checks at compile time that row k holds family k. Moving or inserting a row out of that order
// stops the build rather than making TraitsOf return another family's traits.
constexpr bool FamiliesInEnumOrder()
{
    for (size_t k = 0; k < kModelFamilies.size(); ++k)
        if (static_cast<size_t>(kModelFamilies[k].family) != k)
            return false;
    return true;
}
static_assert(FamiliesInEnumOrder(), "kModelFamilies is indexed by ModelFamily");

} // namespace

std::span<const ControllerModel> ControllerModels()
{
    return kControllerModels;
}

const ModelFamilyTraits& TraitsOf(ModelFamily family)
{
    // Indexes directly by the enum's value, which the static check ties to the row order.
    return kModelFamilies[static_cast<size_t>(family)];
}

const ControllerModel* FindControllerModel(int code)
{
    const auto row = std::find_if(std::begin(kControllerModels), std::end(kControllerModels),
                                  [&](const ControllerModel& m) { return m.code == code; });
    // The pointer refers into the static table, so it stays valid for the whole program.
    return row == std::end(kControllerModels) ? nullptr : row;
}

ModelFamily FamilyOf(int code)
{
    // Every code from kModelE1 through kLastDataCollectionModel counts as data collection, even
    // without a row of its own.
    if (code >= kModelE1 && code <= kLastDataCollectionModel)
        return DataCollection;
    const ControllerModel* model = FindControllerModel(code);
    return model ? model->family : Unknown;
}

int ChannelCountOf(int code)
{
    // For example, kModelN3 maps to SingleResistance and so to 36 channels, while an unknown code
    // maps to Unknown and so to 0.
    return TraitsOf(FamilyOf(code)).channels;
}

QString ModelTag(int code)
{
    const ControllerModel* model = FindControllerModel(code);
    return model ? QString::fromUtf8(model->tag) : QString();
}

QString ModelName(int code)
{
    const ControllerModel* model = FindControllerModel(code);
    return model ? QString::fromUtf8(model->name) : QString();
}

uint8_t IdentifiedStateMaskOf(int code)
{
    const ControllerModel* model = FindControllerModel(code);
    // An unknown model keeps every state bit.
    return model ? model->identifiedStateMask : 0xFF;
}

bool ChannelRomFaultOf(int code)
{
    const ControllerModel* model = FindControllerModel(code);
    return model && model->channelRomFault;
}

ResistiveExtra ResistiveExtraOf(int code)
{
    const ControllerModel* model = FindControllerModel(code);
    return model ? model->resistiveExtra : ChainsOnly;
}

// Returns the first row whose ID matches: 0x88 gives kModelA2. Rows with -1 have no ID, so a
// slaveId of -1 would return kModelE1, the first such row. With no match, the current model is
// kept.
int ModelOfSlaveId(int slaveId, int current)
{
    for (const ControllerModel& m : kControllerModels)
        if (m.slaveId == slaveId)
            return m.code;
    return current;
}

int ModelOfStateHint(int hint, int current)
{
    // Hint 128 gives kModelA1, 0 gives kModelN1 and 2 gives kModelN1_20. As with slave IDs, -1
    // would match the first row that has no hint.
    for (const ControllerModel& m : kControllerModels)
        if (m.stateHint == hint)
            return m.code;
    return current;
}

} // namespace utils
