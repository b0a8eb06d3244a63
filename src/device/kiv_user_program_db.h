// UserProgramDbSupport: the cache, in kiv_user_program.mdb, of what the
// program has learnt about the user programs running in devices: the
// user-defined point types each program adds, their parameters, and the bytes
// of the program's user displays. Definitions and displays read from one
// device are taken from the cache on every later connection to any device
// running the same program (same device type, name, version, date and
// point-type list), instead of being read from the device again.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

#include "runtime/failure.h"

class ConfigSource;
class ViewAccess;

namespace UserProgramDbSupport {

// Full path of kiv_user_program.mdb: beside the dictionary kiv.mdb.
QString userProgramDbFile();

// Stores the programs, point types and parameters of an online device (its
// Config object) that the cache does not hold yet. Only device types 6, 10,
// 11 and 15 are cached. All of it or, after a failure, nothing. Shows
// nothing: the failure (a read-only, full or damaged cache in words) is
// given back for the caller to tell; none when it worked.
[[nodiscard]] std::optional<rt::Failure> UserProgramDbDataPut(ConfigSource& TheDevice);
// Adds the cached point types of every program of the device to the view's
// user-defined point types (those it does not define yet) and records each
// program's cache identifier; adds nothing when nothing is cached. The
// failure of a cache that cannot be read is given back, as above.
[[nodiscard]] std::optional<rt::Failure> UserProgramDbDataGet(ConfigSource& TheDevice);

// What a display step of the cache did: `done` when it stored, took or
// deleted a row; the failure when the cache could not be read or changed
// (nothing done then). Reads as `done`.
struct [[nodiscard]] CacheStep {
  CacheStep(bool stepDone) : done(stepDone) {}  // NOLINT(google-explicit-constructor): a step reads as done
  CacheStep(bool stepDone, rt::Failure why) : done(stepDone), failure(std::move(why)) {}
  explicit operator bool() const { return done; }
  bool done = false;
  std::optional<rt::Failure> failure;
};

// The bytes of user display iDisplayNumber (from 1) of an online device's
// program: stored (done when a row was stored), taken (done when a stored
// display of at least one byte was found; Buf then holds it, else Buf is
// left as it was), deleted (done when a stored row was deleted). Displays of
// a program the cache does not know are never stored or taken.
CacheStep UserProgramDbDisplayPut(ViewAccess& TheView, qint16 iDisplayNumber, const QByteArray& Buf);
CacheStep UserProgramDbDisplayGet(ViewAccess& TheView, qint16 iDisplayNumber, QByteArray& Buf);
CacheStep UserProgramDbDisplayDelete(ViewAccess& TheView, qint16 iDisplayNumber);

// Display bytes up to this many go into Data, the rest into Data2.
constexpr int kDisplayDataBytes = 65536;

}  // namespace UserProgramDbSupport
