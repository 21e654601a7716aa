// The last resort of both programs' entries: an escaped exception is shown with its
// message under the program's title (never a class name), and the entry ends with a
// failure status instead of 0.

#include "utils/ui/ProgramGuard.h"
#include "components/scada/DatabaseError.h"
#include "utils/ApplicationTitle.h"
#include "utils/ui/DialogMode.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ProgramGuard : public ::testing::Test
{
protected:
    // Each test runs non-interactively with the sink collecting into shown_, so the guard's
    // message is captured instead of shown. TearDown restores the Automatic mode, the default sink
    // and an empty title for later tests.
    void SetUp() override
    {
        utils::SetMessageDialogMode(utils::MessageDialogMode::NonInteractive);
        utils::SetNonInteractiveSink([this](const QString& text) { shown_ << text; });
        utils::SetApplicationTitle(QStringLiteral("Интерфейс с ЗУК"));
    }
    void TearDown() override
    {
        utils::SetApplicationTitle(QString());
        utils::SetNonInteractiveSink({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
    }
    QStringList shown_;
};

TEST_F(ProgramGuard, AnEscapedExceptionIsShownAndFails)
{
    struct Case
    {
        std::function<int()> body;
        const char* className;
        const char* message;
    };
    const Case cases[] = {
        {[]() -> int { throw std::runtime_error("disk full"); }, "std::runtime_error", "disk full"},
        {[]() -> int {
             throw scada::EDatabaseError(QStringLiteral("В таблице нет поля с индексом 7"));
         },
         "scada::EDatabaseError", "В таблице нет поля с индексом 7"},
        {[]() -> int { throw 42; }, "Exception", "Непредвиденная ошибка."},
    };
    // An int such as 42 carries no message, so the guard shows the generic one. In every case
    // exactly one line appears and the status is kExitCodeOnException.
    for (const Case& c : cases) {
        shown_.clear();
        EXPECT_EQ(utils::RunGuarded(c.body), utils::kExitCodeOnException) << c.className;
        EXPECT_NE(utils::kExitCodeOnException, 0);
        ASSERT_EQ(shown_.size(), 1) << c.className;
        EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("Интерфейс с ЗУК")))
            << shown_[0].toStdString();
        EXPECT_FALSE(shown_[0].contains(QString::fromUtf8(c.className))) << shown_[0].toStdString();
        EXPECT_FALSE(shown_[0].contains(QStringLiteral("::"))) << shown_[0].toStdString();
        EXPECT_TRUE(shown_[0].contains(QString::fromUtf8(c.message))) << shown_[0].toStdString();
    }
}

TEST_F(ProgramGuard, ANormalEndKeepsItsCode)
{
    // Returned codes, negative ones included, pass through unchanged, and nothing is shown.
    EXPECT_EQ(utils::RunGuarded([] { return 0; }), 0);
    EXPECT_EQ(utils::RunGuarded([] { return -1; }), -1);
    EXPECT_TRUE(shown_.isEmpty());
}

} // namespace
