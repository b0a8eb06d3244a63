// The simulated device's clock: opcodes 7 and 8 and the clock point.
#include "sim_clock.h"
#include "sim_bytes.h"

#include "app/clock.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kErrInvalidRequest = 4;

int at(const QByteArray& data, int i) { return byteAt(data, i); }

// Whether the family sends the year as 16 bits (flagship), as two digits with
// the century four bytes on (types 4, 5, 8, 10, 12, 13), or as two digits.
enum class YearLayout { Full, TwoDigitsAndCentury, TwoDigits };

YearLayout yearLayout(const Device& device) {
  if (device.isFlagship()) return YearLayout::Full;
  switch (device.kivType()) {
    case 4:
    case 5:
    case 8:
    case 10:
    case 12:
    case 13: return YearLayout::TwoDigitsAndCentury;
    default: return YearLayout::TwoDigits;
  }
}

qint64 secondsSince1970(const QDateTime& t) {
  return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).secsTo(QDateTime(t.date(), t.time(), Qt::UTC));
}

// The n-th (5: last) given weekday (1 Sunday .. 7 Saturday) of a month, at `hour`.
QDateTime ruleDate(int year, int month, int week, int day, int hour) {
  const int qtDay = day == 1 ? 7 : day - 1;
  QDate d(year, month, 1);
  while (d.dayOfWeek() != qtDay) d = d.addDays(1);
  d = d.addDays(7 * (week - 1));
  if (week == 5)
    while (d.addDays(7).month() == month) d = d.addDays(7);
  return QDateTime(d, QTime(hour, 0));
}

}  // namespace

DeviceClock::DeviceClock(Device& device, const QDateTime& start) : device_(device), base_(start), baseMs_(app::msecs()) {
  device.setHandler(opcode::kReadClock, [this](const QByteArray&) {
    const QDateTime t = now();
    QByteArray reply;
    for (int v : {t.time().second(), t.time().minute(), t.time().hour(), t.date().day(), t.date().month()})
      reply.append(static_cast<char>(v));
    const int year = t.date().year();
    if (device_.isFlagship()) {
      reply.append(static_cast<char>(year & 0xFF));
      reply.append(static_cast<char>((year >> 8) & 0xFF));
    } else {
      reply.append(static_cast<char>(year % 100));
    }
    reply.append(static_cast<char>(t.date().dayOfWeek()));
    return reply;
  });
  device.setHandler(
      opcode::kSetClock,
      [this](const QByteArray& data) {
        const YearLayout layout = yearLayout(device_);
        const int expected = layout == YearLayout::Full ? 7 : layout == YearLayout::TwoDigitsAndCentury ? 9 : 6;
        if (data.size() != expected) throw ErrorAnswer{kErrInvalidRequest};
        int year = 0;
        switch (layout) {
          case YearLayout::Full: year = at(data, 5) | (at(data, 6) << 8); break;
          case YearLayout::TwoDigitsAndCentury: year = at(data, 8) * 100 + at(data, 5); break;
          case YearLayout::TwoDigits: year = (at(data, 5) < 70 ? 2000 : 1900) + at(data, 5); break;
        }
        const QDate d(year, at(data, 4), at(data, 3));
        const QTime t(at(data, 2), at(data, 1), at(data, 0));
        if (!d.isValid() || !t.isValid()) throw ErrorAnswer{kErrInvalidRequest};
        set(QDateTime(d, t));
        ++sets_;
        return QByteArray();
      },
      Access::Write);
}

QDateTime DeviceClock::now() const { return base_.addMSecs(app::msecs() - baseMs_); }

void DeviceClock::set(const QDateTime& time) {
  base_ = time;
  baseMs_ = app::msecs();
}

int DeviceClock::clockPointType(const Device& device) { return device.isFlagship() ? 136 : 12; }

void DeviceClock::writeClockPoint(PointStore& store) const {
  const int t = clockPointType(device_);
  const QDateTime n = now();
  setNumber(store, t, 0, 0, n.time().second());
  setNumber(store, t, 0, 1, n.time().minute());
  setNumber(store, t, 0, 2, n.time().hour());
  setNumber(store, t, 0, 3, n.date().day());
  setNumber(store, t, 0, 4, n.date().month());
  if (t == 136) {
    setNumber(store, t, 0, 5, n.date().year());
  } else {
    setNumber(store, t, 0, 5, n.date().year() % 100);
    setNumber(store, t, 0, 9, n.date().year() / 100);
  }
}

void DeviceClock::keepClockPoint(PointStore& store) {
  const int t = clockPointType(device_);
  // Parameter numbers of the rules: enable, start hour/day/week/month, current start, then the end's.
  const int enable = t == 136 ? 8 : 10;
  const int start = enable + 2 - (t == 136 ? 0 : 1);
  const int year = now().date().year();
  const QDateTime from = ruleDate(year, 3, 2, 1, 2);
  const QDateTime to = ruleDate(year, 11, 1, 1, 2);
  setNumber(store, t, 0, enable, 1);
  const int rules[2][4] = {{2, 1, 2, 3}, {2, 1, 1, 11}};
  for (int half = 0; half < 2; ++half) {
    const int first = start + 5 * half;
    for (int k = 0; k < 4; ++k) setNumber(store, t, 0, first + k, rules[half][k]);
    setNumber(store, t, 0, first + 4, static_cast<double>(secondsSince1970(half == 0 ? from : to)));
  }
  writeClockPoint(store);
  for (std::uint8_t op : {std::uint8_t(180), std::uint8_t(167)}) {
    Device::Handler inner = device_.handler(op);
    if (!inner) continue;
    device_.setHandler(op, [this, &store, inner](const QByteArray& data) {
      writeClockPoint(store);
      return inner(data);
    });
  }
}

}  // namespace kivsim
