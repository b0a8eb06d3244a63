// Fixture of the configuration save tests: fresh copies of the program's
// databases and a simulator session: a simulated device playing a persona on
// TCP loopback with points filled with values of every data type, user
// displays, a keypad display, FSTs and an event log; a device object
// identified on it and held by an online view that is the active view.
// Helpers open a saved file in a file view and read rows of it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <memory>

#include "common/file_view.h"
#include "composition/composition.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "db/statement.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/kiv_identify.h"
#include "device/kiv_log_support.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "sim_displays.h"
#include "sim_event_entries.h"
#include "sim_files.h"
#include "sim_fst.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace savetest {

using testsim::kDevice;
using testsim::kDeviceGroup;

inline bool isFlagship(int type) { return type == 6 || type == 11 || type == 15; }

// A value of a parameter as the device sends it, by data type: texts, numbers
// and TLPs that differ from point to point and parameter to parameter.
inline QByteArray valueBytes(const kivsim::ParameterDef& def, int pointType, int point, int parameter) {
  const int seed = pointType * 7 + point * 3 + parameter;
  if (def.dataType == QLatin1String("AC")) {
    return QStringLiteral("P%1-%2 %3")
        .arg(pointType)
        .arg(point)
        .arg(parameter)
        .toLatin1()
        .left(def.length)
        .leftJustified(def.length, ' ');
  }
  if (def.dataType == QLatin1String("TLP")) {
    QByteArray b;
    b.append(static_cast<char>(seed % 2 ? 0 : pointType));
    b.append(static_cast<char>(seed % 2 ? 0 : point));
    b.append(static_cast<char>(seed % 2 ? 0 : parameter % 5));
    return b.left(def.length).leftJustified(def.length, '\0');
  }
  if ((def.dataType == QLatin1String("FL") || def.dataType == QLatin1String("FLP")) && def.length == 4) {
    const float f = static_cast<float>(seed) / 4.0f;
    quint32 raw;
    std::memcpy(&raw, &f, 4);
    QByteArray b(4, '\0');
    qToLittleEndian(raw, b.data());
    return b;
  }
  if (def.dataType == QLatin1String("DOUBLE") && def.length == 8) {
    const double d = static_cast<double>(seed) / 8.0;
    quint64 raw;
    std::memcpy(&raw, &d, 8);
    QByteArray b(8, '\0');
    qToLittleEndian(raw, b.data());
    return b;
  }
  if (def.dataType == QLatin1String("TIME") || def.dataType == QLatin1String("DT6") ||
      def.dataType == QLatin1String("HOURMINUTE"))
    return QByteArray(def.length, '\0');
  QByteArray b(def.length, '\0');
  for (int i = 0; i < def.length; ++i) b[i] = static_cast<char>((seed + i) % 100);
  return b;
}

class SaveTest : public ::testing::Test,
    protected testctx::ScopedTestContext, public testui::ScriptedServices<>, public testsim::OnlineSession {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    databaseFiles = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    openProgramDatabases(dir.path());
    installScriptedServices();
    // A lost line is told as the program tells it.
    composition::installLinkNotices();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(3);
  }

  void TearDown() override {
    // The views close as their windows' closing closes them.
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endSession();
    closeProgramDatabases();
  }

  // The simulated device of `personaName` with two points of every point type
  // that its configuration reply counts (but the I/O and HART types), each
  // parameter holding a value; `counts` overrides or adds counts.
  // `dictionary` ("type@version"), when given, types the device's points by
  // the dictionary rows the program will select for it.
  void startDevice(const QString& personaName, const std::map<int, int>& counts = {},
                   const QString& dictionary = QString()) {
    std::optional<kivsim::Persona> persona = kivsim::namedPersona(personaName);
    ASSERT_TRUE(persona.has_value()) << personaName.toStdString();
    persona_ = *persona;
    dictionary_ = dictionary;
    unloadCommForm();
    startPersona(*persona, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    addProgramUser();
    kivsim::installDisplayHandlers(*device, keypad);
    kivsim::installEventEntryHandlers(*device, events);
    kivsim::installFstHandlers(*device, *store, fsts);
    // The device's own file system: empty unless a test puts files there.
    files = kivsim::DeviceFiles();
    kivsim::installFileHandlers(*device, files);

    const int type = persona->dictionaryType;
    for (int pt = 1; pt < 256; ++pt) {
      if (!store->hasPointType(pt)) continue;
      // I/O points need modules in the I/O position table: none here.
      const bool io =
          FormFuncs::IsIoPointType(static_cast<qint16>(pt), static_cast<qint16>(type)) || pt == 84 || pt == 85;
      device->setNumPoints(pt, io ? 0 : 2);
    }
    for (int i = 0; i < device->ioPositionCount(); ++i) device->setIoPosition(i, 0);
    for (const auto& [pt, n] : counts) device->setNumPoints(pt, n);

    unloadCommForm();
    // The link starts over on fresh settings.
    releaseLinkSettings();
    ASSERT_TRUE(openTcpLink());
  }

  // Values in every parameter of every point, a sound device clock and the
  // Weights and Measures switch off; then the device is identified. A device
  // whose persona is identified as another device type (`dictionary` given
  // to startDevice) then has its points typed by that type's rows.
  void fillAndIdentify() {
    fillValues();
    // The identification values the persona put there are set again.
    kivsim::applyPersona(*device, *store, *userData, persona_, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    identifyDevice();
    if (!dictionary_.isEmpty()) {
      store->loadDictionary(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")),
                           dictionary_.section(QLatin1Char('@'), 0, 0).toInt(),
                           dictionary_.section(QLatin1Char('@'), 1));
      fillValues();
    }
  }

  void fillValues() {
    for (int pt = 1; pt < 256; ++pt) {
      if (!store->hasPointType(pt)) continue;
      const int n = std::max(device->numPoints(pt), 2);
      for (int point = 0; point < n; ++point)
        for (int p = 0; p < store->parameterCount(pt); ++p)
          if (const kivsim::ParameterDef* def = store->parameter(pt, p))
            store->setValue(pt, point, p, valueBytes(*def, pt, point, p));
    }
    const bool flagship = device->isFlagship();
    const int clock = flagship ? 136 : 12;
    const int clockValues[] = {30, 15, 10, 17, 12, 26};
    for (int p = 0; p < 6; ++p) setNumber(clock, 0, p, clockValues[p]);
    if (flagship) setNumber(91, 0, 51, 0);
    // FST code sizes are the FSTs' own (0 where the device holds none).
    const int fstPointType = flagship ? 96 : 16;
    for (int point = 0; point < std::max(device->numPoints(fstPointType), 2); ++point)
      setNumber(fstPointType, point, 25, 0);
    fsts.attach(*store, fstPointType);
  }

  void identifyDevice() {
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
    sim->clearRequests();
  }

  // A little-endian number in a parameter of its own size.
  void setNumber(int pointType, int point, int parameter, qint64 value) {
    const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
    if (!def) return;
    QByteArray b(def->length, '\0');
    for (int i = 0; i < def->length && i < 8; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    store->setValue(pointType, point, parameter, b);
  }

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // The saved file opened as the main window opens it (the device's view
  // stays the active view); nothing when it does not open.
  using Opened = cfgtest::OpenedFile;
  Opened openFile(const QString& file) {
    cfgtest::OpenedFile o = cfgtest::openFileView(file, true, false);
    if (o.result != 0) return {};
    return o;
  }

  // Rows of a query on a file, each as texts.
  static QList<QStringList> rows(const QString& file, const QString& sql) { return testdb::rows(file, sql); }
  static qint64 count(const QString& file, const QString& table) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
  }

  // Files in the test folder other than the program's databases.
  QStringList strayFiles() const {
    QStringList out;
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
      if (!databaseFiles.contains(f)) out << f;
    return out;
  }

  QTemporaryDir dir;
  QStringList databaseFiles;
  kivsim::Persona persona_;
  QString dictionary_;
  kivsim::KeypadDisplay keypad;
  kivsim::EventEntries events;
  kivsim::FstStore fsts;
  kivsim::DeviceFiles files;
};

}  // namespace savetest

// Texts in failure reports as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
