// The names of the device files a configuration carries.
#include "transfer/device_file_names.h"

#include <cmath>

namespace transfer {

namespace {

constexpr qsizetype kNameField = 25;

}  // namespace

bool isResourceFileName(const QString& name) {
  const QString head = name.left(3).toUpper();
  return head == QLatin1String("ISP") || head == QLatin1String("IDS");
}

bool isSoftPointFileName(const QString& name) {
  // The length keeps the "d" and the ending apart. "d.sfp" passes with no number in it, and
  // softPointFileId then gives 0.
  return name.size() >= 5 && name.startsWith(QLatin1Char('d')) && name.endsWith(QLatin1String(".sfp"));
}

int softPointFileId(const QString& name) {
  // Starts after the leading letter and takes ASCII digits only, since isDigit also accepts the
  // digits of other scripts.
  qsizetype i = 1;
  QString number;
  while (i < name.size() && name[i].isDigit() && name[i].unicode() < 128) number += name[i++];
  if (i < name.size() && name[i] == QLatin1Char('.')) {
    QString fraction;
    for (qsizetype j = i + 1; j < name.size() && name[j].isDigit() && name[j].unicode() < 128; ++j) fraction += name[j];
    // The point counts only when digits follow it: "d12.sfp" gives 12, while "d2.5.sfp" gives 2.5,
    // which rounds to 2, and "d3.5.sfp" rounds to 4.
    if (!fraction.isEmpty()) number += QLatin1Char('.') + fraction;
  }
  if (number.isEmpty()) return 0;
  const double value = std::nearbyint(number.toDouble());  // the default rounding: halves to even
  // The limit is applied before the cast, because converting a double too large for int is
  // undefined.
  if (value > 32767) return 32767;
  return static_cast<int>(value);
}

bool mayWriteDeviceFile(const QString& name, DeviceFileKind kind) {
  if (name.isEmpty() || name.size() > kNameField) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return kind == DeviceFileKind::Resource ? isResourceFileName(name) : isSoftPointFileName(name);
}


}  // namespace transfer
