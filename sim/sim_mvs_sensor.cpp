// The simulated flagship multivariable sensor's configuration transfer,
// held inputs and factory-default reset.
#include "sim_mvs_sensor.h"

#include "sim_points.h"
#include "device/device_opcodes.h"

#include <QtEndian>
#include <cstring>
#include <map>
#include <vector>

namespace kivsim {

namespace {

// Parameter numbers and values of the poll mode are mixed here: kPollMode is parameter 2, while
// kInputFreeze is the value 2 of that parameter.
constexpr int kSensorPointType = 108;
constexpr int kTag = 0;
constexpr int kAddress = 1;
constexpr int kPollMode = 2;
constexpr int kSensorCode = 59;
constexpr int kCommand = 60;
constexpr int kConfiguration = 68;
constexpr int kPollConfiguration = 4;
constexpr int kSetTagAddress = 5;
constexpr int kInputFreeze = 2;
constexpr int kInputs[] = {19, 35, 50};

}  // namespace

struct MvsSensor::State {
  State(PointStore& s, std::shared_ptr<MvsFactoryDefaults> d) : store(s), defaults(std::move(d)) {}
  PointStore& store;
  std::shared_ptr<MvsFactoryDefaults> defaults;
  int configurationReads = 2;
  float inputStep = 0;
  // A command under way on a point: the modes still to come and the reads left before the next.
  struct Command {
    // Front first. An entry whose list has run empty is erased at once, so a stored command has a
    // next mode.
    std::vector<int> next;
    int readsLeft = 0;
  };
  std::map<int, Command> commands;

  void setByte(int point, int parameter, int value) {
    store.setValue(kSensorPointType, point, parameter, QByteArray(1, static_cast<char>(value)));
  }
  int byteOf(int point, int parameter) const {
    const QByteArray b = store.value(kSensorPointType, point, parameter);
    // A parameter without a value counts as 0, which is not the freeze mode. The cast keeps bytes
    // above 127 from turning negative.
    return b.isEmpty() ? 0 : static_cast<unsigned char>(b[0]);
  }

  void written(const WrittenValue& w) {
    if (w.pointType != kSensorPointType || w.value.isEmpty()) return;
    const int v = static_cast<unsigned char>(w.value[0]);
    if (w.parameter == kPollMode) {
      // With two reads per step, a write of 5 still reads 5 once, turns to 7 at the second read, 8
      // at the fourth and 1 at the sixth. Any mode other than 4 and 5 drops the command under way.
      if (v == kPollConfiguration) commands[w.point] = {{1}, configurationReads};
      else if (v == kSetTagAddress) commands[w.point] = {{7, 8, 1}, configurationReads};
      else commands.erase(w.point);
    }
    if (w.parameter == kCommand) defaults->commandWritten(w.point, v);
  }

  void read(const ReadParameter& r) {
    if (r.pointType != kSensorPointType) return;
    if (r.parameter == kPollMode) step(r.point);
    // The input is moved in the store, so the steps add up from read to read. Only mode 2 holds
    // it; during a configuration transfer it goes on moving.
    for (int input : kInputs)
      if (r.parameter == input && inputStep != 0 && byteOf(r.point, kPollMode) != kInputFreeze) move(r.point, input);
    if (r.parameter == kCommand) defaults->commandRead(r.point);
  }

  void step(int point) {
    auto it = commands.find(point);
    // A count of 0 or less is tested before the decrement, so a command started with such a count
    // stays where it is for good.
    if (it == commands.end() || it->second.readsLeft <= 0 || --it->second.readsLeft > 0) return;
    Command& c = it->second;
    setByte(point, kPollMode, c.next.front());
    c.next.erase(c.next.begin());
    // Erasing the entry ends the life of c, so the count is set again only when the entry stays.
    if (c.next.empty()) commands.erase(it);
    else c.readsLeft = configurationReads;
  }

  void move(int point, int parameter) {
    const QByteArray b = store.value(kSensorPointType, point, parameter);
    // Only a four-byte value can be a float; an unset or shorter one is left as it is.
    if (b.size() != 4) return;
    float v = 0;
    // The float is stored as little-endian bytes. Going through an integer and memcpy gives the
    // same result on a host of either byte order: 10.0 with a step of 0.5 is stored as 10.5, bytes
    // 00 00 28 41.
    const quint32 raw = qFromLittleEndian<quint32>(b.constData());
    std::memcpy(&v, &raw, 4);
    v += inputStep;
    quint32 out = 0;
    std::memcpy(&out, &v, 4);
    QByteArray bytes(4, '\0');
    qToLittleEndian(out, bytes.data());
    store.setValue(kSensorPointType, point, parameter, bytes);
  }
};

// The sensor's defaults: calibration values over its ranges, no effect,
// offset or bias; its tag and address too unless its code keeps them.
MvsSensor::MvsSensor(Device& device, PointStore& store)
    : MvsSensorDefaults(store, {.pointType = kSensorPointType,
                                .tag = kTag,
                                .address = kAddress,
                                .sensorCode = kSensorCode,
                                .command = kCommand,
                                .keepsTagAndAddress = kConfiguration,
                                .firstDp = 13,
                                .firstSp = 29,
                                .firstTemperature = 44,
                                .zeroed = {12, 64, 66}}),
      state_(std::make_shared<State>(store, defaults_)) {
  watchParameterLists(device, store, state_);
}

MvsSensor::~MvsSensor() = default;

void MvsSensor::setConfigurationReads(int reads) { state_->configurationReads = reads; }
void MvsSensor::setInputStep(float step) { state_->inputStep = step; }

Simulator::FaultChooser refuseParameterReadsAfter(int pointType, int parameter, int reads, int code) {
  // The count is held by pointer so that copies of the returned function draw on one count, and so
  // that the lambda, whose captures are constant, can still lower it.
  auto left = std::make_shared<int>(reads);
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    if (opcode != opcode::kReadList || data.isEmpty()) return std::nullopt;
    // Byte 0 is the number of rows, and each row has three bytes: point type, point and parameter.
    // Row 1 thus has its type in byte 4 and its parameter in byte 6. The loop also stops where the
    // data ends, and the point is not compared.
    const int rows = static_cast<std::uint8_t>(data[0]);
    bool asks = false;
    for (int r = 0; r < rows && 3 + 3 * r < data.size(); ++r)
      asks = asks || (static_cast<std::uint8_t>(data[1 + 3 * r]) == pointType &&
                      static_cast<std::uint8_t>(data[3 + 3 * r]) == parameter);
    if (!asks) return std::nullopt;
    // A request counts once, however many of its rows ask for the parameter. With reads at 2, the
    // first two requests are answered and the third and later ones refused.
    if (*left > 0) {
      --*left;
      return std::nullopt;
    }
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

}  // namespace kivsim
