// kivsim::HistoryTags: the tag and current history period of each history
// point of the simulated device's history memory areas, and the request
// that asks for them (opcode 107).
//
// Request data (frame position 6 onward): area, n, n point numbers.
// Reply data: the request's data echoed, then one 12-byte record per point
// in the order asked: the tag (10 bytes) and the current period (2 bytes,
// low byte first). A point never set has a blank tag and period 0. A request
// whose count disagrees with its list, or whose reply would not fit one
// frame, is refused with the error reply (code 4).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <utility>

namespace kivsim {

class Device;

class HistoryTags {
 public:
  // The tag bytes (cut or blank-filled to 10) and period of a point of an area.
  void setPoint(int area, int point, const QByteArray& tag, quint16 period);
  // The 10 tag bytes exactly as given (for tags with control bytes).
  void setRawTag(int area, int point, const QByteArray& tenBytes);

  QByteArray answer107(const QByteArray& request) const;

 private:
  struct Entry {
    QByteArray tag = QByteArray(10, ' ');
    quint16 period = 0;
  };
  std::map<std::pair<int, int>, Entry> points_;
};

// Makes `device` answer opcode 107 from `tags`, which must outlive the handler's use.
void installHistoryTagHandlers(Device& device, HistoryTags& tags);

}  // namespace kivsim
