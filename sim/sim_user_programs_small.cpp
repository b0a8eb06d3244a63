// The small series' user program installation through the update point.
#include "sim_user_programs_small.h"

#include <map>
#include <span>

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_firmware_small.h"
#include "sim_points.h"
#include "sim_user_data.h"

#include "link/crc16.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Plays the device's part when a user program is installed through the firmware update point. The
// update object hands its program requests to Machine, which gathers memory writes into a pass,
// adds passes to the flashed image and installs the result: on family type 8 into code memory and
// the user data's program slots, on type 10 into point type 94. SmallUserPrograms carries the
// state between requests and records what was seen. Code memory reads are answered by a handler
// put in front of the one already there.
constexpr int kErrInvalidRequest = 4;
constexpr int kSlots233 = 5;
constexpr int kCodeSegments233 = 7;
constexpr int kRecordBytes = 56;
constexpr int kSizeAndChecksumBytes = 8;
constexpr int kSeventhSlot = 6;

quint16 crcOf(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
      std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}
// 0x1234 becomes 0x3412.
quint16 swapped(quint16 crc) { return static_cast<quint16>(((crc & 0xFF) << 8) | (crc >> 8)); }

void setPadded(PointStore& store, int pointType, int point, int parameter, const QByteArray& bytes) {
  if (const ParameterDef* def = store.parameter(pointType, parameter))
    store.setValue(pointType, point, parameter, bytes.left(def->length).leftJustified(def->length, '\0'));
}

// An image of zeros but for its record's CRC empties a slot.
bool isClearImage(const QByteArray& image) {
  // Bytes 22 and 23 hold the record's CRC and are left out of the test.
  for (int i = 0; i < image.size(); ++i)
    if (i != 22 && i != 23 && image[i] != '\0') return false;
  return true;
}

// The pass lives from its prepare request to 19 or 27, the flashed image across passes until 20; a
// request sequence out of that order installs whatever has been gathered.
class Machine : public UpdateRequestExtension {
 public:
  Machine(std::shared_ptr<SmallUserPrograms> p, PointStore& store, UserData& userData)
      : p_(std::move(p)), store_(store), userData_(userData) {}

  bool takes(int code) const override { return (code >= 16 && code <= 20) || (code >= 24 && code <= 27); }

  Restart requested(int code, const SmallFirmwareUpdate& u) override {
    p_->commands.push_back(code);
    switch (code) {
      case 16:
      case 24:
        // Request 16 keeps what is flashed, because a long image arrives in several passes that
        // each begin with 16 and count addresses from 0 again.
        if (code == 24) p_->flashed.clear();
        p_->active = true;
        p_->pass.clear();
        return kNone;
      case 19:
        p_->flashed += p_->pass;
        p_->passes.push_back(p_->pass);
        p_->passChecksums.push_back(u.crcWritten);
        p_->passAddresses.push_back(u.sectorAddress);
        p_->pass.clear();
        return kNone;
      case 20:
        // Slot -1 leaves the choice of slot to the address or to the program's record.
        install(u.sectorAddress, p_->flashed, -1);
        p_->active = false;
        p_->flashed.clear();
        return p_->familyType == 8 ? kDropLine : kNone;
      case 27:
        // The seventh slot's image comes straight from the pass, as its sequence has no write to
        // flash.
        install(u.sectorAddress, p_->pass, kSeventhSlot);
        p_->active = false;
        p_->pass.clear();
        return kSilent;
      // The remaining requests change nothing here; 18 and 26 get their check in finished().
      default:
        return kNone;
    }
  }

  int finished(int code, const SmallFirmwareUpdate& u) override {
    // A chosen fault comes before the checksum test. The default failCommand of 0 matches no
    // request that takes() accepts.
    if (code == p_->failCommand) return p_->failStatus;
    // The 237's writes carry the image's size and checksum in front of it.
    if ((code == 18 || code == 26) && p_->familyType == 10) {
      // The checksum covers the image without the 8 bytes in front and is compared with its bytes
      // swapped. The pass must still be there, so this has to come before 19 or 27 clears it.
      if (swapped(crcOf(p_->pass.mid(kSizeAndChecksumBytes))) != static_cast<quint16>(u.crcWritten)) return -5;
    }
    return 1;
  }

  bool takesMemoryWrites() const override { return p_->active; }

  bool memoryWrite(quint32 address, const QByteArray& bytes) override {
    // In order within the pass.
    if (address != static_cast<quint32>(p_->pass.size())) return false;
    p_->pass += bytes;
    p_->writeAddresses.push_back(address);
    return true;
  }

 private:
  void install(quint32 address, const QByteArray& written, int slot) {
    ++p_->installs;
    if (p_->familyType == 10) {
      const QByteArray image = written.mid(kSizeAndChecksumBytes);
      p_->installed.push_back(image);
      // Address 0x00230000 gives index 3.
      const int index = slot >= 0 ? slot : static_cast<int>((address >> 16) & 0xF);
      setPadded(store_, 94, index, 0, image.mid(36, 20).leftJustified(20, ' '));
      setPadded(store_, 94, index, 6, QByteArray(1, '\1'));
      setPadded(store_, 94, index, 11, floatBytes(static_cast<float>(swapped(crcOf(image)))));
      return;
    }
    p_->installed.push_back(written);
    p_->memory.write(address, written);
    // Bytes too short for a record stay in memory but change no slot.
    if (written.size() < kRecordBytes) return;
    if (isClearImage(written)) {
      for (int s = 0; s < kSlots233; ++s) {
        const UserData::ProgramSlot* ps = userData_.programSlot(s);
        // The clear image names no slot, so the start address finds it: base 0x790000, segment
        // size 0x10000 and first segment 2 match 0x7B0000.
        if (ps && ps->codeBase + ps->codeSegmentSize * ps->firstCodeSegment == address) userData_.clearProgramSlot(s);
      }
      return;
    }
    // The record, not the address, chooses the slot; an index of 5 or more leaves the slots as
    // they are.
    const int target = static_cast<quint8>(written[20]);
    if (target >= kSlots233) return;
    UserData::ProgramSlot ps;
    ps.codeSegments = static_cast<std::uint8_t>(written[16]);
    ps.firstCodeSegment = static_cast<std::uint8_t>(written[17]);
    ps.dataSegments = static_cast<std::uint8_t>(written[18]);
    ps.firstDataSegment = static_cast<std::uint8_t>(written[19]);
    ps.name = written.mid(24, 32);
    userData_.setProgramSlot(target, ps);
  }

  std::shared_ptr<SmallUserPrograms> p_;
  PointStore& store_;
  UserData& userData_;
};

void answerCodeMemory(Device& device, const std::shared_ptr<SmallUserPrograms>& programs) {
  const Device::Handler before = device.handler(opcode::kReadMemory);
  // A weak pointer, so the handler does not keep the program state alive by itself.
  std::weak_ptr<SmallUserPrograms> weak = programs;
  device.setHandler(opcode::kReadMemory, [weak, before](const QByteArray& data) {
    const std::shared_ptr<SmallUserPrograms> p = weak.lock();
    if (data.size() != 4) throw ErrorAnswer{kErrInvalidRequest};
    const quint32 address = word32At(data, 0);
    // Seven segments from 0x790000 up to, but not including, 0x800000. Other addresses go to the
    // earlier handler, or to this memory where there was none.
    const bool code = address >= kUserCodeBase233 && address < kUserCodeBase233 + kCodeSegments233 * kCodeSegmentSize233;
    if (p && (code || !before)) return p->memory.read(address, p->memory.blockSize());
    return before(data);
  });
}

}  // namespace

std::shared_ptr<SmallUserPrograms> installSmallUserPrograms(Device& device, PointStore& store, UserData& userData,
                                                            int familyType) {
  if (familyType != 8 && familyType != 10) return nullptr;
  // The firmware update must already be installed, since Machine works only as its extension.
  const std::shared_ptr<SmallFirmwareUpdate> update = smallFirmwareUpdateOf(device);
  if (!update) return nullptr;
  auto programs = std::make_shared<SmallUserPrograms>();
  programs->familyType = familyType;
  update->extension = std::make_shared<Machine>(programs, store, userData);
  // The machine is kept by the update; the state by the machine.
  device.keep(programs);
  if (familyType == 8) answerCodeMemory(device, programs);
  return programs;
}

std::shared_ptr<SmallUserPrograms> smallUserProgramsOf(const Device& device) {
  return device.kept<SmallUserPrograms>();
}

void placeSmallUserProgram(SmallUserPrograms& programs, UserData& userData, int slot, const UserData::ProgramSlot& program) {
  userData.setProgramSlot(slot, program);
  QByteArray image(256, '\0');
  // The filler depends on the slot, so images placed in different slots differ beyond their
  // records: byte 56 is 0xCA in slot 2 and 0xCB in slot 3.
  for (int i = kRecordBytes; i < image.size(); ++i) image[i] = static_cast<char>((i * 31 + slot) & 0xFF);
  image[16] = static_cast<char>(program.codeSegments);
  image[17] = static_cast<char>(program.firstCodeSegment);
  image[18] = static_cast<char>(program.dataSegments);
  image[19] = static_cast<char>(program.firstDataSegment);
  image[20] = static_cast<char>(slot);
  image.replace(24, 32, program.name.left(32).leftJustified(32, ' '));
  // Taken while bytes 22 and 23 are still zero, then stored low byte first.
  const quint16 crc = crcOf(image);
  image[22] = static_cast<char>(crc & 0xFF);
  image[23] = static_cast<char>(crc >> 8);
  // The same address formula that install() uses to find the slot for a clear image.
  programs.memory.write(program.codeBase + program.codeSegmentSize * program.firstCodeSegment, image);
}

void keepSmallUserProgramMemory(Device& device) {
  // Wraps whatever handler is set now, so the code range is answered first again and the rest goes
  // to that handler.
  if (const std::shared_ptr<SmallUserPrograms> p = smallUserProgramsOf(device))
    if (p->familyType == 8) answerCodeMemory(device, p);
}

}  // namespace kivsim
