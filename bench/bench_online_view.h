// What every device benchmark sets up on the program's side: the program's
// databases opened, and an online view over the device object on the open
// link, identified as the program identifies a device, the active view.
#pragma once

#include <QString>
#include <cstdio>
#include <exception>
#include <memory>

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "views/views.h"

namespace bench {

// False, with the reason on stderr under the benchmark's name, when the databases in `folder` do not open.
inline bool openDatabases(const char* benchName, const QString& folder) {
  try {
    openProgramDatabases(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: cannot open the databases in %s: %s\n", benchName, qPrintable(folder), e.what());
    return false;
  }
  return true;
}

struct OnlineView {
  std::shared_ptr<clsKivData> data;
  std::shared_ptr<clsKiv> kiv;
  std::shared_ptr<clsView> view;
};

// The view "Bench" over the device on the link, logged in as LOI; false, with
// the reason on stderr, when the device was not identified.
inline bool identifyOnlineView(const char* benchName, OnlineView& v) {
  app::session().setUserName(QStringLiteral("LOI"));
  app::session().setPassword(QStringLiteral("1000"));
  v.data = std::make_shared<clsKivData>();
  v.kiv = std::make_shared<clsKiv>();
  v.kiv->ConfigData(v.data);
  v.view = gViews().Add(QStringLiteral("Bench"), kViewOnline, QStringLiteral("Bench"));
  v.view->Config(v.kiv);
  v.view->ConfigData(v.data);
  v.data->mParentView(v.view.get());
  gViews().ActiveView(v.view);
  if (!v.kiv->ReadInitialKivInfo(false)) {
    std::fprintf(stderr, "%s: the simulated device was not identified\n", benchName);
    return false;
  }
  v.view->KivType(v.data->KivType);
  v.view->KivProtocolVersion(v.data->KivProtocolVersion);
  return true;
}

}  // namespace bench
