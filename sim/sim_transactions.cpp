// The transaction history's clear and log-now commands over the device's points and its store.
#include "sim_transactions.h"

#include "sim_files.h"
#include "sim_points.h"

#include <QByteArray>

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

// One transaction: its number, then the set's description and each archive
// point's TLP as the set holds them.
QByteArray record(const PointStore& store, int point, int transaction) {
  QByteArray r = bytesOf(transaction, 2);
  r.append(store.value(kPoints, point, 1));
  for (int p = 3; store.parameter(kPoints, p); p += 2) r.append(store.value(kPoints, point, p));
  return r;
}

}  // namespace

void installTransactionHistory(PointStore& store, DeviceFiles& files) {
  store.addWriteBehaviour([&store, &files](int pointType, int point, int parameter, const QByteArray& bytes) {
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
    files.setTransaction(point, transaction, record(store, point, transaction));
    setNumber(store, kConfig, point, kStored, stored);
    setNumber(store, kConfig, point, kLastLogged, transaction);
  });
}

}  // namespace kivsim
