// The 237's programming-suite kernel.
#include "sim_zefra_kernel.h"

#include <map>

#include "app/clock.h"
#include "sim_device.h"
#include "sim_files.h"
#include "sim_firmware_small.h"
#include "sim_points.h"

namespace kivsim {

namespace {

// Plays the kernel on point type 122 from three inputs, all handled by one Machine: update
// requests, parameter writes and files written to the device. Code 24 empties the image, memory
// writes append to it, code 26 compares its CRC word and code 27 installs it and fills in the
// texts shown. What the device shows lives in the PointStore and is read back from there for each
// command, while the ZefraKernel record, shared with the caller, keeps the images, counts and
// logs.
constexpr int kKernel = 122;
constexpr int kState = 24;
constexpr int kLoaded = 1;
constexpr int kRunning = 4;
// In the image as written: its size, its CRC, then the body, whose bytes 36
// to 55 name the kernel.
constexpr int kCrcAt = 4;
// The 8 skips the size and CRC words, as the name's offset counts from the body: the name starts
// at image byte 44, the version at 64 and the build date at 74, ending before 94.
constexpr int kNameAt = 8 + 36;
constexpr int kNameBytes = 20;
// The kernel's version and build date, which the body carries after its name.
constexpr int kVersionAt = kNameAt + kNameBytes;
constexpr int kVersionBytes = 10;
constexpr int kDateAt = kVersionAt + kVersionBytes;
constexpr int kDateBytes = 20;
// The resources' first parameters (name, status, set and current cycle time).
constexpr int kResourceParameters[] = {8, 12};
constexpr int kStoredResource = 1;

// Reads the lowest byte first, so 2C 01 gives 300; empty bytes give 0.
qint64 numberOf(const QByteArray& bytes) {
  quint64 v = 0;
  for (int i = static_cast<int>(bytes.size()) - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(bytes[i]);
  return static_cast<qint64>(v);
}

// Cuts or fills the bytes to the parameter's defined length, so a shorter text leaves no tail of
// the old one. A parameter the store does not define is skipped.
void setPadded(PointStore& store, int parameter, const QByteArray& bytes, char fill = '\0') {
  if (const ParameterDef* def = store.parameter(kKernel, parameter))
    store.setValue(kKernel, 0, parameter, bytes.left(def->length).leftJustified(def->length, fill));
}

// A fixed-width text of the image up to its first zero byte.
QByteArray textOf(QByteArray bytes) {
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return bytes;
}

int stateOf(const PointStore& store) {
  const QByteArray v = store.value(kKernel, 0, kState);
  return v.isEmpty() ? 0 : static_cast<quint8>(v[0]);
}

// Names are blanked with spaces, the three parameters after each with zero bytes; fileWritten
// needs both a blank name and a zero status to take a slot as free.
void clearResources(PointStore& store) {
  for (int first : {8, 12}) {
    setPadded(store, first, QByteArray(), ' ');
    for (int p = first + 1; p <= first + 3; ++p) setPadded(store, p, QByteArray());
  }
}

// The update is given this object as its extension, so the way back to it is a weak pointer, which
// keeps the two from owning each other. The store is held by reference and must outlive the
// machine.
class Machine : public UpdateRequestExtension {
 public:
  Machine(std::shared_ptr<ZefraKernel> k, PointStore& store, std::weak_ptr<SmallFirmwareUpdate> update)
      : k_(std::move(k)), store_(store), update_(std::move(update)) {}

  bool takes(int code) const override { return code >= 24 && code <= 27; }

  Restart requested(int code, const SmallFirmwareUpdate&) override {
    switch (code) {
      case 24:
        active_ = true;
        k_->image.clear();
        return kNone;
      case 27:
        active_ = false;
        // Keeps a copy, so a later code 24 can empty the image without losing the installed one.
        // The state becomes loaded even if a kernel was running, and the resources stay as they
        // are.
        k_->installed = k_->image;
        ++k_->downloads;
        setPadded(store_, kState, QByteArray(1, static_cast<char>(kLoaded)));
        setPadded(store_, 26, textOf(k_->image.mid(kNameAt, kNameBytes)), ' ');
        setPadded(store_, 27, textOf(k_->image.mid(kVersionAt, kVersionBytes)), ' ');
        setPadded(store_, 28, textOf(k_->image.mid(kDateAt, kDateBytes)), ' ');
        return kNone;
      default:
        return kNone;
    }
  }

  int finished(int code, const SmallFirmwareUpdate& u) override {
    if (code == 26 && static_cast<quint32>(numberOf(k_->image.mid(kCrcAt, 4))) != u.crcWritten) return -5;
    // Once it has said so, the device programs its flash and answers nothing meanwhile.
    if (code == 27)
      if (const std::shared_ptr<SmallFirmwareUpdate> update = update_.lock()) {
        // With the default 1500 ms, a request finished at 10000 keeps the device silent until
        // 11500.
        update->silentUntil = app::msecs() + k_->flashSilentMs;
        ++update->restarts;
      }
    return 1;
  }

  bool takesMemoryWrites() const override { return active_; }

  bool memoryWrite(quint32 address, const QByteArray& bytes) override {
    // The next address must equal the bytes held so far: after 200 bytes from 0 only 200 is taken,
    // so a gap or a repeated block is refused and leaves the image and the logs unchanged.
    if (address != static_cast<quint32>(k_->image.size())) return false;
    k_->image += bytes;
    k_->writeAddresses.push_back(address);
    k_->writeSizes.push_back(static_cast<int>(bytes.size()));
    return true;
  }

  // The kernel's own commands on point type 122.
  void written(const WrittenValue& w) {
    if (w.pointType != kKernel || w.point != 0) return;
    const qint64 v = numberOf(w.value);
    // Logged before the state is looked at, so a start that has no effect is recorded too: a 1 to
    // parameter 25 becomes 251, a 1 to parameter 7 becomes 71.
    if (w.parameter == 0 || w.parameter == 25 || w.parameter == 7)
      k_->commands.push_back(w.parameter * 10 + static_cast<int>(v));
    // Start works only from loaded and stop only from running; with no kernel (0) both leave the
    // state alone.
    const int state = stateOf(store_);
    if (w.parameter == 0 && v == 1 && state == kLoaded) setPadded(store_, kState, QByteArray(1, static_cast<char>(kRunning)));
    if (w.parameter == 0 && v == 0 && state == kRunning) setPadded(store_, kState, QByteArray(1, static_cast<char>(kLoaded)));
    if (w.parameter == 25 && v == 1) {
      setPadded(store_, kState, QByteArray(1, '\0'));
      for (int p : {26, 27, 28}) setPadded(store_, p, QByteArray(), ' ');
      clearResources(store_);
      setPadded(store_, 25, QByteArray(1, '\0'));
    }
    if (w.parameter == 7 && v == 1) {
      clearResources(store_);
      setPadded(store_, 7, QByteArray(1, '\0'));
    }
  }
  void read(const ReadParameter&) {}

  // A resource part written into the root folder: its program ("ISP...")
  // becomes a stored resource of its name, in the slot of that name or the
  // first free one.
  void fileWritten(const QString& folder, const QString& name) {
    if (!folder.isEmpty() || !name.startsWith(QStringLiteral("ISP"), Qt::CaseInsensitive)) return;
    const QByteArray resource = name.section(QLatin1Char('.'), 0, 0).toLatin1();
    int slot = -1;
    for (int first : kResourceParameters) {
      const ParameterDef* def = store_.parameter(kKernel, first);
      const QByteArray held = textOf(store_.value(kKernel, 0, first)).trimmed();
      // The file's name is cut to the parameter's length first, as setPadded will store it;
      // otherwise a long name would never match its own slot and would take a second one.
      if (def && held == resource.left(def->length).trimmed()) {
        slot = first;
        break;
      }
      // Remembers the first free slot but keeps looking, since a later slot may already hold this
      // name and then wins. With both slots taken by other names nothing is stored.
      if (slot < 0 && held.isEmpty() && stateAt(first + 1) == 0) slot = first;
    }
    if (slot < 0) return;
    setPadded(store_, slot, resource, ' ');
    setPadded(store_, slot + 1, QByteArray(1, static_cast<char>(kStoredResource)));
    ++k_->resourceWrites;
  }

 private:
  int stateAt(int parameter) const {
    const QByteArray v = store_.value(kKernel, 0, parameter);
    return v.isEmpty() ? 0 : static_cast<qint8>(v[0]);
  }

  std::shared_ptr<ZefraKernel> k_;
  PointStore& store_;
  std::weak_ptr<SmallFirmwareUpdate> update_;
  bool active_ = false;
};

}  // namespace

std::shared_ptr<ZefraKernel> installZefraKernel(Device& device, PointStore& store) {
  const std::shared_ptr<SmallFirmwareUpdate> update = smallFirmwareUpdateOf(device);
  if (!update) return nullptr;
  auto kernel = std::make_shared<ZefraKernel>();
  auto machine = std::make_shared<Machine>(kernel, store, update);
  update->extension = machine;
  watchParameterLists(device, store, machine);
  // The file watcher holds the machine weakly, so it does not prolong its life; a file written
  // after the machine is gone is ignored.
  const std::weak_ptr<Machine> weak = machine;
  watchWrittenFiles(device, [weak](const QString& folder, const QString& name, const QByteArray&) {
    if (const std::shared_ptr<Machine> m = weak.lock()) m->fileWritten(folder, name);
  });
  // Lets zefraKernelOf find the same record the machine updates.
  device.keep(kernel);
  return kernel;
}

std::shared_ptr<ZefraKernel> zefraKernelOf(const Device& device) {
  return device.kept<ZefraKernel>();
}

}  // namespace kivsim
