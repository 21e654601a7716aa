/*
 * Tests two helpers. InheritsFromName matches a class name against the meta-object chain of a
 * QObject. CloseRunningInstance finds a window presence by its title and sends it WM_CLOSE. The
 * two local Q_OBJECT classes give a chain with namespaced names, which is why the moc output is
 * included at the end.
 */
#include "utils/ClassName.h"
#include "utils/RunningInstance.h"

#include "platform/WindowPresence.h"

#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace testclasses {
class TDataSet : public QObject
{
    Q_OBJECT
};
class TRBTable : public TDataSet
{
    Q_OBJECT
};
} // namespace testclasses

TEST(InheritsFromNameTest, WalksTheClassChainByName)
{
    testclasses::TRBTable table;
    QWidget widget;
    struct Case
    {
        const QObject* object;
        const char* name;
        bool expected;
    };
    // Names match with or without the namespace, and letter case counts. "TObject" matches any
    // QObject, including a plain QWidget, while a null object matches nothing.
    const Case cases[] = {
        {&table, "TRBTable", true},
        {&table, "TDataSet", true},
        {&table, "testclasses::TDataSet", true},
        {&table, "TObject", true},
        {&table, "tdataset", false},
        {&table, "TGraphicControl", false},
        {&table, "QWidget", false},
        {&widget, "TObject", true},
        {&widget, "QWidget", true},
        {&widget, "TDataSet", false},
        {nullptr, "TObject", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::InheritsFromName(c.object, QString::fromLatin1(c.name)), c.expected)
            << c.name;
}

TEST(CloseRunningInstanceTest, SendsCloseOnlyToAnExistingTitle)
{
    QTemporaryDir tmp;
    // The runtime folder is pointed at a temporary one so that presences from other runs are not
    // found. The inner scope destroys the presence before the folder is reset.
    platform::WindowPresence::SetRuntimeFolder(tmp.filePath(QStringLiteral("rt")));
    {
        platform::WindowPresence presence(QStringLiteral("Интерфейс с ЗУК"));
        std::vector<quint32> received;
        QObject::connect(&presence, &platform::WindowPresence::messageReceived,
                         [&](quint32 m) { received.push_back(m); });

        // A title with no presence gives false and sends nothing. The existing title gets exactly
        // one message, WM_CLOSE.
        EXPECT_FALSE(utils::CloseRunningInstance(QStringLiteral("Зерноскоп")));
        EXPECT_TRUE(received.empty());
        EXPECT_TRUE(utils::CloseRunningInstance(QStringLiteral("Интерфейс с ЗУК")));
        EXPECT_EQ(received, std::vector<quint32>{platform::WM_CLOSE});
    }
    platform::WindowPresence::SetRuntimeFolder({});
}

#include "ClassNameTest.moc"
