#pragma once
// The link program's main form made in a temporary folder whose settings name two
// controllers, at bus addresses 3 and 9.

#include "link/ui/ZUKInterfaceForm.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace linktest {

inline std::unique_ptr<zuk::TZUKInterfaceForm> MakeTwoDeviceForm(const QTemporaryDir& dir)
{
    testsupport::WriteFileBytes(dir.filePath("Norvell.ini"),
                                "[Devices]\r\nCount=2\r\nNo=3;9\r\nBaseTSBNo=1;13\r\n");
    auto form = std::make_unique<zuk::TZUKInterfaceForm>(dir.path());
    form->FormCreate();
    return form;
}

} // namespace linktest
