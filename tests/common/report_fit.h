// The texts of a report that its painted pages could not print whole, for
// the painted-page check of each report layout: a text its box holds at its
// font must print whole, and one its box cannot hold is narrowed, wrapped or
// cut as the renderer decides and says.
#pragma once

#include "report/render.h"

#include <QStringList>

namespace testreport {

inline const char* fitName(report::Fit fit) {
  switch (fit) {
    case report::Fit::Narrowed: return "narrowed";
    case report::Fit::Wrapped: return "wrapped";
    case report::Fit::Cut: return "cut";
  }
  return "?";
}

// Every page painted at the preview's resolution; each text not printed
// whole that its room could have held, and each of the layout's own texts
// (labels, captions) not printed whole, as "page N Name "text" cut (needs W
// of R twips)". A value wider than the box the layout gives it (a long
// parameter name) is narrowed or cut as the renderer decides, and is no
// fault; nor is a text of the controls named in `narrowedByDesign` that was
// narrowed (a box the layout gives less room than its own text needs).
inline QStringList textsNotWhole(const report::Document& doc, const QStringList& narrowedByDesign = {}) {
  std::vector<report::UnfitText> unfit;
  for (int i = 0; i < doc.pageCount(); ++i) report::pageImage(doc, i, 96, &unfit);
  QStringList out;
  for (const report::UnfitText& u : unfit) {
    if (u.kind == report::Kind::Field && u.needed > u.room) continue;
    if (u.fit == report::Fit::Narrowed && narrowedByDesign.contains(u.name)) continue;
    out << QStringLiteral("page %1 %2 \"%3\" %4 (needs %5 of %6 twips)")
               .arg(u.page + 1)
               .arg(u.name, u.text, QString::fromLatin1(fitName(u.fit)))
               .arg(u.needed)
               .arg(u.room);
  }
  return out;
}

}  // namespace testreport
