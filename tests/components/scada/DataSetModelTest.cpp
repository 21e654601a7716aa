// A Qt view's model over a report base.

#include "components/scada/DataSetModel.h"
#include "RBTestSupport.h"

namespace scada::test {
namespace {

// Adds nothing to RBTest, which supplies the base helpers.
class DataSetModelTest : public RBTest
{
};

// A base of three slots takes four appends and keeps the newest three, so row r holds append r+2,
// in browse order. The columns are the time and the two fields. Closing the table empties the
// model.
TEST_F(DataSetModelTest, RowsFollowBrowseOrderAndPostsReload)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("m"), 3);
    t.Open();
    DataSetModel model(&t);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    for (int i = 1; i <= 4; ++i)
        appendTwoField(t, i * 1.5, i);
    ASSERT_EQ(model.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(model.data(model.index(r, 2)).toInt(), r + 2);
        EXPECT_DOUBLE_EQ(model.data(model.index(r, 1)).toDouble(), (r + 2) * 1.5);
        EXPECT_TRUE(model.data(model.index(r, 0)).toDateTime().isValid());
    }
    t.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace scada::test
