// The logged-in program user's values, empty until the program's login.
#include "device/program_user.h"

QString gUserName;
QString gPassword;
qint16 gAccessLevel = 0;
QByteArray gSessionKey(16, '\0');
