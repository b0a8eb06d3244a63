// Which feature interfaces each kind of view gives: an online device (the
// main window's connect against the simulator), a ".960" file, an older
// binary file, and the files the 233 and 230 new-file writers make, each
// opened from the main window as a person opens it, and which feature caches
// its metadata keeps. A view that does not answer a feature gives null for
// it, never a failing member.
#include "common/program_window_fixture.h"
#include "common/sim_session.h"

#include "common/config_file_builder.h"
#include "device/device_link_facts.h"
#include "device/device_logs.h"
#include "device/device_requests.h"
#include "device/device_session.h"
#include "device/flagship_points.h"
#include "device/fst_version_source.h"
#include "device/history_requests.h"
#include "device/kiv_file_requests.h"
#include "device/user_display_source.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/device_identity.h"
#include "dictionary/log_sizes.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"
#include "shell/recording_tree_windows.h"
#include "shell/tree_window.h"
#include "views/new_config_230.h"
#include "views/new_config_233.h"
#include "views/new_config_state.h"

#include <QFile>

namespace {

using namespace shelltest;

enum class Kind { Device, File960, OlderBinary, File233, File230 };

// What a view's metadata (its data store) keeps besides its core: true
// where as<T>() is not null.
struct StoreFeatures {
  bool reply, logSizes, programNames, displayTables, identity;  // a device's or a ".960" file's
  bool addresses, programTable, cachedDisplays, linkFacts;      // an online device's own
};

// What a kind of view gives: true where as<T>() is not null.
struct Features {
  const char* name;
  Kind kind;
  qint16 viewType;
  bool requests, session, logs, historyTags;       // the device's own
  bool displays, flagship, fst, segmentCounts;     // a device's or a file's
  StoreFeatures store;
};

constexpr StoreFeatures kDeviceStore{true, true, true, true, true, true, true, true, true};
constexpr StoreFeatures kFileStore{true, true, true, true, true, false, false, false, false};
constexpr StoreFeatures kOlderFileStore{false, false, false, false, false, false, false, false, false};

// clang-format off
const Features kViewKinds[] = {
    //  name           kind               view req    sess   logs   tags   disp   flag   fst    segs   store
    {"device",       Kind::Device,      1,   true,  true,  true,  true,  true,  true,  true,  false, kDeviceStore},
    {"960 file",     Kind::File960,     3,   false, false, false, false, true,  true,  true,  true,  kFileStore},
    {"older binary", Kind::OlderBinary, 2,   false, false, false, false, false, false, true,  false, kOlderFileStore},
    {"233 file",     Kind::File233,     3,   false, false, false, false, true,  true,  true,  true,  kFileStore},
    {"230 file",     Kind::File230,     3,   false, false, false, false, true,  true,  true,  true,  kFileStore},
};
// clang-format on

// A minimal older binary file of a type-2 device: header, points table,
// position table and spare block, the firmware record, the empty list block
// and the two display blocks.
QByteArray olderBinaryFile() {
  QByteArray out(31, 'H');
  QByteArray points(60, '\0');
  points[15] = 1;
  out.append(points);
  out.append(QByteArray(140, '\0'));
  QByteArray spare(256, '\0');
  spare[0] = 2;
  out.append(spare);
  QByteArray firmware(256, '\0');
  firmware[0] = 15;
  firmware.replace(34, 15, "W68101 Ver 1.10");
  out.append(firmware);
  out.append(QByteArray(12, '\0'));
  out.append(QByteArray(2 * 1680, 'D'));
  return out;
}

class ViewFeaturesTest : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    startDevice(6);
    // The directory entry the connect reaches the simulator by.
    {
      db::Connection c(path(QStringLiteral("kiv_user.mdb")));
      c.executeScript(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, "
                                     "IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17, "
                                     "'127.0.0.1', %1, 1, 1);")
                          .arg(sim->listenTcp()));
    }
    // The 233 family's template, which the program ships beside its databases.
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("Dflt233.960")),
                            QDir(folder).filePath(QStringLiteral("Dflt233.960"))));
    ASSERT_TRUE(startUp());
    setShellServices(std::make_shared<RecordingTreeServices>());
    messages->clear();
  }
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    endSession();
  }

  QString file(const QString& name) const { return QDir(folder).filePath(name); }

  // The view of that kind, opened from the main window.
  std::shared_ptr<clsView> open(Kind kind) {
    QString path;
    switch (kind) {
      case Kind::Device: {
        if (!window->ConnectToKiv(17, 0, 0)) return nullptr;
        return gViews().ActiveView();
      }
      case Kind::File960:
        path = cfgtest::flagshipFile(6).write(file(QStringLiteral("site.960")));
        break;
      case Kind::OlderBinary: {
        path = file(QStringLiteral("site.cfg"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return nullptr;
        f.write(olderBinaryFile());
        break;
      }
      case Kind::File233: {
        path = file(QStringLiteral("new233.960"));
        NewConfigState state;
        state.SetupDefaultPoints();
        NewConfig233Choice choice;
        if (!CreateConfigFile_233(path, choice, state)) return nullptr;
        break;
      }
      case Kind::File230: {
        path = file(QStringLiteral("new230.960"));
        NewConfigState state;
        state.SetupDefaultPoints();
        NewConfig230Choice choice;
        if (!CreateConfigFile_230(path, choice, state)) return nullptr;
        break;
      }
    }
    window->ShowSelectedFile(path, QString());
    return gViews().Count() == 1 ? gViews().ActiveView() : nullptr;
  }
};

TEST_F(ViewFeaturesTest, EachKindOfViewGivesItsFeatures) {
  for (const Features& f : kViewKinds) {
    SCOPED_TRACE(f.name);
    const std::shared_ptr<clsView> view = open(f.kind);
    ASSERT_TRUE(view) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(view->ViewType(), f.viewType);
    EXPECT_EQ(view->as<DeviceRequests>() != nullptr, f.requests);
    EXPECT_EQ(view->as<DeviceSession>() != nullptr, f.session);
    EXPECT_EQ(view->as<DeviceLogs>() != nullptr, f.logs);
    EXPECT_EQ(view->as<HistoryTagSource>() != nullptr, f.historyTags);
    EXPECT_EQ(view->as<UserDisplaySource>() != nullptr, f.displays);
    EXPECT_EQ(view->as<FlagshipPointMap>() != nullptr, f.flagship);
    EXPECT_EQ(view->as<FstVersionSource>() != nullptr, f.fst);
    EXPECT_EQ(view->as<HistorySegmentCounts>() != nullptr, f.segmentCounts);
    // The device's own files answer where its requests do: no file has any.
    EXPECT_EQ(view->as<KivFileRequests>() != nullptr, f.requests);
    // The Config object answers the same as the view.
    EXPECT_EQ(view->Config()->as<FstVersionSource>(), view->as<FstVersionSource>());
    // The metadata's feature caches, reached from the view and from the metadata alike.
    ASSERT_TRUE(view->ConfigData());
    EXPECT_EQ(view->as<ConfigReplyCache>() != nullptr, f.store.reply);
    EXPECT_EQ(view->as<LogSizes>() != nullptr, f.store.logSizes);
    EXPECT_EQ(view->as<UserProgramNames>() != nullptr, f.store.programNames);
    EXPECT_EQ(view->as<UserDisplayTables>() != nullptr, f.store.displayTables);
    EXPECT_EQ(view->as<DeviceIdentity>() != nullptr, f.store.identity);
    EXPECT_EQ(view->as<RequestAddresses>() != nullptr, f.store.addresses);
    EXPECT_EQ(view->as<UserProgramTable>() != nullptr, f.store.programTable);
    EXPECT_EQ(view->as<CachedDisplays>() != nullptr, f.store.cachedDisplays);
    EXPECT_EQ(view->as<DeviceLinkFacts>() != nullptr, f.store.linkFacts);
    EXPECT_EQ(view->ConfigData()->as<LogSizes>(), view->as<LogSizes>());
    shellServices().closeTreeWindow(view);
    gViews().Remove(view->Key());
  }
}

}  // namespace
