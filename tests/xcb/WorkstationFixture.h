#pragma once
// The workstation made in the test process on a fresh copy of the demo plant, its main
// form shown on the test's X server with the identification panel up; the link program is
// not started.

#include "xcb/DemoPlantCopy.h"

#include "platform/WindowPresence.h"
#include "workstation/ui/FactoryMapForm.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace ws {
class TEventsLogForm;
class TIdentifyPanel;
class TSilage;
} // namespace ws

namespace xcbtest {

class WorkstationFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What a fixture sets up before the program starts (the registry, the plant, a window
    // manager).
    virtual void BeforeCreate() {}

    ws::TIdentifyPanel& Panel();
    // Types the surname into the identification panel and presses its OK.
    void LogIn(const QString& surname);
    // The program lives on: shown, polling, its events log open, no dialog left.
    void ExpectAlive();

    DemoPlantCopy plant_;
    QString saved_;
    std::unique_ptr<platform::WindowPresence> presence_;
    std::unique_ptr<ws::TFactoryMapForm> form_;
};

// The first object shown on the plant map that has a suspension; null when none has.
ws::TSilage* FirstShownObject(ws::TFactoryMapForm& form);

// The events log the main form's button opened, once it has read the log.
ws::TEventsLogForm& OpenEventsLog(ws::TFactoryMapForm& form);

} // namespace xcbtest
