// Downloading a saved configuration file back into the simulated device by
// the download window: the points written per set of ticked items, in order,
// with the values of the file; the event entries; a refused point answered
// Yes and No; Cancel at the run's checkpoints; a failed reconnect; the
// warm start of the 237; the automatic restore.
#include "download_fixture.h"

#include "device/cls_kiv.h"
#include "link/device_text.h"

using namespace downloadtest;

namespace {

const QString kCompleted = QStringLiteral("Download Configuration COMPLETED.");

QString valueOf(clsKiv& kiv, int pointType, int point, int parameter) {
  std::optional<PointValues> v = kiv.GetPointData(static_cast<qint16>(pointType), static_cast<qint16>(point), true);
  return v && parameter < v->size() ? v->at(parameter).second : QStringLiteral("<none>");
}

QStringList series(const QString& pointType, int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << pointType + QLatin1Char('.') + QString::number(i);
  return out;
}

}  // namespace

TEST_F(DownloadTest, TheFlagshipWritesTheTickedPointTypesInOrderWithTheFilesValues) {
  prepare(QStringLiteral("960"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = 'Edited' WHERE PointType = 98 AND PointNumber = 2 AND "
                          "Parameter = 0"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '0.5' WHERE PointType = 117 AND Parameter = 8"));
  messages->queueAnswer(ui::Answer::Yes);
  QString last;
  const qint16 result = download([&](frmDownloadConfiguration& f) {
    // Soft Points, Modbus Parameters, FST Parameters, FST Register Tags, PID Control.
    tickAndDownload(f, {22, 29, 17, 18, 15});
    last = status(f);
  });
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(result, kDownloadCompleted);
  // Items in index order; the FST points after every other item.
  EXPECT_EQ(pointWrites(), QStringList() << series("110", 1, 2) << series("98", 1, 6) << series("117", 1, 2)
                                         << series("96", 1, 2) << series("97", 1, 2));
  EXPECT_EQ(valueOf(*kiv, 98, 2, 0), QStringLiteral("Edited"));
  EXPECT_EQ(valueOf(*kiv, 117, 1, 8).toDouble(), 1.0);
  EXPECT_EQ(valueOf(*kiv, 96, 1, 26).toDouble(), 0.0);
  ASSERT_EQ(events.entries().size(), 2);
  EXPECT_EQ(events.entries()[0].text, QByteArray("Config From File"));
  EXPECT_EQ(events.entries()[1].text, QByteArray("site.960        "));
}
