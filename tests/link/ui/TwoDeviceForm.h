#pragma once
// The link program's main form made in a temporary folder whose settings name two
// controllers, at bus addresses 3 and 9.

#include "link/ui/ZUKInterfaceForm.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/FileBytes.h"
#include "support/PrivateRuntimeFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace linktest {

// While it lives, the form looks for the workstation in a runtime folder of the test's own
// and keeps its registry values in a file of the temporary folder: a workstation the user
// runs beside the tests (which would send the form to the tray) and the user's registry
// values never reach it. Declared before the form, so the form is gone when the defaults
// come back.
class PrivateLinkPlace
{
public:
    explicit PrivateLinkPlace(const QTemporaryDir& dir)
    {
        EXPECT_TRUE(testsupport::UsePrivateRuntimeFolder(dir.filePath("runtime")));
        platform::Registry::SetStorageFile(dir.filePath("registry.ini"));
    }
    ~PrivateLinkPlace()
    {
        platform::Registry::SetStorageFile(QString());
        platform::WindowPresence::SetRuntimeFolder(QString());
    }
    PrivateLinkPlace(const PrivateLinkPlace&) = delete;
    PrivateLinkPlace& operator=(const PrivateLinkPlace&) = delete;
};

inline std::unique_ptr<zuk::TZUKInterfaceForm> MakeTwoDeviceForm(const QTemporaryDir& dir)
{
    testsupport::WriteFileBytes(dir.filePath("Norvell.ini"),
                                "[Devices]\r\nCount=2\r\nNo=3;9\r\nBaseTSBNo=1;13\r\n");
    auto form = std::make_unique<zuk::TZUKInterfaceForm>(dir.path());
    form->FormCreate();
    return form;
}

} // namespace linktest
