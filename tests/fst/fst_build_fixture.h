// The FST compiler and decoder tests' fixture: a simulated device of a
// persona on TCP loopback, identified by the program, with a memory image
// whose point-type starts cover the meters (7), the PID loops (6) and the
// flow calculations (10) of the older controllers; and the FST editor set
// up for its view (hidden, as the configuration save makes it), whose page 1
// the tests write step by step and compile or decode.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <ostream>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "dictionary/options.h"
#include "fst/frm_fst_editor.h"
#include "fst/fst_compiler.h"
#include "fst/fst_decoder.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "sim_fst.h"
#include "sim_memory.h"
#include "sim_personas.h"
#include "views/views.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace fsttest {

// Where the simulated older controller keeps its points.
constexpr quint32 kPointerBlock = 0x00200000;
constexpr quint32 kTable = 0x00300000;
constexpr quint32 kPidStart = 0x6000;    // point type 6, 300 bytes a loop
constexpr quint32 kMeterStart = 0x7000;  // point type 7, 400 bytes a meter
constexpr quint32 kFlowStart = 0x8000;   // point type 10, 300 bytes a calculation

// The memory image of the older controllers' tests.
inline void layOutOlderMemory(kivsim::MemoryImage& memory) {
  memory.setTableStart(kPointerBlock, kTable,
                       {{6, 2, 300, kPidStart}, {7, 2, 400, kMeterStart}, {10, 2, 300, kFlowStart}});
}

struct Step {
  const char* label;
  const char* command;
  const char* arg1;
  const char* arg2;
};

QByteArray hexBytes(const char* hex);
QString hexOf(const QByteArray& bytes);

class FstBuild : public ::testing::Test,
                 protected testctx::ScopedTestContext,
                 public testui::ScriptedServices<>,
                 public testsim::OnlineSession {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The persona's device with `counts` points of the point types given (and
  // I/O positions), identified, with the hidden editor on its view.
  void connect(const char* persona, const std::map<int, int>& counts = {},
               const std::map<int, int>& ioPositions = {});
  void disconnect();
  // The hidden editor on another view (a configuration file), and its close
  // without the save question.
  void openEditor(const std::shared_ptr<clsView>& on);
  void closeEditor();

  fst::FstEditorModel& model() { return editor->model(); }
  fst::FstTarget target() { return fst::FstTarget{*editorView, editor->KivMem(), editor->ExtraParameters()}; }
  // Writes steps into rows 1, 2, ... of page 1 as typed.
  void write(std::initializer_list<Step> steps);
  void write(const std::vector<Step>& steps);
  bool compile();
  bool decode(const QByteArray& code);
  bool decode(const char* hex) { return decode(hexBytes(hex)); }
  QString cell(int row, int col) const { return editor->model().cell(0, row, col); }

  QTemporaryDir dir;
  kivsim::MemoryImage memory;
  // The device's FSTs: the persona's, with their run status.
  kivsim::FstStore fsts;
  frmFstEditor* editor = nullptr;
  std::shared_ptr<clsView> editorView;
  fst::FstListingText listing;
  QByteArray code;
};

}  // namespace fsttest
