// Soft point description files as the program reaches them.
#include "views/soft_point_file_access.h"

#include "db/connection.h"
#include "device/device_file_support.h"
#include "dictionary/view_access.h"
#include "views/file_data_960.h"

namespace views {

SoftPointFileAccess softPointFileAccess() {
  SoftPointFileAccess access;
  access.readDirectory = [](ViewAccess* view, const QString& folder) {
    return DeviceFileSupport::DeviceReadDirectory(view, folder);
  };
  access.openFile = [](ViewAccess* view, const QString& path, const QString& name, int mode) {
    return DeviceFileSupport::DeviceOpenFile(view, path, name, mode);
  };
  access.readFile = [](ViewAccess* view, const QString& handle, QIODevice& into, qint64 maxBytes) {
    return DeviceFileSupport::DeviceReadFile(view, handle, into, nullptr, maxBytes);
  };
  access.closeFile = [](ViewAccess* view, const QString& handle) {
    return DeviceFileSupport::DeviceCloseFile(view, handle);
  };
  access.configConnection = [](ViewAccess* view) -> db::Connection* {
    if (!view || view->ViewType() != kViewConfigFile960) return nullptr;
    auto* data = dynamic_cast<clsFileData_960*>(view->ConfigData());
    return data ? data->cnConfigDB.get() : nullptr;
  };
  return access;
}

}  // namespace views
