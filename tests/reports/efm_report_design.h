// Custom EFM report designs as the report editor saves them: caption labels
// (on the canvas or in a frame), frames and text boxes at their twips,
// written to a report design file.
#pragma once

#include <QFile>
#include <QString>
#include <vector>

#include "displays/display_fixture.h"

namespace efmtest {

// One object of a design. `frame` is the 1-based position, among the
// design's frames, of the frame that holds it (0: the canvas).
struct DesignObject {
  const char* control;  // "Label", "Frame", "TextBox"
  int left, top, width, height;
  const char* text;
  int frame = 0;
};

inline QString writeReportDesign(const QString& path, const std::vector<DesignObject>& objects) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mIsReport = true;
  doc.mDisplayName = QStringLiteral("Custom");
  std::vector<QString> frames;
  for (const DesignObject& o : objects) {
    const QString control = QString::fromLatin1(o.control);
    const QString container = o.frame > 0 ? frames.at(static_cast<size_t>(o.frame - 1)) : QString();
    const QString property = control == QLatin1String("TextBox") ? QStringLiteral("Text") : QStringLiteral("Caption");
    DisplayObjectRecord& r = displaytest::addObject(doc, control, container, o.left, o.top, o.width, o.height,
                                                    {{property, QString::fromLatin1(o.text)}});
    if (control == QLatin1String("Frame")) frames.push_back(r.key());
  }
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.20"), 0));
  return path;
}

}  // namespace efmtest
