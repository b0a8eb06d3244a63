// The logged-in program user as the device object sees it: the operator ID
// and password it logs in to devices with (again when a device has dropped
// the login), the access level the logins request, and the session key of
// the last session-key request. The program's login sets them. The password
// and the session key are secrets: they are never logged or shown.
#pragma once

#include <QByteArray>
#include <QString>
#include "app/program_session.h"

const QString& gUserName();
const QString& gPassword();
// 0 to 5; its low byte is the access level the device logins request.
qint16 gAccessLevel();
// 16 bytes: the last session key clsKiv::RequestSessionKey derived. A failed
// request leaves the one before, so a caller uses the key the request
// answers, never this.
const QByteArray& gSessionKey();
