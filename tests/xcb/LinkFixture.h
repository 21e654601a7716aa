#pragma once
// The link program's main form made in the test process on a fresh copy of the demo plant
// and shown on the test's X server, its synoptic view up after the first cycle. The plant's
// serial line device is not a terminal, so that switching the simulator off always tells
// why the port did not open.

#include "xcb/DemoPlantCopy.h"

#include "link/ui/SynopticForm.h"
#include "link/ui/ZUKInterfaceForm.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

class QAbstractButton;

namespace xcbtest {

// The captions of the program's own dialogs ("ОК" in Cyrillic letters).
inline const QString kOk = QStringLiteral("ОК");
inline const QString kCancel = QStringLiteral("Отменить");
inline const QString kPasswordTitle = QStringLiteral("Администратор");
inline const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");

class LinkFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What a fixture sets up before the form is made (a window manager).
    virtual void BeforeCreate() {}

    // Opens the form's menu with a right click on a free spot and chooses an item.
    void ChooseItem(const QString& item);
    // The form's button with this caption once it is shown and enabled (null if it never is).
    QAbstractButton* Button(const QString& caption);
    // "Режим администратора" with the demo password.
    void EnterAdminMode();
    // The program lives on: its form is shown and, unless it is in step mode, a cycle
    // still runs to its end.
    void ExpectAlive(bool cycle = true);
    // A value of [General] in the plant's settings file; -1 when it has none.
    int IniInteger(const QString& key);

    DemoPlantCopy plant_;
    std::unique_ptr<zuk::TZUKInterfaceForm> form_;
    std::unique_ptr<zuk::TSynopticForm> synoptic_;
};

} // namespace xcbtest
