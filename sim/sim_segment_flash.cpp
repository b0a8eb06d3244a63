// The segment flash of the simulated single-box series.
#include "sim_segment_flash.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_memory.h"
#include "sim_points.h"
#include "sim_user_programs.h"

#include <algorithm>

#include "app/clock.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Plays a flash control point together with the memory writes that fill a segment. List writes
// start a command, and later reads of parameter 0 count it down and finish it. In between, memory
// writes go to a staged copy if they hit the prepared segment. Programming copies the staged bytes
// out and arms a restart, which the fault chooser carries out on a later request by leaving it
// unanswered. All this state lives in the shared SegmentFlash, where a test can set faults and
// read what happened.
constexpr int kFlashPoint = 59;
constexpr int kPrepare = 1;
constexpr int kProgram = 5;
constexpr int kPrepared = 4;
constexpr int kSegmentBytes = 65536;

// Segment 3 with offset 0x10 gives 0x00030010.
quint32 addressOf(qint32 segment, int offset) { return (static_cast<quint32>(segment) << 16) | static_cast<quint32>(offset); }

class Flash {
 public:
  Flash(std::shared_ptr<SegmentFlash> f, PointStore& store) : f_(std::move(f)), store_(store) {}

  void written(const WrittenValue& w) {
    if (w.pointType != kFlashPoint || w.point != 0) return;
    const qint64 v = numberOf(w.value);
    // Only remembered here; finish uses the segment held at the moment the preparation completes.
    if (w.parameter == 5) f_->segmentParameter = static_cast<qint32>(v & 0xFFFF);
    if (w.parameter == 0) command(static_cast<int>(v));
  }

  void read(const ReadParameter& r) {
    if (r.pointType != kFlashPoint || r.point != 0 || r.parameter != 0) return;
    // With readsUntilDone 3 the third read completes the command, and that same read already shows
    // the new state.
    if (f_->pending != 0 && --f_->readsLeft <= 0) finish();
    store_.setValue(kFlashPoint, 0, 0, QByteArray(1, static_cast<char>(f_->command)));
    store_.setValue(kFlashPoint, 0, 1, QByteArray(1, static_cast<char>(f_->status)));
  }

  QByteArray memoryWrite(const QByteArray& data) {
    if (data.size() < 4) throw ErrorAnswer{kErrorInvalidRequest};
    const quint32 address = word32At(data, 0);
    const QByteArray bytes = data.mid(4);
    const int offset = static_cast<int>(address & 0xFFFF);
    const auto segment = static_cast<qint32>(address >> 16);
    // A write may end exactly at the segment's end but not cross it: 6 bytes at offset 65530 pass,
    // 7 are refused.
    if (offset + bytes.size() > kSegmentBytes) throw ErrorAnswer{kErrorInvalidRequest};
    f_->writeAddresses.push_back(address);
    f_->writeLengths.push_back(static_cast<int>(bytes.size()));
    // With nothing prepared the staged segment is -1, which no address can give, so the write goes
    // to memory.
    if (segment == f_->stagedSegment) {
      f_->staged.replace(offset, bytes.size(), bytes);
      f_->stagedEnd = std::max(f_->stagedEnd, offset + static_cast<int>(bytes.size()));
    } else if (f_->memory) {
      f_->memory->write(address, bytes);
      noteUserProgramBlock(*f_->memory, address, bytes);
    }
    return QByteArray();
  }

  // A restarting device answers nothing; it restarts once the program
  // moves on from the flash it programmed.
  std::optional<Fault> choose(std::uint8_t opcode, const QByteArray& data) {
    if (f_->silentUntil >= 0) {
      if (app::msecs() < f_->silentUntil) return Fault{FaultKind::NoReply};
      f_->silentUntil = -1;
    }
    if (!f_->restartArmed) return std::nullopt;
    // The program may still write memory and the event log (the clear of a
    // program's data after its code) before it waits for the restart.
    if (opcode == opcode::kWriteMemory || opcode == opcode::kEventEntry) return std::nullopt;
    if (opcode == opcode::kWriteList) {
      // A list write that touches the flash point calls the restart off until the next
      // programming, so several segments can be programmed in a row with one restart at the end.
      for (const WrittenValue& w : writtenValues(data, store_))
        if (w.pointType == kFlashPoint) {
          f_->restartArmed = false;
          return std::nullopt;
        }
    }
    f_->restartArmed = false;
    // The request that triggers the restart is itself lost, and the sender has to repeat it after
    // the silence.
    restart();
    return Fault{FaultKind::NoReply};
  }

 private:
  void command(int code) {
    f_->commands.push_back(code);
    f_->command = code;
    f_->status = 0;
    // A stuck command keeps its code in parameter 0 because nothing is pending to finish it. As
    // stuckCommand is 0 by default, writing command 0 also comes here and drops a pending command.
    if (code == f_->stuckCommand) {
      f_->pending = 0;
      return;
    }
    if (code != kPrepare && code != kProgram) return;
    f_->pending = code;
    f_->readsLeft = f_->readsUntilDone;
  }

  void finish() {
    const int code = f_->pending;
    f_->pending = 0;
    if (code == kPrepare) {
      // On failure parameter 0 keeps reading 1, and no new segment is staged.
      if (f_->prepareFailStatus != 0) {
        f_->status = f_->prepareFailStatus;
        return;
      }
      f_->prepared.push_back(f_->segmentParameter);
      f_->stagedSegment = f_->segmentParameter;
      f_->staged = QByteArray(kSegmentBytes, static_cast<char>(0xFF));
      f_->stagedEnd = 0;
      f_->command = kPrepared;
      return;
    }
    if (f_->stagedSegment >= 0) {
      f_->flash[f_->stagedSegment] = f_->staged;
      f_->programmed.push_back(f_->stagedSegment);
      if (f_->memory && f_->stagedEnd > 0) {
        // Only the part up to the highest byte written reaches memory, so the 0xFF filler behind
        // it does not overwrite what memory holds there; the flash map gets the full segment.
        f_->memory->write(addressOf(f_->stagedSegment, 0), f_->staged.left(f_->stagedEnd));
        noteUserProgramBlock(*f_->memory, addressOf(f_->stagedSegment, 0), f_->staged.left(f_->stagedEnd));
      }
    }
    f_->stagedSegment = -1;
    f_->staged.clear();
    f_->command = 0;
    f_->restartArmed = true;
  }

  // The device restarts into its new code: it answers nothing for a while.
  // The link stays up (the line belongs to the serial port or the network
  // converter in front of the device), so nothing reports it lost.
  void restart() {
    ++f_->restarts;
    f_->silentUntil = app::msecs() + f_->restartSilentMs;
  }

  std::shared_ptr<SegmentFlash> f_;
  PointStore& store_;
};

}  // namespace

std::shared_ptr<SegmentFlash> installSegmentFlash(Device& device, PointStore& store, int familyType) {
  if (familyType != 2 && familyType != 3 && familyType != 16 && familyType != 18) return nullptr;
  auto f = std::make_shared<SegmentFlash>();
  device.keep(f);
  auto flash = std::make_shared<Flash>(f, store);
  watchParameterLists(device, store, flash);
  device.setHandler(
      opcode::kWriteMemory, [flash](const QByteArray& data) { return flash->memoryWrite(data); }, Access::Write);
  Simulator& sim = device.simulator();
  // The flash decides first, so a restarting device stays silent whatever the earlier chooser
  // would say.
  sim.setFaultChooser([flash, chosen = sim.faultChooser()](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    if (std::optional<Fault> own = flash->choose(opcode, data)) return own;
    return chosen ? chosen(opcode, data) : std::nullopt;
  });
  return f;
}

std::shared_ptr<SegmentFlash> segmentFlashOf(const Device& device) {
  return device.kept<SegmentFlash>();
}

}  // namespace kivsim
