// kivsim::UserData: what a simulated device holds of its user programs and
// user displays, and the requests that read it: the user display slots, a
// display's head, the kind byte of every point type and the definition of a
// flagship user point type (opcode 100, kinds 7, 6, 11 and 2), the writes
// of a user display in chunks and its removal (opcode 100, kind 5), the
// display flash space (opcode 100, kind 13), the parameter
// records of an older-series user template (opcode 123) and the user program
// slots of the small series (opcode 124).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <vector>

namespace kivsim {

class Device;

// One parameter record of a user template (opcode 123): 34 bytes.
struct TemplateParameter {
  std::uint8_t pointType = 0, byteOffset = 0, helpPointer = 0, access = 1, dataType = 0, row = 0, column = 0,
               parameter = 0;
  QByteArray abbreviation;  // 6 bytes, zero filled
  QByteArray name;          // 20 bytes, zero filled
  QByteArray bytes() const;
};

class UserData {
 public:
  UserData();

  // Display kind of each slot (255: no display), 246 slots.
  void setDisplayKind(int slot, std::uint8_t kind) { displayKinds_.at(slot) = kind; }
  std::uint8_t displayKind(int slot) const { return displayKinds_.at(slot); }
  // A display image (or its head alone), read in chunks of at most `chunk` bytes.
  void setDisplayHead(int slot, const QByteArray& head) { heads_[slot] = head; }
  // Kind byte of each point type (255: none), 240 point types.
  void setPointTypeKind(int pointType, std::uint8_t kind) { pointTypeKinds_.at(pointType) = kind; }
  // The parameter records of a user template of the older series.
  void setTemplateParameters(int templateIndex, const std::vector<TemplateParameter>& parameters) {
    templates_[templateIndex] = parameters;
  }
  // The whole definition of a flagship user point type, sent in chunks of at most `chunk` bytes.
  void setDefinition(int pointType, const QByteArray& definition) { definitions_[pointType] = definition; }
  void setChunkSize(int chunk) { chunk_ = chunk; }
  int chunkSize() const { return chunk_; }
  // A fault of the definition pieces (kind 2): the piece request with this
  // index (from 0, counted from when it was set) is refused, brings no bytes,
  // or brings bytes past the block's total. Holds until set again.
  enum class PieceFault { None, Refused, Empty, PastTotal };
  void faultDefinitionPiece(int index, PieceFault fault) {
    pieceFaultAt_ = index;
    pieceFault_ = fault;
    piecesAsked_ = 0;
  }
  // The count of the point-type kinds reply (kind 11) reported as this
  // (below 0: the true count), its kinds padded with 255.
  void setPointTypeKindCount(int count) { kindCount_ = count; }
  // A user program in a slot (0 to 4) of the small series; `inUse` is reply byte 6.
  void setUserProgram(int slot, const QByteArray& name, std::uint8_t inUse = 1) {
    ProgramSlot p;
    p.inUse = inUse;
    p.name = name;
    programs_[slot] = p;
  }
  // The whole of a small-series slot as opcode 124 reports it.
  struct ProgramSlot {
    std::uint8_t inUse = 1;
    quint32 codeBase = 0x790000;
    quint32 codeSegmentSize = 0x10000;
    std::uint8_t firstCodeSegment = 0, codeSegments = 0;
    quint32 dataBase = 0x46C000;
    quint32 dataSegmentSize = 0x1000;
    std::uint8_t firstDataSegment = 0, dataSegments = 0;
    QByteArray name;  // 32 bytes, blank filled
  };
  void setProgramSlot(int slot, const ProgramSlot& program) { programs_[slot] = program; }
  void clearProgramSlot(int slot) { programs_.erase(slot); }
  const ProgramSlot* programSlot(int slot) const {
    const auto it = programs_.find(slot);
    return it == programs_.end() ? nullptr : &it->second;
  }
  // Firmware without user programs refuses opcode 124 with an error reply.
  void refuseProgramSlots(bool on) { refuseProgramSlots_ = on; }

  // A display written in chunks (kind 5, or kind 12 with the owning
  // program's slot) replaces the slot's image once its last chunk has
  // arrived; what the device saw of the writes.
  struct DisplayChunk {
    int slot = 0;
    quint32 total = 0, offset = 0, length = 0;
    int kind = 5;
    int owner = -1;  // kind 12: the program slot that owns the display
    bool operator==(const DisplayChunk&) const = default;
  };
  const std::vector<DisplayChunk>& displayWrites() const { return displayWrites_; }
  void clearDisplayWrites() { displayWrites_.clear(); }
  const QByteArray* displayHead(int slot) const {
    const auto it = heads_.find(slot);
    return it == heads_.end() ? nullptr : &it->second;
  }
  // The display write with this index (from 0) is refused (-1: none).
  void failDisplayWriteAt(int index) { failDisplayWriteAt_ = index; }
  // The display flash the device reports (kind 13), and a refusal of that read.
  void setFlashSpace(quint32 total, quint32 free) {
    flashTotal_ = total;
    flashFree_ = free;
  }
  void failFlashRead(bool on) { failFlashRead_ = on; }

  QByteArray answer100(const QByteArray& request);
  QByteArray answer123(const QByteArray& request) const;
  QByteArray answer124(const QByteArray& request) const;

  // A flagship definition built from its entries: each a 2-byte type and a
  // 4-byte length (big-endian) and the value.
  static QByteArray entry(int type, const QByteArray& value);
  // A text entry list: a length byte, the text and one more byte, per text.
  static QByteArray textEntries(const std::vector<QByteArray>& texts);

 private:
  std::vector<std::uint8_t> displayKinds_;
  std::vector<std::uint8_t> pointTypeKinds_;
  std::map<int, QByteArray> heads_;
  std::map<int, std::vector<TemplateParameter>> templates_;
  std::map<int, QByteArray> definitions_;
  std::map<int, ProgramSlot> programs_;
  bool refuseProgramSlots_ = false;
  int chunk_ = 231;
  int pieceFaultAt_ = -1;
  PieceFault pieceFault_ = PieceFault::None;
  int piecesAsked_ = 0;
  int kindCount_ = -1;
  std::map<int, QByteArray> pendingDisplays_;
  std::vector<DisplayChunk> displayWrites_;
  int failDisplayWriteAt_ = -1;
  quint32 flashTotal_ = 1048576;
  quint32 flashFree_ = 917504;
  bool failFlashRead_ = false;
};

// Makes `device` answer opcodes 100, 123 and 124 from `userData`, which must
// outlive the simulator's use of the handlers.
void installUserDataHandlers(Device& device, UserData& userData);

}  // namespace kivsim
