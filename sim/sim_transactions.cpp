// The transaction history's clear and log-now commands over the device's points and its store.
#include "sim_transactions.h"

#include "sim_files.h"
#include "sim_points.h"

#include <QByteArray>
#include <QTimeZone>

#include <algorithm>
#include <cstring>

namespace kivsim {

namespace {

constexpr int kConfig = 144;
constexpr int kPoints = 145;
constexpr int kAllocated = 0, kStored = 1, kLimitAction = 4, kClear = 5, kLock = 6, kLastLogged = 7;
constexpr int kTrigger = 0;

int numberOf(const QByteArray& bytes) {
  int value = 0;
  for (int i = static_cast<int>(bytes.size()) - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[i]);
  return value;
}

QByteArray bytesOf(int value, int length) {
  QByteArray bytes;
  for (int i = 0; i < length; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

bool nonZero(const QByteArray& bytes) { return bytes.count('\0') != bytes.size(); }

void setNumber(PointStore& store, int pointType, int point, int parameter, int value) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (def) store.setValue(pointType, point, parameter, bytesOf(value, def->length));
}

int number(const PointStore& store, int pointType, int point, int parameter) {
  return numberOf(store.value(pointType, point, parameter));
}

// One transaction: the item of every defined point of the set, in slot order.
QByteArray record(const PointStore& store, int point) {
  QByteArray r;
  for (int p = 3; store.parameter(kPoints, p); p += 2) {
    const QByteArray tlp = store.value(kPoints, point, p);
    if (tlp.size() != 3 || !nonZero(tlp)) continue;
    const int type = static_cast<quint8>(tlp[0]), number = static_cast<quint8>(tlp[1]),
              parameter = static_cast<quint8>(tlp[2]);
    const ParameterDef* def = store.parameter(type, parameter);
    const int code = def ? transactionDataType(def->dataType, def->length) : 19;
    QByteArray value = def && code != 19 ? store.value(type, number, parameter) : QByteArray();
    const int size = code == 19 ? 7 : def->length;
    value = value.left(size);
    value.append(QByteArray(size - value.size(), '\0'));
    r.append(static_cast<char>(code));
    r.append(value);
  }
  return r;
}

QByteArray floatItem(float v) {
  quint32 bits = 0;
  std::memcpy(&bits, &v, 4);
  return QByteArray(1, 7) + bytesOf(static_cast<int>(bits), 4);
}

quint32 secondsOf(const QDateTime& t) {
  const qint64 s = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).secsTo(
      QDateTime(t.date(), t.time(), Qt::UTC));
  return s < 0 ? 0 : static_cast<quint32>(std::min<qint64>(s, 0xFFFFFFFF));
}

}  // namespace

int transactionDataType(const QString& dataType, int length) {
  const QString t = dataType.trimmed().toUpper();
  if (t == QLatin1String("UINT8")) return 1;
  if (t == QLatin1String("INT8")) return 2;
  if (t == QLatin1String("UINT16")) return 3;
  if (t == QLatin1String("INT16")) return 4;
  if (t == QLatin1String("UINT32")) return 5;
  if (t == QLatin1String("INT32")) return 6;
  if (t == QLatin1String("FL")) return 7;
  if (t == QLatin1String("DOUBLE")) return 8;
  if (t == QLatin1String("BIN")) return 17;
  if (t == QLatin1String("TLP")) return 18;
  if (t == QLatin1String("TIME")) return 20;
  if (t == QLatin1String("AC")) {
    static constexpr int kTexts[] = {3, 7, 10, 12, 20, 30, 40};
    for (int i = 0; i < 7; ++i)
      if (kTexts[i] == length) return 9 + i;
  }
  return 19;
}

void fillPersonaTransactions(DeviceFiles& files) {
  const auto at = [](int month, int day, int hour, int minute) {
    return secondsOf(QDateTime(QDate(2024, month, day), QTime(hour, minute)));
  };
  files.setTransactionBlock(8);
  files.setTransactionListPage(5);
  // Set 1: Gross Vol, Net Vol and Temp of two loads.
  files.setTransaction(0, 1, floatItem(1234.5f) + floatItem(1180.25f) + floatItem(15.5f), at(3, 5, 8, 0));
  files.setTransaction(0, 2, floatItem(980.75f) + floatItem(941.5f) + floatItem(16.25f), at(3, 5, 9, 30));
  // Set 2: a number and a time beyond the signed fields, a value of a type
  // the program cannot show (19, stepped over) and one whose length is
  // unknown (16, the end of the read); then more values than points.
  files.setTransaction(1, 40000,
                       floatItem(42.0f) + QByteArray(1, 19) + QByteArray("ABCDEFG") + QByteArray(1, 16) + floatItem(7.0f),
                       secondsOf(QDateTime(QDate(2040, 1, 2), QTime(3, 4, 5))));
  files.setTransaction(1, 40001, floatItem(1.0f) + floatItem(2.0f) + floatItem(3.0f) + floatItem(4.0f) + floatItem(5.0f),
                       secondsOf(QDateTime(QDate(2040, 1, 3), QTime(0, 0))));
  for (int n = 1; n <= 7; ++n)
    files.setTransaction(2, n, floatItem(100.0f * n) + floatItem(99.0f * n) + floatItem(20.0f + n), at(4, n, 12, 0));
  files.clearTransactions(3);
}

void installTransactionHistory(PointStore& store, DeviceFiles& files, std::function<QDateTime()> now) {
  store.addWriteBehaviour([&store, &files, now](int pointType, int point, int parameter, const QByteArray& bytes) {
    if (!nonZero(bytes)) return;
    if (pointType == kConfig && parameter == kClear) {
      files.clearTransactions(point);
      setNumber(store, kConfig, point, kStored, 0);
      setNumber(store, kConfig, point, kClear, 0);
      return;
    }
    if (pointType != kPoints || parameter != kTrigger) return;
    setNumber(store, kPoints, point, kTrigger, 0);
    // Only a locked set, whose points are fixed, logs.
    if (number(store, kConfig, point, kLock) != 1) return;
    const int allocated = number(store, kConfig, point, kAllocated);
    int stored = number(store, kConfig, point, kStored);
    if (allocated <= 0) return;
    if (stored >= allocated) {
      if (number(store, kConfig, point, kLimitAction) == 1) return;
      files.dropOldestTransaction(point);
    } else {
      ++stored;
    }
    const int transaction = (number(store, kConfig, point, kLastLogged) + 1) & 0xFFFF;
    files.setTransaction(point, transaction, record(store, point), now ? secondsOf(now()) : 0);
    setNumber(store, kConfig, point, kStored, stored);
    setNumber(store, kConfig, point, kLastLogged, transaction);
  });
}

}  // namespace kivsim
