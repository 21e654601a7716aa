// A post the disk fails half-way: the record written and synced, then its header's write
// or sync failing. Whatever the post tells its caller, the file and the table must agree
// on it, so that a record posted again after a failure is in the file exactly once; a
// post that raises leaves every record as it was, the one whose slot it took included.

#include "RBTestSupport.h"

#include "platform/FileWriteFault.h"

#include <cerrno>
#include <vector>

namespace scada::test {
namespace {

class RBPostFailureTest : public RBTest
{
protected:
    void TearDown() override
    {
        platform::ClearWriteFault();
        RBTest::TearDown();
    }

    // The Count field of every record, oldest first, as the table reads them.
    static std::vector<int> countsIn(TRBTable& table)
    {
        std::vector<int> counts;
        for (table.First(); !table.Eof(); table.Next())
            counts.push_back(table.GetIntegerValue(1));
        return counts;
    }
    // The same as another table reads the file.
    static std::vector<int> countsInFile(const QString& file)
    {
        TRBTable reader;
        reader.SetFileName(file);
        reader.Open();
        return countsIn(reader);
    }
};

TEST_F(RBPostFailureTest, ARecordPostedAgainAfterAFailureIsInTheFileOnce)
{
    enum class Told
    {
        Failed, // the post raises: the file must not count the record
        Stands  // the header could not be taken back: the post stands
    };
    struct Case
    {
        const char* name;
        void (*fault)(const QString& path);
        Told told;
    } cases[] = {
        {"the record's sync fails",
         [](const QString& path) { platform::SetSyncFault(path, EIO, 0); }, Told::Failed},
        {"the header's sync fails",
         [](const QString& path) { platform::SetSyncFault(path, EIO, 1); }, Told::Failed},
        {"the header's sync fails, and every write after it",
         [](const QString& path) { platform::SetWriteFault(path, EIO, 1); }, Told::Stands},
    };
    const int capacity = 4;
    for (const Case& c : cases) {
        // A ring with room, and a full one whose oldest slot the record takes.
        for (const int before : {2, capacity}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << before << " records before");
            const QString name = QStringLiteral("post%1").arg(before);
            TRBTable t;
            createTwoFieldBase(t, name, capacity);
            t.Open();
            for (int i = 1; i <= before; ++i)
                appendTwoField(t, i, i);
            const QString file = t.FileName();
            std::vector<int> expected = countsInFile(file);
            const QByteArray bytesBefore = bytesOf(file);

            c.fault(file);
            bool raised = false;
            try {
                appendTwoField(t, 99.0, 99);
            } catch (const EDatabaseError& e) {
                raised = true;
                EXPECT_EQ(e.SystemErrorCode(), EIO);
                t.Cancel(); // as every caller does
            }
            platform::ClearWriteFault();
            EXPECT_EQ(raised, c.told == Told::Failed);
            const std::vector<int> now = countsInFile(file);
            EXPECT_EQ(t.RecordCount(), int(now.size())) << "the table and the file agree";
            if (raised) {
                // In a full ring the record went into the oldest record's slot: the ring
                // still reads from that oldest record, not from the one that failed.
                EXPECT_EQ(now, expected) << "the ring as it was";
                EXPECT_EQ(countsIn(t), expected) << "as the writing table reads it";
                if (before == capacity)
                    EXPECT_EQ(bytesOf(file), bytesBefore) << "the oldest record's bytes back";
                appendTwoField(t, 99.0, 99); // the caller posts it again
            }
            expected.push_back(99);
            if (int(expected.size()) > capacity)
                expected.erase(expected.begin());
            EXPECT_EQ(countsInFile(file), expected);

            // The next record follows it.
            appendTwoField(t, 100.0, 100);
            expected.push_back(100);
            if (int(expected.size()) > capacity)
                expected.erase(expected.begin());
            EXPECT_EQ(countsInFile(file), expected);
            t.Close();
        }
    }
}

} // namespace
} // namespace scada::test
