// The logged-in program user's values, empty until the program's login.
#include "device/program_user.h"
#include "app/program_session.h"

const QString& gUserName() { return app::session().userName(); }
const QString& gPassword() { return app::session().password(); }
qint16 gAccessLevel() { return app::session().accessLevel(); }
const QByteArray& gSessionKey() { return app::session().sessionKey(); }
