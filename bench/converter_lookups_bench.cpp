// The converters' hot paths on a run of realistic size: named TLP texts
// turned into numbers through TlpToNumeric over a parameter list of 20,000
// rows, and fields written through WriteField into an export file. Prints
// records per second; the look-ups are by key, so their rate does not fall
// with the size of the list (goal: 100,000 a second or more).
#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <cstdio>

#include "converters/core/field_writer.h"
#include "converters/core/lookups.h"

int main() {
  conv::PointTypeList types;
  conv::ParameterList parameters;
  constexpr int kTypes = 200, kParametersPerType = 100;  // 20,000 rows
  for (int t = 1; t <= kTypes; ++t) {
    types.add({t + 200, QStringLiteral("T%1").arg(t)});
    for (int p = 0; p < kParametersPerType; ++p) parameters.add({t + 200, p, QStringLiteral("P%1").arg(p)});
  }
  conv::XrefTable xref;
  conv::DeviceContext device;
  device.kivType = 3;

  QVector<QString> texts;
  constexpr int kTlps = 100000;
  texts.reserve(kTlps);
  for (int i = 0; i < kTlps; ++i)
    texts.push_back(QStringLiteral("T%1 %2,P%3").arg(1 + i % kTypes).arg(1 + i % 50).arg((i * 7) % kParametersPerType));

  QElapsedTimer timer;
  timer.start();
  qint64 found = 0;
  for (QString text : texts)
    if (!conv::TlpToNumeric(device, types, parameters, xref, text).startsWith(QLatin1Char('0'))) ++found;
  const double tlpSeconds = timer.nsecsElapsed() / 1e9;

  conv::ExportFile file;
  const char* typeNames[] = {"UINT8", "UINT16", "INT16", "UINT32", "FL", "AC", "TLP", "INT32"};
  const QString values[] = {QStringLiteral("12"), QStringLiteral("1200"), QStringLiteral("-2"), QStringLiteral("66000"),
                            QStringLiteral("3.25"), QStringLiteral("Meter run"), QStringLiteral("7,2,16"),
                            QStringLiteral("1")};
  QString dataTypes[8];
  for (int i = 0; i < 8; ++i) dataTypes[i] = QString::fromLatin1(typeNames[i]);
  constexpr int kFields = 1000000;
  const conv::TlpToNumericFn toNumeric = [&](QString& tlp) {
    return conv::TlpToNumeric(device, types, parameters, xref, tlp);
  };
  timer.restart();
  qint32 position = 1;
  for (int i = 0; i < kFields; ++i) {
    if (position > 30 * 110814) position = 1;  // thirty DET meter blocks
    conv::WriteField(file, values[i % 8], dataTypes[i % 8], position, 10, toNumeric);
  }
  const double fieldSeconds = timer.nsecsElapsed() / 1e9;

  std::printf("TlpToNumeric: %d named TLPs over %d parameter rows in %.3f s: %.0f a second (%lld found)\n", kTlps,
              kTypes * kParametersPerType, tlpSeconds, kTlps / tlpSeconds, static_cast<long long>(found));
  std::printf("WriteField: %d fields in %.3f s: %.0f a second (%lld bytes)\n", kFields, fieldSeconds,
              kFields / fieldSeconds, static_cast<long long>(file.bytes().size()));
  std::printf("goal: 100000 look-ups a second or more: %s\n", kTlps / tlpSeconds >= 100000 ? "met" : "NOT MET");
  return 0;
}
