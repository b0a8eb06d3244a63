// The import lines' looks.
#include "rtunet/rtu_net_lines.h"

#include "rtunet/rtu_net_node_key.h"

namespace rtunet {

namespace {

LineLook plainShown() { return {}; }

// The line and its arrow have separate flags, so both are cleared. The other fields go back to
// their defaults, which also drops an earlier highlight.
LineLook plainHidden() {
  LineLook l;
  l.visible = false;
  l.arrowVisible = false;
  return l;
}

// Width 2 and yellow are what LineLook::highlighted() tests, so the two must change together. The
// arrow flags are left to the caller.
void highlight(LineLook& l) {
  l.visible = true;
  l.width = 2;
  l.colour = kLineYellow;
  l.onTop = true;
}

}  // namespace

// Reading never grows the vector; a number outside it gets the default look, which is visible.
LineLook ImportLines::look(qint16 importNumber) const {
  if (importNumber < 1 || static_cast<size_t>(importNumber) >= looks_.size()) return {};
  return looks_[static_cast<size_t>(importNumber)];
}

// Grows the vector on demand: at(5) on an empty one makes six looks, with index 0 unused. A later
// call may move the storage, so don't hold the reference across it. The number must not be
// negative.
LineLook& ImportLines::at(qint16 importNumber) {
  if (static_cast<size_t>(importNumber) >= looks_.size()) looks_.resize(static_cast<size_t>(importNumber) + 1);
  return looks_[static_cast<size_t>(importNumber)];
}

void ImportLines::ResetImportLines(const RtuNetDesign& design) {
  for (int i = 1; i <= design.importCount(); ++i)
    at(i) = design.mImports[static_cast<size_t>(i)].Status == -1 ? plainHidden() : plainShown();
}

void ImportLines::ShowImpExpLines(const RtuNetDesign& design, qint16 device) {
  for (int i = 1; i <= design.importCount(); ++i) {
    const RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(i)];
    if (imp.Status == -1) continue;
    at(i) = imp.RtuSrc == device || imp.RtuDst == device ? plainShown() : plainHidden();
  }
}

void ImportLines::hideAll(const RtuNetDesign& design) {
  for (int i = 1; i <= design.importCount(); ++i)
    if (design.mImports[static_cast<size_t>(i)].Status != -1) at(i) = plainHidden();
}

qint16 ImportLines::DrawTheLines(const RtuNetDesign& design, const QString& nodeKey) {
  const qint16 kind = NodeKind(nodeKey);
  const qint16 dev = NodeDevice(nodeKey);
  // Everything starts hidden and plain, so the highlight of the last click is gone before the
  // cases below show their own lines.
  hideAll(design);
  const auto live = [&](qint16 i) -> const RtuNetImportRecord& { return design.mImports[static_cast<size_t>(i)]; };
  // Shows the live imports `concerns` picks; returns them.
  const auto showWhere = [&](auto concerns) {
    std::vector<qint16> shown;
    for (int i = 1; i <= design.importCount(); ++i) {
      const RtuNetImportRecord& imp = live(i);
      if (imp.Status == -1 || !concerns(imp)) continue;
      LineLook& l = at(i);
      // Only the two flags need setting, because hideAll has just put width, colour and order back
      // to plain.
      l.visible = true;
      l.arrowVisible = true;
      shown.push_back(i);
    }
    return shown;
  };
  // The entry's own line among `shown` (and any sharing its line) highlighted, its arrow on top.
  const auto highlightEntry = [&](const std::vector<qint16>& shown) {
    const std::optional<RtuNetNodeKey> key = RtuNetNodeKey::decode(nodeKey);
    if (nodeKey.size() <= 3 || !key || key->importNumber < 1 || key->importNumber > design.importCount()) return;
    const qint16 line = live(key->importNumber).LineIndex;
    // Index 0 has to stop here, or every shown import with index 0 would match and be highlighted.
    if (line == 0) return;
    // Imports can share a line: if 2 and 5 both have LineIndex 3, a click on either highlights
    // both, provided both are shown.
    for (qint16 i : shown)
      if (live(i).LineIndex == line) {
        LineLook& l = at(i);
        highlight(l);
        l.arrowOnTop = true;
      }
  };
  switch (kind) {
    case nodekind::Network: ResetImportLines(design); return 0;
    case nodekind::Device: ShowImpExpLines(design, dev); return dev;
    case nodekind::PointType:
    case nodekind::Point: showWhere([dev](const RtuNetImportRecord& imp) { return imp.RtuSrc == dev; }); return 0;
    case nodekind::Parameter:
    case nodekind::MoreParameters: {
      const std::vector<qint16> shown = showWhere([dev](const RtuNetImportRecord& imp) { return imp.RtuSrc == dev; });
      // A "More Parameters" node has no parameter to match, so its empty text leaves the device's
      // outgoing lines shown without a highlight.
      const QString tlp = kind == nodekind::Parameter ? NodeTlpText(nodeKey) : QString();
      if (tlp.isEmpty()) return 0;
      // The comparison is on the exact IoTlp text, and every import of that parameter is
      // highlighted. Unlike highlightEntry, this leaves the arrows where they lie.
      for (qint16 i : shown)
        if (live(i).LineIndex != 0 && live(i).IoTlp == tlp) highlight(at(i));
      return 0;
    }
    // An import entry and its detail lines both carry the destination device and the import
    // number, so a click on a detail line highlights the import it belongs to.
    case 6:
    case 9: highlightEntry(showWhere([dev](const RtuNetImportRecord& imp) { return imp.RtuDst == dev; })); return 0;
    case 7: highlightEntry(showWhere([dev](const RtuNetImportRecord& imp) { return imp.RtuSrc == dev; })); return 0;
    default: return 0;
  }
}

}  // namespace rtunet
