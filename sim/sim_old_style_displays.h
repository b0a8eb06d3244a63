// kivsim::OldStyleDisplays: the old-style displays of a simulated device of
// the older series (display numbers 0 and 1), 21 lines of 80 characters,
// read three lines a request with opcode 150:
//   request data: display number, 3, the first line (0 to 18)
//   reply data:   the request's three bytes, then the three lines
// A display the device does not hold, a request for other than three lines
// or past line 18, and (a fault) a first line at or past failFromLine are
// refused with the error reply (code 4).
#pragma once

#include <QByteArray>
#include <array>
#include <map>

namespace kivsim {

class Device;

class OldStyleDisplays {
 public:
  static constexpr int kLines = 21;
  static constexpr int kColumns = 80;

  // Line `line` of display `display`, blank-padded or cut to 80 characters;
  // the display's other lines start blank.
  void setLine(int display, int line, const QByteArray& text);
  bool holds(int display) const { return displays_.count(display) > 0; }
  // Reads whose first line is at or past this line are refused (-1: never).
  int failFromLine = -1;

  QByteArray answer150(const QByteArray& request) const;

 private:
  std::map<int, std::array<QByteArray, kLines>> displays_;
};

// Makes `device` answer opcode 150 from `displays`, which must outlive the handler's use.
void installOldStyleDisplayHandler(Device& device, OldStyleDisplays& displays);

// The displays of a small metering site: display 0 its meter runs, display 1
// its soft points, with texts between editable and read-only fields and two
// fields side by side.
void fillSiteOldStyleDisplays(OldStyleDisplays& displays);

}  // namespace kivsim
