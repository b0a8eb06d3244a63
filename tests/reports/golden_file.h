// The report tests' golden files: a text export compared with the file of
// that name in tests/reports/golden; VANTREL_UPDATE_GOLDEN=1 writes the file
// instead, for a person to review the change.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace reporttest {

inline QString goldenPath(const QString& name) { return QStringLiteral(VANTREL_REPORTS_GOLDEN_DIR "/") + name; }

inline void expectGolden(const QString& name, const QByteArray& actual) {
  const QString p = goldenPath(name);
  if (qEnvironmentVariableIntValue("VANTREL_UPDATE_GOLDEN") == 1) {
    QFile out(p);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(actual);
    return;
  }
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(p);
  EXPECT_EQ(f.readAll().toStdString(), actual.toStdString()) << "golden file " << qPrintable(name);
}

}  // namespace reporttest
