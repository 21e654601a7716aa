// The table of controller models holds together: one row a code, in code order, and no
// slave ID byte, state hint or box tag naming two models.

#include "utils/ControllerModels.h"

#include <gtest/gtest.h>
#include <set>

using namespace utils;

namespace {

TEST(ControllerModels, EachCodeSlaveIdHintAndTagNamesOneModel)
{
    std::set<int> slaveIds, hints;
    std::set<QString> tags;
    int previous = 0;
    for (const ControllerModel& m : ControllerModels()) {
        SCOPED_TRACE(int(m.code));
        EXPECT_GT(m.code, previous);
        previous = m.code;
        EXPECT_EQ(FindControllerModel(m.code), &m);
        EXPECT_NE(m.family, ModelFamily::Unknown);
        EXPECT_TRUE(tags.insert(ModelTag(m.code)).second);
        if (m.slaveId >= 0) {
            EXPECT_TRUE(slaveIds.insert(m.slaveId).second);
            EXPECT_EQ(ModelOfSlaveId(m.slaveId, 0), m.code);
        }
        if (m.stateHint >= 0) {
            EXPECT_TRUE(hints.insert(m.stateHint).second);
            EXPECT_EQ(ModelOfStateHint(m.stateHint, 0), m.code);
        }
    }
}

TEST(ControllerModels, TheNamedCodesAreRowsOfTheirFamily)
{
    const std::pair<uint8_t, ModelFamily> named[] = {
        {kModelE1, ModelFamily::DataCollection},
        {kModelOldFrame, ModelFamily::OldFrame},
        {kModelA1, ModelFamily::DigitalA14},
        {kModelA1_30, ModelFamily::DigitalA14},
        {kModelA1_50, ModelFamily::DigitalA14},
        {kModelA2, ModelFamily::DigitalA24},
        {kModelThermocouple, ModelFamily::Thermocouple},
        {kModelN1, ModelFamily::DigitalN1},
        {kModelN1_20, ModelFamily::DigitalN1},
        {kModelN1_40, ModelFamily::Resistive},
        {kModelN1_50, ModelFamily::Resistive},
        {kModelN3, ModelFamily::SingleResistance},
    };
    ASSERT_EQ(std::size(named), ControllerModels().size());
    for (const auto& [code, family] : named) {
        ASSERT_NE(FindControllerModel(code), nullptr) << int(code);
        EXPECT_EQ(FamilyOf(code), family) << int(code);
    }
}

} // namespace
