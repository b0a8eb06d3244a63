// The first sections of a meter run's block in an AGA/DET export: the
// meter configuration (the four input references and the calculation
// type) and the seven point blocks (the meter point, the second meter-run
// point, the four input points and an empty block), with the values of
// point types 41, 45 and 47 placed at fixed places inside them.
//
// A section's rows of the field offset table are taken by position: the
// meter configuration is row 5, the point blocks rows 6 to 12.
#pragma once

#include <QString>
#include <QVector>

namespace dorvex {

class ctlDorvex;

// What the meter configuration leaves for the writers of the same run.
struct MeterRunValues {
  QString mMeterCalcType;  // "AGA3" or "AGA7"
  QString mMeterInputTlp1, mMeterInputTlp2, mMeterInputTlp3, mMeterInputTlp4;
};

// The rows of the field offset table a meter run's writers take.
constexpr int kMeterConfigRow = 5;
constexpr int kFirstPointBlockRow = 6;
constexpr int kHistoryNumbersRow = 13;
constexpr int kHistoryDefinitionsRow = 14;
constexpr int kPeriodicHistoryRow = 15;
constexpr int kDailyHistoryRow = 16;

// One configuration row of a point as the block writers take it.
struct PointRow {
  int parameter = 0;
  QString value, dataType;
  int length = 0;
};
// The rows of point (T, point number): the converted configuration's in
// its order for the flagship series, else the file's rows that the
// dictionary defines for the device type at the file's dictionary version,
// by parameter.
QVector<PointRow> PointRows(ctlDorvex& c, int pointType, int pointNumber);

void WriteMeterConfigSection(ctlDorvex& c, qint16 m);
void WritePointType7Blocks(ctlDorvex& c, qint16 m);
void WritePointType10Blocks(ctlDorvex& c, qint16 m);
void WriteInputPointBlock1(ctlDorvex& c, qint16 m);
void WriteInputPointBlock2(ctlDorvex& c, qint16 m);
void WriteInputPointBlock3(ctlDorvex& c, qint16 m);
void WriteInputPointBlock4(ctlDorvex& c, qint16 m);
void WriteUndefinedPointBlock(ctlDorvex& c, qint16 m);
// A general point block into the next block row (`row`, 6 to 12); `input`
// is 1 to 4 for an input point reference, else 0.
void WritePointBlock(ctlDorvex& c, int row, qint16 m, const QString& tlp, int input);
void WritePointType41Block(ctlDorvex& c, qint16 m);
void WritePointType45Block(ctlDorvex& c, qint16 m);
void WritePointType47Fields(ctlDorvex& c, qint16 m);

}  // namespace dorvex
