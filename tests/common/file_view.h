// A ".960" configuration file opened as the main window opens it: the
// reader, and on success a file view in gViews over it.
#pragma once

#include <QString>
#include <memory>

class clsConfigFile_960;
class clsFileData_960;
class clsView;

namespace cfgtest {

struct OpenedFile {
  std::shared_ptr<clsConfigFile_960> reader;
  std::shared_ptr<clsView> view;
  qint32 result = 0;
  clsFileData_960& data() const;
};

// Opens `path`; on success the file view is in gViews and, unless
// `makeActive` is false, the active view.
OpenedFile openFileView(const QString& path, bool suppressMessage = false, bool makeActive = true);

}  // namespace cfgtest
