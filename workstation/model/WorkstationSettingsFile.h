#pragma once
// Reading the workstation's settings: the keys of Norvell.ini and the registry values
// under SOFTWARE\VORAX\Norvell. A missing key or value gives its default; so does a
// poll period or a capacity of 0 or less, which no plant can run with.

#include "workstation/model/WorkstationSettings.h"

namespace platform {
class IniFile;
class Registry;
} // namespace platform

namespace ws {

// Every Norvell.ini key of the workstation; the registry values keep their defaults.
WorkstationSettings ReadWorkstationSettings(const platform::IniFile& ini);

// ClientServer\Interface and Settings\CloseDisabled (non-zero is true).
void ReadWorkstationRegistry(WorkstationSettings& settings, const platform::Registry& registry);

} // namespace ws
