// The liquid CFX collection against a simulated Kiv960L over TCP loopback:
// when the collection window offers it, the liquid meter list, the
// generation by the device's status, its dots and its cancel, a device that
// never finishes, and the copy of each file from the device's flash with a
// fault at each step.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/clock.h"
#include "common/layout_check.h"
#include "app/settings.h"
#include "collect/cfx_collection.h"
#include "collect/collect_windows.h"
#include "collect/frm_collect_kiv_data.h"
#include "common/page_sheet.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "composition/composition.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/cls_comm.h"
#include "link/link_services.h"
#include "shell/feature_context.h"
#include "shell/screen_forms.h"
#include "sim_cfx.h"
#include "sim_files.h"
#include "sim_refusals.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "common/press.h"

namespace {

const QString kFolder = QStringLiteral("/flash/data/");

QByteArray contentsOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CfxFixture : public ::testing::Test,
                   protected testctx::ScopedTestContext,
                   public testui::ScriptedServices<>,
                   public testsim::OnlineSession {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    composition::installTreeServices();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(3);
    // The main window's save dialog, as the program's registry asks it.
    registry.setSaveAsChooser([this](const QString& kind, qint16& type, const QString& proposed) {
      type = 0;
      dialogKinds << kind + QLatin1Char(':') + proposed;
      return messages->saveFileName(QString(), dir.path(), QStringLiteral("CFX File (*.cfx)"), proposed,
                                    QStringLiteral("cfx"));
    });
    registerCollectWindows(registry);
    setProgramRegistry(&registry);
    std::optional<kivsim::Persona> persona = kivsim::namedPersona(personaName());
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    addProgramUser();
    kivsim::installFileHandlers(*device, files);
    cfx = std::make_unique<kivsim::CfxGeneration>(*device, *store, files);
    releaseLinkSettings();
    ASSERT_TRUE(openTcpLink());
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
  }

  void TearDown() override {
    if (frmCollectKivData* f = screen.openForm()) f->Unload();
    setProgramRegistry(nullptr);
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endSession();
    cfx.reset();
    closeProgramDatabases();
  }

  virtual QString personaName() const { return QStringLiteral("960l-liquid"); }

  frmCollectKivData& open(bool readOnly = false) {
    screen.setParentView(view);
    screen.setReadOnly(readOnly);
    screen.ShowTheForm(0, 0);
    frmCollectKivData* f = screen.openForm();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // The device's state of liquid meter n (from 1) before a run.
  void deviceState(int meter, int command, int status) {
    store->setValue(collect::kLiquidMeterPointType, meter - 1, collect::kCfxCommand, QByteArray(1, char(command)));
    store->setValue(collect::kLiquidMeterPointType, meter - 1, collect::kCfxStatus, QByteArray(1, char(status)));
  }
  quint32 number(int meter, int parameter) const {
    const QByteArray b = store->value(collect::kLiquidMeterPointType, meter - 1, parameter);
    quint32 v = 0;
    for (int i = 0; i < b.size(); ++i) v |= quint32(quint8(b[i])) << (8 * i);
    return v;
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QString joined() const { return messages->texts().join(QLatin1Char('|')); }

  QTemporaryDir dir;
  ScreenFormRegistry registry;
  CollectKivDataScreen screen;
  kivsim::DeviceFiles files;
  std::unique_ptr<kivsim::CfxGeneration> cfx;
  QStringList dialogKinds;
};

TEST_F(CfxFixture, TheLiquidKindOpensChosenWithTheLiquidMeters) {
  frmCollectKivData& f = open();
  EXPECT_TRUE(f.OptionButton(frmCollectKivData::kLiquidKind).Visible());
  EXPECT_TRUE(f.OptionButton(frmCollectKivData::kLiquidKind).Value());
  EXPECT_EQ(f.mCollectKind, 2);
  ASSERT_EQ(f.tree().Nodes.Count(), 3);
  // The tags come from the view's configuration tree, which this view has not opened.
  EXPECT_TRUE(f.tree().Nodes(QStringLiteral("mtr0")).Text().startsWith(QStringLiteral(" Liquid Meter 1 - ")));
  EXPECT_TRUE(f.tree().Nodes(QStringLiteral("mtr2")).Text().startsWith(QStringLiteral(" Liquid Meter 3 - ")));
  EXPECT_TRUE(f.fileBox().Text().isEmpty());
  EXPECT_FALSE(f.cmdButton(frmCollectKivData::kBrowse).Enabled());
  EXPECT_FALSE(f.cmdButton(frmCollectKivData::kCollect).Enabled()) << "no meter is checked";
  testui::press(f, frmCollectKivData::kSelectAll);
  EXPECT_TRUE(f.cmdButton(frmCollectKivData::kCollect).Enabled()) << "the liquid kind needs no file";
  // The gas kind is one click away and builds its own tree again.
  f.OptionButton(frmCollectKivData::kGasKind).setValue(true);
  f.OptionButton_Click(frmCollectKivData::kGasKind);
  EXPECT_EQ(f.mCollectKind, 1);
  EXPECT_TRUE(f.cmdButton(frmCollectKivData::kBrowse).Enabled());
  EXPECT_FALSE(f.tree().Nodes.find(QStringLiteral("mtr0")).isValid() &&
               f.tree().Nodes(QStringLiteral("mtr0")).Text().startsWith(QStringLiteral(" Liquid")));
  f.adjustSize();
  f.OptionButton(frmCollectKivData::kLiquidKind).setValue(true);
  f.OptionButton_Click(frmCollectKivData::kLiquidKind);
  testui::press(f, frmCollectKivData::kSelectAll);
  f.adjustSize();
  testui::savePagesSideBySide({testui::checkedGrab(f)}, QStringLiteral("frmCollectKivData_liquid.png"));
}

// The generation by the device's command and status before the start.
struct Before {
  const char* name;
  int command;
  int status;
  bool starts;
  const char* message;  // the critical box when it does not start
};

class GenerationBefore : public CfxFixture, public ::testing::WithParamInterface<Before> {};

TEST_P(GenerationBefore, StartsOnlyWhenNothingIsUnfinished) {
  const Before& c = GetParam();
  frmCollectKivData& f = open();
  deviceState(1, c.command, c.status);
  qint16 meter = 1;
  EXPECT_EQ(f.GenerateCfxFile(meter), c.starts) << joined().toStdString();
  EXPECT_EQ(cfx->started(), c.starts ? 1 : 0);
  if (c.starts) {
    EXPECT_TRUE(messages->messages.empty()) << joined().toStdString();
    // Thirteen polls: each adds the next of the four dot groups.
    const QString base = QStringLiteral("Liquid CFX collection for meter 1 in progress...");
    const QString cycle = QStringLiteral(" . .. ...");
    EXPECT_EQ(f.statusText(), base + cycle + cycle + cycle + QStringLiteral(" ."));
    EXPECT_TRUE(files.hasFile(kFolder, QStringLiteral("Meter-01.cfx")));
  } else {
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Critical);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DeviceStates, GenerationBefore,
    ::testing::Values(Before{"Idle", 0, 0, true, ""}, Before{"AbortedEarlier", 0, 247, true, ""},
                      Before{"StillCollectingEvents", 1, 5, false, "Collecting Meter Events"},
                      Before{"ErrorLeftWithCommand", 1, 205, false, "Meter Events Error"}),
    [](const ::testing::TestParamInfo<Before>& info) { return std::string(info.param.name); });

TEST_F(CfxFixture, AllArchivedDataAsksFrom2000ToNow) {
  frmCollectKivData& f = open();
  qint16 meter = 2;
  const qint64 before = QDateTime::currentSecsSinceEpoch() + QDateTime::currentDateTime().offsetFromUtc() - 1;
  ASSERT_TRUE(f.GenerateCfxFile(meter));
  EXPECT_EQ(number(2, collect::kCfxRangeStart), 946684800u) << "01/01/2000 00:00:00";
  const qint64 end = number(2, collect::kCfxRangeEnd);
  EXPECT_GE(end, before);
  EXPECT_LE(end, before + 60);
  EXPECT_TRUE(files.hasFile(kFolder, QStringLiteral("Meter-02.cfx")));
}

TEST_F(CfxFixture, AnErrorStatusEndsTheGenerationAsFailed) {
  cfx->setEndStatus(207);
  frmCollectKivData& f = open();
  f.tree().Nodes(QStringLiteral("mtr0")).setChecked(true);
  f.TreeView_NodeCheck(QStringLiteral("mtr0"), true);
  testui::press(f, frmCollectKivData::kCollect);
  EXPECT_EQ(f.statusText(), QStringLiteral("Generate CFX file for Liquid Meter #1 FAILED."));
  EXPECT_EQ(joined(), QStringLiteral("Generate CFX file for Liquid Meter #1 FAILED."));
  EXPECT_TRUE(dialogKinds.isEmpty()) << "nothing to save";
}

TEST_F(CfxFixture, ADeviceThatNeverFinishesIsGivenUpAfterTheTimeLimit) {
  cfx->setNeverEnds(true);
  app::options().setAutoUpdateInterval(60000);
  frmCollectKivData& f = open();
  const qint64 start = app::msecs();
  qint16 meter = 1;
  EXPECT_FALSE(f.GenerateCfxFile(meter));
  EXPECT_GE(app::msecs() - start, collect::kCfxGenerationLimitMs);
  EXPECT_EQ(joined(), QStringLiteral("frmCollectKivData.GenerateCfxFile: Lost communications checking for CFX Status parameter"));
  // An abort the device never answers ends the same way.
  messages->clear();
  collect::CfxHost host;
  host.cancelRequested = [] { return true; };
  collect::CfxCollection run(view, host);
  EXPECT_FALSE(run.CancelCfxGeneration(meter));
  EXPECT_EQ(joined(), QStringLiteral("frmCollectKivData.GenerateCfxFile: Lost communications checking for CFX Status parameter"));
}

TEST_F(CfxFixture, ThreeMetersWithTheSecondCancelled) {
  cfx->setReadsPerPhase(3);
  frmCollectKivData& f = open();
  testui::press(f, frmCollectKivData::kSelectAll);
  messages->queueFileName(path(QStringLiteral("one.cfx")));
  messages->queueFileName(path(QStringLiteral("three.cfx")));
  // Cancel is pressed while meter 2's status is being polled.
  frmCollectKivData* form = &f;
  QStringList labels;
  int polls = 0;
  sim->setFaultChooser(kivsim::watching([form, &polls, &labels](std::uint8_t opcode, const QByteArray& data) {
    if (opcode == 180 && data.size() >= 4 && quint8(data[1]) == 204 && quint8(data[2]) == 1 && quint8(data[3]) == 247 &&
        ++polls == 4)
      testui::press(*form, frmCollectKivData::kClose);
    if (opcode == 181) labels << form->statusText();
  }));
  testui::press(f, frmCollectKivData::kCollect);
  EXPECT_EQ(contentsOf(path(QStringLiteral("one.cfx"))), kivsim::cfxContents(1, number(1, 248), number(1, 249)));
  EXPECT_EQ(contentsOf(path(QStringLiteral("three.cfx"))), kivsim::cfxContents(3, number(3, 248), number(3, 249)));
  EXPECT_TRUE(files.hasFile(kFolder, QStringLiteral("Meter-02.cfx")) == false);
  EXPECT_FALSE(files.hasFile(kFolder, QStringLiteral("Meter-01.cfx"))) << "deleted once copied";
  EXPECT_EQ(dialogKinds, (QStringList{QStringLiteral("CFXFILE:Meter-01.cfx"), QStringLiteral("CFXFILE:Meter-03.cfx")}));
  EXPECT_EQ(joined(), QStringLiteral("Generate CFX file for Liquid Meter #2 CANCELLED."));
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Information);
  EXPECT_TRUE(labels.contains(QStringLiteral("Attempting to Cancel ..."))) << labels.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect CFX file SUCCESS."));
  EXPECT_EQ(f.cmdButton(frmCollectKivData::kClose).Caption(), QStringLiteral("Close"));
  EXPECT_FALSE(f.mBusy());
}

TEST_F(CfxFixture, CancellingTheSaveDialogLeavesTheFileOnTheDevice) {
  frmCollectKivData& f = open();
  f.tree().Nodes(QStringLiteral("mtr2")).setChecked(true);
  f.TreeView_NodeCheck(QStringLiteral("mtr2"), true);
  testui::press(f, frmCollectKivData::kCollect);
  EXPECT_EQ(joined(), QStringLiteral("Save CFX file for Liquid Meter #3 CANCELLED."));
  EXPECT_TRUE(files.hasFile(kFolder, QStringLiteral("Meter-03.cfx")));
}

TEST_F(CfxFixture, AReadOnlyWindowAsksTheDeviceForNothing) {
  frmCollectKivData& f = open(true);
  qint16 meter = 1;
  sim->clearRequests();
  EXPECT_FALSE(f.GenerateCfxFile(meter));
  // The whole run says it once.
  testui::press(f, frmCollectKivData::kSelectAll);
  messages->clear();
  testui::press(f, frmCollectKivData::kCollect);
  EXPECT_EQ(joined(), QStringLiteral("This window is read-only: the device cannot be asked to generate a CFX file."));
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_EQ(cfx->started(), 0);
}

TEST_F(CfxFixture, TheCopyDeletesTheDeviceFileByItsFolderAndWholeNameAfterTheClose) {
  frmCollectKivData& f = open();
  qint16 meter = 2;
  ASSERT_TRUE(f.GenerateCfxFile(meter));
  sim->clearRequests();
  collect::CfxCollection run(view, {});
  ASSERT_TRUE(run.copyCfxFile(2, path(QStringLiteral("two.cfx")))) << joined().toStdString();
  EXPECT_FALSE(files.hasFile(kFolder, QStringLiteral("Meter-02.cfx")));
  // Open, the blocks, close, then the delete: the file's folder and whole name, zero-filled.
  QList<int> functions;
  for (const QByteArray& r : requestsOf(203)) functions << quint8(r[6]);
  ASSERT_GE(functions.size(), 4);
  EXPECT_EQ(functions.first(), 1);
  EXPECT_EQ(functions.mid(functions.size() - 2), (QList<int>{4, 5}));
  const QByteArray del = requestsOf(203).last();
  ASSERT_EQ(del.size(), 132 + 2);
  EXPECT_EQ(quint8(del[5]), 126);
  EXPECT_EQ(del.mid(7, 100), QByteArray("/flash/data") + QByteArray(89, '\0'));
  EXPECT_EQ(del.mid(107, 25), QByteArray("Meter-02.cfx") + QByteArray(13, '\0'));
  EXPECT_TRUE(messages->messages.empty()) << joined().toStdString();
}

// A fault at each step of the copy: what the PC and the device keep.
struct CopyFault {
  const char* name;
  std::function<void(kivsim::DeviceFiles&)> fault;
  const char* message;
  bool pcFileWhole;     // else the PC file is as it was before
  bool deviceKeepsFile;
};

class CopyFaults : public CfxFixture, public ::testing::WithParamInterface<CopyFault> {};

TEST_P(CopyFaults, LeaveNoPartialFile) {
  const CopyFault& c = GetParam();
  const QString target = path(QStringLiteral("meter.cfx"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier collection");
  }
  frmCollectKivData& f = open();
  qint16 meter = 1;
  ASSERT_TRUE(f.GenerateCfxFile(meter));
  const QByteArray generated = files.contents(kFolder, QStringLiteral("Meter-01.cfx"));
  c.fault(files);
  collect::CfxCollection run(view, {});
  EXPECT_EQ(run.copyCfxFile(1, target), c.message[0] == '\0');
  EXPECT_EQ(joined().left(QString::fromLatin1(c.message).size()), QString::fromLatin1(c.message));
  EXPECT_EQ(contentsOf(target), c.pcFileWhole ? generated : QByteArray("an earlier collection"));
  EXPECT_EQ(files.hasFile(kFolder, QStringLiteral("Meter-01.cfx")), c.deviceKeepsFile);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.cfx*")}, QDir::Files), QStringList{QStringLiteral("meter.cfx")})
      << "no temporary is left";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CopyFaults,
    ::testing::Values(
        CopyFault{"None", [](kivsim::DeviceFiles&) {}, "", true, false},
        CopyFault{"Open", [](kivsim::DeviceFiles& f) { f.failOpenOf(QStringLiteral("Meter-01.cfx")); },
                  "Open Device File FAILED.", false, true},
        CopyFault{"SecondBlock", [](kivsim::DeviceFiles& f) { f.failReadAt(1); }, "Read Device File FAILED.", false,
                  true},
        CopyFault{"Close", [](kivsim::DeviceFiles& f) { f.failClose(true); }, "Close Device File FAILED.", true, true},
        CopyFault{"Delete", [](kivsim::DeviceFiles& f) { f.failDeleteOf(QStringLiteral("Meter-01.cfx")); },
                  "Delete Device File FAILED.\r\n\r\nYou can attempt to delete the file from Flash by clicking:\r\n"
                  "Utilities > Read File From Device",
                  true, true}),
    [](const ::testing::TestParamInfo<CopyFault>& info) { return std::string(info.param.name); });

// Where the liquid kind is not offered.
struct NotOffered {
  const char* persona;
};

class LiquidNotOffered : public CfxFixture, public ::testing::WithParamInterface<NotOffered> {
  QString personaName() const override { return QString::fromLatin1(GetParam().persona); }
};

TEST_P(LiquidNotOffered, TheGasKindStaysAlone) {
  frmCollectKivData& f = open();
  EXPECT_FALSE(f.OptionButton(frmCollectKivData::kLiquidKind).Visible());
  EXPECT_EQ(f.mCollectKind, 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, LiquidNotOffered,
                         ::testing::Values(NotOffered{"960l-liquid-stopped"}, NotOffered{"960l-liquid-1.20"},
                                           NotOffered{"960l"}),
                         [](const ::testing::TestParamInfo<NotOffered>& info) {
                           std::string n = info.param.persona;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
