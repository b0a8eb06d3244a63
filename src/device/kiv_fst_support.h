// Reading and writing function sequence tables (FSTs) of a connected device: the point
// type the device keeps its FST points under, an FST's code size, its version
// and description texts, and its code bytes. The configuration save and the
// FST editor's read-back use these, and the configuration download writes
// them back; each reaches the device through the view's Config object.
//
// FST numbers count from 1; a raw request carries the FST index (number - 1).
// The roads by device type:
//   - older controllers (2, 3, 16, 18): the FST memory area, read by address
//     (opcode 163);
//   - flagship series (6, 11, 15): opcode 80, offsets low byte first, code
//     replies counted;
//   - every other type: opcode 80, offsets high byte first;
//   - type 1: no texts and no code are read.
#pragma once

#include "device/fst_version_support.h"
#include "runtime/failure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

class ViewAccess;

namespace KivFstSupport {

// The result of a read that failed through a reply that does not fit the
// request or through a run-time error; its failure says which.
inline constexpr qint16 kFstRunTimeFailure = -99;

// 96 for device types 6, 11 and 15, 16 for every other device type.
qint16 FstPointType(qint16 kivType);

// The reads below show nothing: a failure comes back in the outcome (the
// read's result, or kFstRunTimeFailure with a reply that does not fit or a
// run-time error), for the caller to tell.

// Parameter 25 of the FST point. 0 with the size; a failed read gives the
// read's result and a size of 0.
rt::Outcome ReadFstCodeSize(ViewAccess& view, qint16 fstNumber, qint32& size);

// The code sizes of FSTs 1 to `count` read together in one parameter list:
// 0 with entry i of `sizes` holding FST i + 1's; otherwise the read's result
// and no sizes (a caller may then read them one by one to learn which fails).
rt::Outcome ReadFstCodeSizes(ViewAccess& view, qint16 count, std::vector<qint32>& sizes);

// The FST's version and description texts, trimmed; both are emptied first,
// so a failure leaves them empty. 0, or the exchange's result.
rt::Outcome ReadFstVersionInfo(ViewAccess& view, qint16 fstNumber, QString& version, QString& description);

// The first `size` code bytes of the FST into `code` from index 0; `code`
// must be at least `size` bytes long (the caller sizes it). 0 when every byte
// arrived; the failed exchange's result; kFstRunTimeFailure with its failure
// (a reply that does not fit the request or the array, or that brings no
// bytes).
rt::Outcome ReadFstCode(ViewAccess& view, qint16 fstNumber, qint32 size, QByteArray& code);

// --- writes -------------------------------------------------------------------------
// The writes show nothing either: each gives an outcome, 0 when the device
// took it; a failed exchange's result; a refusal of the routine's own (code
// too large, a move the device did not finish) or a run-time error with its
// failure, whose sentence the caller shows.

// Stores `value` high byte first at `index` and `index` + 1 of `buffer` (the
// general group's code offsets). An index outside the buffer gives False,
// with the buffer unchanged.
bool FST_Put_I2(QByteArray& buffer, int index, qint16 value);

// The code size: opcode 162 on the older controllers, opcode 80 on the
// flagship series, parameter 25 of the FST point on the general group.
// True when written, and True without a request on the types that take no
// FST (1, 7, 9, 14, 17 and codes outside 2 to 18). A size beyond 32767, or
// beyond the older controllers' 8000-byte memory, is refused before any request.
rt::Outcome WriteFstSize_(ViewAccess& view, qint16 fstNumber, qint32 size);
// The version (8 characters, 10 on the flagship series) and the description
// (40), each blank-padded and cut to its field. A failure without a request
// on the types that take no FST.
rt::Outcome WriteFstInfo_(ViewAccess& view, qint16 fstNumber, const QString& version, const QString& description);
// The code, all of `code`. The older controllers move their FST memory
// first, place the code after the FST's start (FST 4 at the end of the code
// area), write its size, the code in chunks of 200 bytes and the pointers,
// and their failure says which of these failed (once the size or code is
// being written, also that the FST in the device is incomplete); the opcode 80 road writes the code alone
// in chunks of 235 bytes (the callers write size and texts). Code beyond
// 32767 bytes, beyond the older controllers' 8000-byte area, or an FST
// number they do not have (1 to 4) fails before any request; the move is
// polled once a second for 20 seconds.
rt::Outcome WriteFstToKiv_(ViewAccess& view, qint16 fstNumber, const QByteArray& code);

// The clear request of FST `fstNumber`: on the older controllers the clear
// command of the FST memory area (the FST's run status untouched), on the
// flagship series a code size of 0, on device type 10 one zero code byte at
// offset 0. 0 when the device took it; other types are refused (a
// programming fault's failure).
rt::Outcome ClearFstCode_(ViewAccess& view, qint16 fstNumber);

// The device object's GetFstVersionInfo answered with ReadFstVersionInfo
// (the program's composition installs it), its failure given back.
class FstVersionInfoReader : public FstVersionReader {
 public:
  rt::Outcome readFstVersion(ViewAccess* view, qint16 fstNumber, QString& version, QString& description) override;
};

}  // namespace KivFstSupport
