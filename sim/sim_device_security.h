// The simulated devices' security: writes of the operator points (point
// type 92 on the flagship family) change the operators the device accepts
// at a login, the long password deciphered under the session key the
// device handed out last, as a device keeps its security table; refusals
// of the security writes on demand; and the device security personas.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

class Device;
class PointStore;

// Writes of the operator points (92 on the flagship family, 57 elsewhere)
// update the device's operators: a user
// written to is accepted under the ID, password and access level its point
// then holds (a long password as the digest its write carried); a user
// whose ID is written empty is no operator any more. `store` must outlive
// the handlers.
void installDeviceSecurity(Device& device, PointStore& store);

// The security writes a device can be made to refuse (error 21, once each
// `count` time): the long-logon user ID (92.26, on the 237 57.7: the first
// write of the opt-in), the enhanced security switch (91.81, on the 237
// 15.34) and a user's group slots (92.6 to 92.25).
enum class SecurityWrite { LongUserId, EnhancedSwitch, GroupSlots };
void refuseSecurityWrite(Device& device, PointStore& store, SecurityWrite write, int count = 1);

// The device security personas (those of the other series too, from
// seriesSecurityPersonas): a Kiv960 on 1.20 (no access levels), 1.21
// (levels and ports), 1.50 (groups), 3.89 (32 users) and 3.90 (64 users,
// short logons, the opt-in offered), "security-960-3.90-long" (long
// logons), a PV4400 on 2.60 (64 users, short logons) and
// "security-960l-1.70-long", a Kiv960L on 1.70 with long logons. Users 1
// to 3 are defined (level 5, 3 and 1), with group slots that hold a group,
// 255 or a value outside the groups; the six comm ports have their security
// modes and time-outs.
std::vector<std::pair<QString, Persona>> deviceSecurityPersonas();

}  // namespace kivsim
