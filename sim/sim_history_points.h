// The history points of the single-box and mid families (point type 19) as
// opcode 165 writes and reads them: three groups of up to 30 points, each
// point four one-byte values (archive type, point type, point number and
// parameter of what it archives). A device may be made to never keep what
// is written, so that every read-back differs.
#pragma once

#include <QByteArray>
#include <QList>

namespace kivsim {

class Device;
class PointStore;

class HistoryPoints {
 public:
  // The device answers every write and keeps nothing of it.
  void setNeverEchoes(bool never) { neverEchoes_ = never; }
  bool neverEchoes() const { return neverEchoes_; }

  // The opcode 165 requests seen, in order: each request's data.
  const QList<QByteArray>& requests() const { return requests_; }
  void clear() { requests_.clear(); }

 private:
  friend void installHistoryPointHandlers(Device& device, PointStore& store, HistoryPoints& points);
  bool neverEchoes_ = false;
  QList<QByteArray> requests_;
};

// Makes `device` answer opcode 165 from the values of point type 19 in
// `store` (history point p of group g and index i is point 30 * g + i, from
// 0): a write (data 1, group, index, four values) sets parameters 1 to 4
// (the archive type 0 where the archive point is 0, 0, 0); a
// read (data 0, group, index, 0) answers 0, the group, the number n of the
// group's points from the index on, and the four values of each of those n
// points (so a read of index 0 lists the whole group, a read of a group's
// last point that point alone). A group above 2, an index above 29, a write
// of a point the device does not have or a wrong length is refused as an
// invalid request. Both must outlive the simulator's use of the handler.
void installHistoryPointHandlers(Device& device, PointStore& store, HistoryPoints& points);

}  // namespace kivsim
