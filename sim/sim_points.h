// kivsim::PointStore: the simulated device's points and parameters. The
// parameters of each point type are typed by the dictionary rows of the
// device's type and version, read from the program's own kiv.mdb, so program
// and simulator never disagree on a parameter's size; user programs add
// point types of their own. Values are kept as the bytes the device sends.
//
// installPointHandlers() makes a kivsim::Device answer the parameter-list
// requests (opcodes 180 read, 181 write) and the whole-point requests (167
// read, 166 write) from a store. The store can spoil the next read replies on
// demand: a TLP or an echo that does not match the request, a partial reply.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kivsim {

class Device;

// Error codes the simulated device answers parameter requests with.
constexpr int kErrorInvalidParameter = 3;  // a point type or parameter the device does not have
constexpr int kErrorInvalidRequest = 4;    // a request whose data does not add up, or a reply beyond the frame

// One parameter of a point type.
struct ParameterDef {
  int parameter = 0;
  QString dataType;  // the dictionary's data type name ("FL", "AC", "TLP", ...)
  int length = 0;    // bytes of its value
};

// How the next read replies (opcodes 167 and 180) are spoiled.
enum class PointFaultKind {
  WrongPointType,    // 180: the TLP at `index` names the next point type; 167: the echoed point type
  WrongPointNumber,  // 180: the TLP at `index` names the next point number; 167: the echoed point number
  WrongParameter,    // 180: the TLP at `index` names the next parameter; 167: the echoed first parameter
  WrongCount,        // 180: the count at position 6; 167: the echoed number of parameters (each one more)
  PartialReply,      // only the first `values` values (TLPs with their values) whole, then `extraBytes`
                     // bytes of the next; the frame itself is sound
};

struct PointFault {
  PointFaultKind kind = PointFaultKind::PartialReply;
  int index = 0;       // the TLP spoiled (180)
  int values = 0;      // PartialReply
  int extraBytes = 0;  // PartialReply
};

class PointStore {
 public:
  PointStore() = default;

  // --- definitions ----------------------------------------------------------------
  // Reads the whole-numbered parameter rows that device type `kivType` has
  // at dictionary version `version` from the dictionary kiv.mdb at `path`
  // (opened read-only), as the program selects them for a view. Replaces every
  // definition held before. Throws rt::Error when the file cannot be read.
  void loadDictionary(const QString& path, int kivType, const QString& version);
  // kiv.mdb in the folder of the running executable.
  static QString dictionaryBesideExecutable();
  // A point type of a user program, its parameters given in order from 0
  // (replacing one of the same number).
  void definePointType(int pointType, const std::vector<ParameterDef>& parameters);

  bool hasPointType(int pointType) const;
  int parameterCount(int pointType) const;
  // Nullptr when the point type has no such parameter.
  const ParameterDef* parameter(int pointType, int parameter) const;

  // --- values ----------------------------------------------------------------------
  // The value of a parameter of a point (point numbers as the device counts
  // them, from 0); a value never set is all zero bytes. Empty when the
  // parameter is not defined.
  QByteArray value(int pointType, int point, int parameter) const;
  // False, and nothing kept, for a parameter not defined or bytes of another size.
  bool setValue(int pointType, int point, int parameter, const QByteArray& bytes);
  void clearValues();

  // --- faults ------------------------------------------------------------------------
  // Spoils each of the next `count` read replies (opcodes 167 and 180), or
  // every one until clearFaults() when `count` is below 0.
  void injectFault(const PointFault& fault, int count = 1);
  void clearFaults();
  // The fault for the read reply being built, if one is due (used by the handlers).
  bool takeFault(PointFault& fault);

  // --- write observer --------------------------------------------------------------
  // Called with each value a parameter write (a list or a whole point) stores
  // (point numbers from 0), after the whole request was taken; kept when the
  // dictionary is loaded again.
  using WriteObserver = std::function<void(int pointType, int point, int parameter, const QByteArray& bytes)>;
  void setWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }
  // A behaviour of the device's own that follows every write besides the
  // observer above (a command parameter it carries out); each one added is kept.
  void addWriteBehaviour(WriteObserver behaviour) { writeBehaviours_.push_back(std::move(behaviour)); }
  void noteWritten(int pointType, int point, int parameter, const QByteArray& bytes) const {
    if (writeObserver_) writeObserver_(pointType, point, parameter, bytes);
    for (const WriteObserver& behaviour : writeBehaviours_) behaviour(pointType, point, parameter, bytes);
  }

 private:
  static quint32 valueKey(int pointType, int point, int parameter) {
    return (quint32(pointType & 0xFF) << 16) | (quint32(point & 0xFF) << 8) | quint32(parameter & 0xFF);
  }

  std::map<int, std::vector<ParameterDef>> types_;  // by point type, parameters by number
  std::unordered_map<quint32, QByteArray> values_;
  std::deque<std::pair<PointFault, int>> faults_;
  WriteObserver writeObserver_;
  std::vector<WriteObserver> writeBehaviours_;
};

// One value of a parameter-list write (opcode 181) as the device received it.
struct WrittenValue {
  int pointType = 0, point = 0, parameter = 0;
  QByteArray value;
};
// The values of a write request's data, in order, as far as `store` types
// their parameters (the rest is left out).
std::vector<WrittenValue> writtenValues(const QByteArray& requestData, const PointStore& store);

// One parameter a parameter-list read (opcode 180) asks for.
struct ReadParameter {
  int pointType = 0, point = 0, parameter = 0;
};
// Wraps the parameter-list handlers of `device` installed before (opcodes
// 180 and 181), for a device behaviour that follows them: `written` sees
// each value a write carried out (after the write), `read` each parameter a
// read asks for (before it is answered). Nothing is wrapped when either
// handler is missing; `store` must outlive the handlers.
void watchParameterLists(Device& device, const PointStore& store, std::function<void(const WrittenValue&)> written,
                         std::function<void(const ReadParameter&)> read);
// The same for a behaviour with written(const WrittenValue&) and
// read(const ReadParameter&), which the handlers keep alive.
template <class Behaviour>
void watchParameterLists(Device& device, const PointStore& store, std::shared_ptr<Behaviour> behaviour) {
  watchParameterLists(
      device, store, [behaviour](const WrittenValue& w) { behaviour->written(w); },
      [behaviour](const ReadParameter& r) { behaviour->read(r); });
}

// Makes `device` answer opcodes 180, 181, 166 and 167 from `store` (the writes
// as requests that change the device, refused while its configuration is
// locked). On the older series, a whole-point read of point type 24, which
// the store does not define there, answers the device's I/O position table.
// Both must outlive the simulator's use of the handlers.
void installPointHandlers(Device& device, PointStore& store);

}  // namespace kivsim
