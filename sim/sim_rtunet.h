// The RTU network access point's own requests in a simulated device: the
// identify request (opcode 190, function 2) that has a device of the radio
// network show itself.
#pragma once

#include <QByteArray>
#include <optional>

namespace kivsim {

class Device;

// The radio identity an identify request asks for (0 ends identifying);
// none when `data` is no identify request.
std::optional<quint32> identifyRequestRadio(const QByteArray& data);

// Answers the identify request on `device`, before any other handler of its opcode.
void installRtuNetworkIdentify(Device& device);

}  // namespace kivsim
