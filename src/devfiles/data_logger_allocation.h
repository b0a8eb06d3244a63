// The data logger's history point allocation: segment 1 takes what the other
// segments leave of the module's maximum, and a new allocation goes to the
// device shrinking segments first so that the total never passes the maximum
// on the way.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace datalogger {

// The most segments a module keeps and the most history points of one segment.
constexpr int kMaxSegments = 8;
constexpr int kMaxPointsPerSegment = 100;

struct Allocation {
  int total = 0;      // the points of segments 2 onward
  int remainder = 0;  // segment 1's: the maximum less the total (negative when they exceed it)
  bool fits = true;   // total within the maximum
};
// `others`: the Number of Points texts of segments 2 onward; a text that is
// no number counts as 0.
Allocation allocate(int maxPoints, const QStringList& others);

// The message shown when the other segments take more than the maximum.
QString allocationMessage(int maxPoints);

struct AllocationWrite {
  int segment = 0;  // from 0
  int points = 0;
};
// The writes of a new allocation, in the device's order: the segments that
// shrink (2 onward, then 1), then those that grow (2 onward, then 1).
// Segments whose count stays are not written.
std::vector<AllocationWrite> allocationWrites(const std::vector<int>& read, const std::vector<int>& typed);

// The characters the device keeps in a description: the printable ASCII ones.
bool isPlainCharacter(int code);
bool isPlainText(const QString& text);
// A Deadband the device keeps: a finite number within single precision.
bool isDeadbandText(const QString& text);

}  // namespace datalogger
