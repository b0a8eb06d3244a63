// The logged-in program user's values, empty until the program's login.
#include "device/program_user.h"
#include "app/program_context.h"

QString& gUserName() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QString& gPassword() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
qint16& gAccessLevel() {
  struct Slot {
    using Value = qint16;
    static Value initial() { return 0; }
  };
  return app::slot<Slot>();
}
QByteArray& gSessionKey() {
  struct Slot {
    using Value = QByteArray;
    static Value initial() { return QByteArray(16, '\0'); }
  };
  return app::slot<Slot>();
}
