// The liquid variant's CFX file generation.
#include "sim_cfx.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_files.h"
#include "sim_points.h"

#include <QByteArray>
#include <map>

namespace kivsim {

namespace {

constexpr int kLiquidMeter = 204;
constexpr int kCommand = 246;
constexpr int kStatus = 247;
constexpr int kRangeStart = 248;
constexpr int kRangeEnd = 249;
constexpr int kLastPhase = 13;
constexpr int kAborted = 247;
constexpr int kNeverEndingPhase = 7;

}  // namespace

QByteArray cfxContents(int meter, unsigned start, unsigned end) {
  QByteArray out = "CFX liquid meter " + QByteArray::number(meter) + " from " + QByteArray::number(start) + " to " +
                   QByteArray::number(end) + "\r\n";
  // A body of several reply blocks, so that a copy takes more than one read.
  for (int i = 0; out.size() < 700; ++i) out.append(static_cast<char>((i * 31 + meter) & 0xFF));
  return out;
}

struct CfxGeneration::State {
  PointStore& store;
  DeviceFiles& files;
  int readsPerPhase = 1;
  int endStatus = 0;
  bool neverEnds = false;
  int started = 0;
  struct Run {
    int phase = 0;  // 1 to 13 while running
    int reads = 0;  // status reads of this phase
    bool aborting = false;
  };
  std::map<int, Run> runs;  // by device point

  State(PointStore& s, DeviceFiles& f) : store(s), files(f) {}

  void set(int point, int parameter, int value) {
    const ParameterDef* def = store.parameter(kLiquidMeter, parameter);
    if (!def) return;
    QByteArray b;
    for (int i = 0; i < def->length; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    store.setValue(kLiquidMeter, point, parameter, b);
  }

  void written(const WrittenValue& w) {
    if (w.pointType != kLiquidMeter || w.parameter != kCommand) return;
    const quint32 command = numberOf(w.value);
    if (command == 1) {
      ++started;
      runs[w.point] = Run{1, 0, false};
      set(w.point, kStatus, 1);
    } else if (command == 2) {
      auto it = runs.find(w.point);
      if (it != runs.end()) it->second.aborting = true;
    }
  }

  // Moves the generation of a point on as its status is read.
  void read(int point) {
    auto it = runs.find(point);
    if (it == runs.end()) return;
    Run& run = it->second;
    if (neverEnds) {
      set(point, kStatus, kNeverEndingPhase);
      return;
    }
    if (run.aborting) {
      set(point, kStatus, kAborted);
      set(point, kCommand, 0);
      runs.erase(it);
      return;
    }
    if (++run.reads < readsPerPhase) return;
    run.reads = 0;
    if (run.phase < kLastPhase) {
      set(point, kStatus, ++run.phase);
      return;
    }
    set(point, kStatus, endStatus);
    set(point, kCommand, 0);
    if (endStatus == 0) {
      const unsigned start = numberOf(store.value(kLiquidMeter, point, kRangeStart));
      const unsigned end = numberOf(store.value(kLiquidMeter, point, kRangeEnd));
      files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("Meter-0%1.cfx").arg(point + 1),
                    cfxContents(point + 1, start, end));
    }
    runs.erase(it);
  }
};

CfxGeneration::CfxGeneration(Device& device, PointStore& store, DeviceFiles& files)
    : state_(std::make_shared<State>(store, files)) {
  std::shared_ptr<State> state = state_;
  watchParameterLists(
      device, store, [state](const WrittenValue& w) { state->written(w); },
      [state](const ReadParameter& r) {
        if (r.pointType == kLiquidMeter && r.parameter == kStatus) state->read(r.point);
      });
}

CfxGeneration::~CfxGeneration() = default;

void CfxGeneration::setReadsPerPhase(int reads) { state_->readsPerPhase = reads < 1 ? 1 : reads; }
void CfxGeneration::setEndStatus(int status) { state_->endStatus = status; }
void CfxGeneration::setNeverEnds(bool on) { state_->neverEnds = on; }
int CfxGeneration::started() const { return state_->started; }

}  // namespace kivsim
