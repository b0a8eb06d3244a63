// The simulated device's old-style displays and their answer to opcode 150.
#include "sim_old_style_displays.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kErrorInvalidRequest = 4;
constexpr int kLinesPerRequest = 3;

// Gives -1 past the end, a value no byte can have, so a missing byte never equals a real one.
int at(const QByteArray& data, int i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; }

}  // namespace

void OldStyleDisplays::setLine(int display, int line, const QByteArray& text) {
  if (line < 0 || line >= kLines) return;
  auto& lines = displays_[display];
  // The first line set on a display turns its other lines into full rows of spaces. Replies rely
  // on this, as they append lines without checking their length.
  for (QByteArray& l : lines)
    if (l.isEmpty()) l = QByteArray(kColumns, ' ');
  // The last argument cuts text longer than the row, so a stored line is exactly kColumns bytes.
  lines[static_cast<std::size_t>(line)] = text.leftJustified(kColumns, ' ', true);
}

QByteArray OldStyleDisplays::answer150(const QByteArray& request) const {
  // The request is the display, the number 3 and the first line. The last test keeps first + 2
  // inside the display.
  if (request.size() != 3 || at(request, 1) != kLinesPerRequest || at(request, 2) > kLines - kLinesPerRequest)
    throw ErrorAnswer{kErrorInvalidRequest};
  const int first = at(request, 2);
  if (failFromLine >= 0 && first >= failFromLine) throw ErrorAnswer{kErrorInvalidRequest};
  const auto it = displays_.find(at(request, 0));
  if (it == displays_.end()) throw ErrorAnswer{kErrorInvalidRequest};
  QByteArray reply = request;
  for (int k = 0; k < kLinesPerRequest; ++k) reply.append(it->second[static_cast<std::size_t>(first + k)]);
  return reply;
}

void installOldStyleDisplayHandler(Device& device, OldStyleDisplays& displays) {
  // The handler keeps a reference, so displays must outlive its use by the device, and lines set
  // later show in the next answer.
  device.setHandler(opcode::kOldStyleDisplay, [&displays](const QByteArray& data) { return displays.answer150(data); });
}

void fillSiteOldStyleDisplays(OldStyleDisplays& displays) {
  // Meter runs (point type 7) and soft points (17): their tags, latitudes and data values.
  const char* const meters[] = {
      "                         METER RUNS",
      "",
      "Meter 1 #7,0,0......# Latitude #7,0,1..# Elevation #7,0,2..*",
      "Meter 2 #7,1,0......# Latitude #7,1,1..# Elevation #7,1,2..*",
  };
  const char* const soft[] = {
      "                         SOFT POINTS",
      "",
      "Soft 1 #17,0,0......* Value 1 #17,0,2..#Value 2 #17,0,3..#",
      "Soft 2 #17,1,0......* Value 1 #17,1,2..##17,1,3..#",
  };
  int line = 0;
  for (const char* text : meters) displays.setLine(0, line++, text);
  line = 0;
  for (const char* text : soft) displays.setLine(1, line++, text);
}

}  // namespace kivsim
