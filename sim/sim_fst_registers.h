// kivsim::FstRegisters: the live registers of the simulated device's FSTs,
// as a monitor sees them poll after poll. Every whole-point read (opcode 167)
// of an FST point whose run status (parameter 24) is 1 (running) moves the
// point's registers on: the float registers, timers, messages and
// miscellaneous values (parameters 1 to 22, 27, 30 and the other float
// parameters up to 33) each grow by a step of their own, the compare flag
// (23) counts up through 0 to 255, and the instruction pointer (26) goes to
// the next step. In trace mode (any other non-zero status) the FST waits: a
// write of 8 or 9 to the run status (trace mode's step) moves the
// instruction pointer one step on. The steps are the code offsets the
// persona or test gives an FST (one byte apart when none are given, up to
// the code size); the older controllers' instruction pointer is the FST's
// code address, its start pointer in the FST memory area plus the offset.
#pragma once

#include <QByteArray>
#include <map>
#include <vector>

namespace kivsim {

class Device;
class FstStore;
class PointStore;

class FstRegisters {
 public:
  // The code offsets of FST `number`'s steps (from 1), in order.
  void setStepOffsets(int number, std::vector<int> offsets) { steps_[number] = std::move(offsets); }
  // The step FST `number`'s instruction pointer stands at (from 0).
  int step(int number) const;
  // Whole-point reads of FST points answered so far.
  int polls() const { return polls_; }

  // Moves FST `number` on by one poll, or by one step of trace mode.
  void poll(PointStore& store, int pointType, int number);
  void stepOn(PointStore& store, int pointType, int number);
  // The code address of the current step, as parameter 26 gives it.
  int address(int number) const;

  void setStore(const FstStore* fsts, bool older) {
    fsts_ = fsts;
    older_ = older;
  }

 private:
  std::vector<int> stepsOf(int number) const;
  void writeIp(PointStore& store, int pointType, int number) const;

  std::map<int, std::vector<int>> steps_;
  std::map<int, int> current_;
  const FstStore* fsts_ = nullptr;
  bool older_ = false;
  int polls_ = 0;
};

// Makes `device` move the registers on as described above; its point
// handlers (and the FST handlers, for the code sizes and the older
// controllers' start pointers) must be installed before. All must outlive
// the simulator's use of the handlers.
void installFstRegisters(Device& device, PointStore& store, FstStore& fsts, FstRegisters& registers);

}  // namespace kivsim
