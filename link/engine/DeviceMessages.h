#pragma once
// Texts of controller states and exchange results for the main form's message panel.

#include <QString>

namespace zuk {

struct LinkContext;

// The message for a state word (positive), an exchange result (negative) or 0 (empty).
// channel 0 shows "?" in the suspension texts. A data-collection device (not a
// thermometry controller) only reports that it is not ready.
QString DeviceMessageText(int code, int address, int channel, bool dataCollectionDevice);

// Devices that are not thermometry controllers: model codes 1..16 and the state-only
// devices at bus addresses 200 and above.
bool IsDataCollectionDevice(int model, int address);

// The refusal to set the bus address of a model that cannot be given one, naming the
// model (its display name, with the family's letter spelt "H" as the program always has).
QString AddressRefusalText(const QString& modelName);

// Sets the message panel's caption; in tuning mode a non-empty text stays one second.
void ShowDeviceMessage(LinkContext& ctx, int code, int address, int channel);

} // namespace zuk
