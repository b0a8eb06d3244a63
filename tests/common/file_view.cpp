// A ".960" configuration file opened in a file view, as the main window opens it.
#include "common/file_view.h"

#include <QFileInfo>

#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace cfgtest {

// Needs a reader that holds file data; openFileView calls it only after OpenFile has returned 0.
clsFileData_960& OpenedFile::data() const { return *reader->fileData(); }

// When OpenFile fails, the result code and the reader come back but view stays null and nothing is
// added to gViews.
OpenedFile openFileView(const QString& path, bool suppressMessage, bool makeActive) {
  OpenedFile opened;
  opened.reader = std::make_shared<clsConfigFile_960>();
  opened.result = opened.reader->OpenFile(path, QFileInfo(path).fileName(), suppressMessage);
  if (opened.result != 0) return opened;
  opened.view = gViews().Add(path, kViewConfigFile960, path);
  opened.view->Config(opened.reader);
  opened.view->ConfigData(opened.reader->ConfigData());
  opened.data().mParentView(opened.view.get());
  opened.view->KivType(opened.data().KivType);
  opened.view->KivProtocolVersion(opened.data().KivProtocolVersion);
  // Activated last, once the view has its reader, data and KIV settings.
  if (makeActive) gViews().ActiveView(opened.view);
  return opened;
}

}  // namespace cfgtest
