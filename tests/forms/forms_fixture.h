// Shared fixture of the point form tests: fresh copies of the built
// databases, a simulator session (a simulated device of a chosen type,
// protocol version and series on TCP loopback whose point store is typed by
// the dictionary, an online view in gViews over the device object, the
// active view), the point list's tags read through the view's own Config,
// scripted messages that can run a step of the test while a message is up,
// and the forms each test opened.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "common/form_service_fakes.h"
#include "common/page_sheet.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "sim_files.h"
#include "point_tags_from_view.h"

#include "app/clock.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "formkit/common_handlers.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "formkit/form_services.h"
#include "dictionary/parameter_values.h"
#include "forms/points/frm_analog_input.h"
#include "forms/points/frm_analog_output.h"
#include "formkit/point_form.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/hex_conversion.h"
#include "shell/program_globals.h"
#include "ui/clipboard.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "views/views.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace formstest {

using testsim::kDevice;
using testsim::kDeviceGroup;

// Scripted messages; a step queued with whenAsked runs when the next message comes up.
class HookedInteraction : public ui::ScriptedInteraction {
 public:
  ui::Answer messageBox(const ui::Message& message) override {
    if (step) {
      auto run = std::move(step);
      step = nullptr;
      run();
    }
    return ScriptedInteraction::messageBox(message);
  }
  std::function<void()> step;
};

inline QByteArray floatBytes(float value) {
  QByteArray b(4, '\0');
  HexConversion::put_F4(HexConversion::byteSpan(b), 0, value);
  return b;
}
// The float of 4 little-endian bytes (NaN for another size).
inline float floatOf(const QByteArray& b) {
  if (b.size() != 4) return std::numeric_limits<float>::quiet_NaN();
  float v = 0;
  std::memcpy(&v, b.constData(), 4);
  return v;
}
inline QByteArray intBytes(qint64 value, int length) {
  QByteArray b;
  for (int i = 0; i < length; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  return b;
}
// Device text as the program writes it: blank-padded.
inline QByteArray textBytes(const char* t, int length = 10) {
  return QByteArray(t).leftJustified(length, ' ', true);
}

// The device a test talks to.
struct DeviceSetup {
  qint16 kivType = 6;
  QString version = QStringLiteral("3.30");
  std::uint8_t series = 0;
};

class FormsTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<HookedInteraction>, protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    ui::clipboardClear();
    readPointTagsFromTheView();
  }

  void TearDown() override {
    closeForms();
    disconnect();
    // The views close as their windows' closing closes them; then the program ends.
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    closeProgramDatabases();
  }

  // A device of the setup's type and series running the setup's version as
  // its firmware, on TCP loopback, identified under an online view that is
  // the active view: the program chooses the dictionary version from the
  // firmware, as on a connect.
  void connect(const DeviceSetup& setup, const std::vector<std::pair<int, int>>& pointCounts) {
    disconnect();
    startFirmware(static_cast<std::uint8_t>(setup.kivType), setup.version, setup.series,
                  QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    installFiles();
    attach(pointCounts);
  }

  // The device's file system, empty at first (opcode 203).
  void installFiles() {
    files = std::make_unique<kivsim::DeviceFiles>();
    kivsim::installFileHandlers(*device, *files);
  }

  // A device made as one of the simulator's personas, identified under the
  // online view as connect() does.
  void connectPersona(const kivsim::Persona& persona, const std::vector<std::pair<int, int>>& pointCounts) {
    disconnect();
    startPersona(persona, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    installFiles();
    attach(pointCounts);
  }
  // The persona running `firmware`: one persona serves both sides of a gate.
  void connectPersona(const QString& name, const QString& firmware,
                      const std::vector<std::pair<int, int>>& pointCounts = {}) {
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(name);
    ASSERT_TRUE(persona.has_value()) << name.toStdString();
    connectPersona(firmware.isEmpty() ? *persona : kivsim::withFirmware(*persona, firmware), pointCounts);
  }

  // The view over the persona running `firmware`, identified: a gate sees the
  // dictionary version the program chose for the firmware.
  const clsView& identifiedAt(const char* persona, const char* firmware) {
    connectPersona(QString::fromLatin1(persona), QString::fromLatin1(firmware));
    return *view;
  }

  // The online view over the device made, connected over TCP loopback and identified.
  void attach(const std::vector<std::pair<int, int>>& pointCounts) {
    ASSERT_TRUE(attachIdentifiedView(pointCounts)) << messages->texts().join(QLatin1Char('|')).toStdString();
    sim->clearRequests();
    messages->clear();
  }

  void disconnect() {
    closeForms();
    detachOnlineView();
  }

  // Opens a form of kind F modeless on a point of the view; null when the load failed.
  template <class F>
  F* open(qint16 point = 1, bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    F* f = new F();
    f->mParentView = on ? on : view;
    f->mReadOnly = readOnly;
    forms.emplace_back(f);
    f->ShowTheForm(point, 0);
    ui::FormRef<F> ref(f);
    if (!ref || !f->isVisible()) return nullptr;
    sim->clearRequests();
    messages->clear();
    return f;
  }

  void closeForms() {
    for (auto& f : forms) {
      if (!f) continue;
      // A form still refusing its close at the end of a test goes all the same.
      if (!f->Unload()) delete f.get();
    }
    forms.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A value in the device (points from 1).
  void setValue(qint16 pointType, qint16 point, qint16 parameter, const QByteArray& bytes) {
    ASSERT_TRUE(store->setValue(pointType, point - 1, parameter, bytes)) << pointType << "." << parameter;
  }
  QByteArray value(qint16 pointType, qint16 point, qint16 parameter) const {
    return store->value(pointType, point - 1, parameter);
  }

  // A row the device was asked to write with opcode 181: point type, point
  // (from 1), parameter and the value's bytes.
  struct WrittenRow {
    int pointType, point, parameter;
    QByteArray bytes;
  };
  // Every row written, in the order the requests and their rows came.
  QList<WrittenRow> writtenParameterRows() const {
    QList<WrittenRow> rows;
    for (const QByteArray& frame : requestsOf(181)) {
      // The data after the addresses, the opcode and the data length.
      if (frame.size() < 7) continue;
      const QByteArray r = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
      qsizetype at = 1;
      for (int i = 0; i < static_cast<std::uint8_t>(r[0]) && at + 3 <= r.size(); ++i) {
        const int pointType = static_cast<std::uint8_t>(r[at]);
        const int parameter = static_cast<std::uint8_t>(r[at + 2]);
        const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
        const int length = def ? def->length : 1;
        rows.push_back({pointType, static_cast<std::uint8_t>(r[at + 1]) + 1, parameter, r.mid(at + 3, length)});
        at += 3 + length;
      }
    }
    return rows;
  }

  bool wroteSomething() const {
    const QList<int> ops = requestOpcodes();
    return ops.contains(181) || ops.contains(166);
  }

  // Lets program time pass on the fast-forward clock, yielding as the program does.
  static void runFor(qint64 ms) {
    const qint64 end = app::msecs() + ms;
    while (app::msecs() < end) app::doEvents();
  }

  QTemporaryDir dir;
  std::vector<ui::FormRef<BoundForm>> forms;
  std::unique_ptr<kivsim::DeviceFiles> files;
};

// The pictures side by side in one PNG (tests/common).
using testui::savePagesSideBySide;

}  // namespace formstest
