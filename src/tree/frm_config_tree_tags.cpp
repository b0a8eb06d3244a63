// The point tags of a view's tree: the cache that every build empties, the
// read of a point type's tags (once per build), the captions that follow
// every tag written to the device or file, and the filling of a group's
// point captions when the user opens the group.
#include "tree/frm_config_tree.h"
#include "formkit/write_failure.h"
#include "dictionary/device_families.h"

#include <QWidget>

#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "runtime/error.h"
#include "tree/tree_rules.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "tree/tree_parts_p.h"
#include "runtime/text.h"

using namespace configtree;

namespace {

constexpr qint16 kClockPointType = 12;
// The cache keeps a tag of up to 50 characters; a longer one is cut.
constexpr int kTagLength = 50;

// The part of a point caption before its tag ("#3" of "#3, FT-7").
QString fixedPart(const QString& caption) {
  const qsizetype comma = caption.indexOf(QLatin1Char(','));
  return comma < 0 ? caption : caption.left(comma);
}

std::shared_ptr<clsView> requireView(const std::shared_ptr<clsView>& view) {
  if (!view || !view->Config()) throw rt::Error(rt::kObjectNotSet);
  return view;
}

}  // namespace

bool frmConfigTree::ReadPointTags(qint16 iPointType, qint16 iNumPoints, QStringList& sTags) {
  bool read = false;
  try {
    const std::shared_ptr<clsView> view = requireView(mView());
    if (iPointType < 0 || !DbSupport::PointTypeHasTag(*view, iPointType)) return false;
    if (iNumPoints <= 0) return true;
    ParameterList list;
    list.reserve(static_cast<size_t>(iNumPoints));
    for (qint16 i = 0; i < iNumPoints; ++i) list.push_back({{iPointType, static_cast<qint16>(i + 1), 0}, {}});
    // A failed read leaves both the caller's tags and the cache as they were.
    // The window does not close while the device is asked.
    const bool wasBuilding = mBuildingTree;
    mBuildingTree = true;
    qint16 result = -1;
    try {
      result = FormFuncs::tellReadFailure(view->Config()->ReadValues(list));
    } catch (...) {
      mBuildingTree = wasBuilding;
      throw;
    }
    mBuildingTree = wasBuilding;
    if (result != 0) return false;
    read = true;
    while (sTags.size() < iNumPoints) sTags << QString();
    for (qint16 i = 0; i < iNumPoints; ++i) {
      const QString tag = rt::trimBlanks(view->Config()->ValueText(list[static_cast<size_t>(i)])).left(kTagLength);
      sTags[i] = tag;
      view->PointTags().push_back(PointTagRow{iPointType, static_cast<qint16>(i + 1), tag});
    }
    return true;
  } catch (const rt::Error& e) {
    reportError("ReadPointTags", e);
    return read;
  }
}

bool frmConfigTree::GetPointTags(qint16 iPointType, qint16 iNumPoints, QStringList& sTags) {
  try {
    const std::shared_ptr<clsView> view = requireView(mView());
    while (sTags.size() < iNumPoints) sTags << QString();
    if (DbSupport::PointTypeHasTag(*view, iPointType)) {
      const std::vector<PointTagRow>& tags = view->PointTags();
      const bool cached = std::any_of(tags.begin(), tags.end(),
                                      [iPointType](const PointTagRow& row) { return row.pointType == iPointType; });
      if (!cached) {
        if (!ReadPointTags(iPointType, iNumPoints, sTags)) return false;
        // The captions show the tags just read.
        ParameterList list;
        for (qint16 p = 1; p <= iNumPoints; ++p) list.push_back({{iPointType, p, 0}, ParameterValue::text(sTags[p - 1])});
        UpdatePointTag(list);
        return true;
      }
      for (const PointTagRow& row : tags) {
        if (row.pointType != iPointType) continue;
        if (row.pointNumber < 1 || row.pointNumber > sTags.size()) throw rt::Error(rt::kSubscriptOutOfRange);
        sTags[row.pointNumber - 1] = row.tag;
      }
      return true;
    }
    if (iPointType == kClockPointType) {
      if (sTags.isEmpty()) sTags << QString();
      sTags[0] = QStringLiteral("Clock");
    }
    return true;
  } catch (const rt::Error& e) {
    reportError("GetPointTags", e);
    return false;
  }
}

void frmConfigTree::UpdatePointTag(const ParameterList& vTagList) {
  // A tag written during a build leaves the build's own flag as it was.
  const bool wasBuilding = mBuildingTree;
  mBuildingTree = true;
  try {
    const std::shared_ptr<clsView> view = requireView(mView());
    const qint16 kivType = view->KivType();
    const ConfigDataStore* data = view->ConfigData();
    // The module nodes of this tree's own device.
    const qint16 modules = devfamily::isMarlix237(kivType) ? view->Config()->NumPoints(pointtype::kModule, true) : 0;
    ui::TreeNodes& nodes = tree_->Nodes;
    for (const ParameterEntry& row : vTagList) {
      const qint16 t = row.key.PointType;
      const qint16 p = row.key.PointNumber;
      const QString* text = row.value.as<QString>();
      const QString tag = rt::trimBlanks(text ? *text : displayText(nullptr, row)).left(kTagLength);
      const QString prefix = treerules::GetNodeKeyPrefix(kivType, t, data);
      if (prefix.isEmpty()) continue;
      for (PointTagRow& cached : view->PointTags())
        if (cached.pointType == t && cached.pointNumber == p) cached.tag = tag;
      // User data points under a user display carry the display's slot after a "|".
      QString suffix;
      if (prefix.startsWith(QLatin1String("UDP"))) {
        for (int i = 1; i <= nodes.Count(); ++i) {
          const QString key = nodes(i).Key();
          if (key.left(4) != prefix) continue;
          const qsizetype bar = key.indexOf(QLatin1Char('|'));
          if (bar >= 0) suffix = key.mid(bar);
          break;
        }
      }
      const QString key = prefix + QString::number(p) + suffix;
      ui::Node main = nodes.find(key);
      if (!main) continue;
      const QString caption = fixedPart(main.Text()) + QStringLiteral(", ") + tag;
      main.setText(caption);
      if (!suffix.isEmpty()) {
        if (ui::Node same = nodes.find(key + QStringLiteral("SAM"))) same.setText(caption);
      }
      for (qint16 m = 1; m <= modules; ++m) {
        ui::Node onModule = nodes.find(prefix + QString::number(p) + QLatin1Char('M') + QString::number(m));
        if (!onModule) continue;
        onModule.setText(fixedPart(onModule.Text()) + QStringLiteral(", ") + tag);
        break;
      }
    }
  } catch (const rt::Error& e) {
    reportError("UpdatePointTag", e);
  }
  mBuildingTree = wasBuilding;
}

void frmConfigTree::fillStationMeters(const clsView& view) {
  ui::TreeNodes& nodes = tree_->Nodes;
  for (const auto& [pointType, prefix] : {std::pair{pointtype::kOrificeRun, "OM"}, std::pair{pointtype::kTurbineRun, "TM"}}) {
    const qint16 n = view.Config()->NumPoints(pointType);
    if (n <= 0) continue;
    ParameterList list;
    for (qint16 r = 1; r <= n; ++r) list.push_back({{pointType, r, 0}, {}});
    if (FormFuncs::tellReadFailure(view.Config()->ReadValues(list)) != 0) continue;
    for (const ParameterEntry& row : list) {
      ui::Node node = nodes.find(QString::fromLatin1(prefix) + QString::number(row.key.PointNumber));
      if (!node || node.Text().contains(QLatin1Char(','))) continue;
      node.setText(node.Text() + QStringLiteral(", ") + view.Config()->ValueText(row).trimmed());
    }
  }
}

void frmConfigTree::TreeView1_Expand(const ui::Node& node) {
  static const QStringList kNeverFilled{"root", "Opcode", "Flags", "SO", "ZE", "UDP", "UserC", "Modules"};
  QWidget* w = tree_->treeWidget();
  try {
    if (!node) return;
    const QString key = node.Key();
    const std::shared_ptr<clsView> view = mView();
    if (!view) return;
    const qint16 kivType = view->KivType();
    if (kNeverFilled.contains(key)) return;
    for (int m = 1; m <= 12; ++m)
      if (key == QLatin1Char('M') + QString::number(m)) return;
    if (key == QLatin1String("History") && !devfamily::isFlagship(kivType)) return;
    if (node.Children() == 0) return;
    ui::Node untagged;
    for (ui::Node child = node.Child(); child; child = child.Next()) {
      if (!child.Key().contains(QLatin1String("M_INFO")) && !child.Text().contains(QLatin1Char(','))) {
        untagged = child;
        break;
      }
    }
    if (!untagged) return;
    requireView(view);
    w->setCursor(Qt::BusyCursor);
    const qint16 t = nodePointType(*view, key);
    QString prefix;
    qint16 number = -1;
    SplitNodeKey(prefix, number, key);
    if (prefix == QLatin1String("M")) {
      // A module: the point types of its channels.
      for (ui::Node child = node.Child(); child; child = child.Next()) {
        QString childPrefix;
        qint16 childNumber = -1;
        SplitNodeKey(childPrefix, childNumber, child.Key());
        const qint16 ct = nodePointType(*view, childPrefix);
        if (ct < 0) continue;
        const qint16 n = view->Config()->NumPoints(ct);
        if (n <= 0) continue;
        QStringList tags;
        GetPointTags(ct, n, tags);
      }
    } else {
      const qint16 n = t >= 0 ? view->Config()->NumPoints(t) : qint16(0);
      if (t >= 0 && n > 0 && DbSupport::PointTypeHasTag(*view, t)) {
        QStringList tags;
        if (key.startsWith(QLatin1String("UserDisplay"))) {
          // The display's points: UDPA1|3 ... UDPAn|3.
          const QString childKey = untagged.Key();
          const QString pointPrefix = childKey.left(4);
          const qsizetype bar = childKey.indexOf(QLatin1Char('|'), 4);
          const QString suffix = bar >= 0 ? childKey.mid(bar) : QString();
          if (ReadPointTags(t, n, tags)) {
            for (qint16 j = 1; j <= n; ++j) {
              ui::Node point = tree_->Nodes(pointPrefix + QString::number(j) + suffix);
              // A caption that shows a tag already gets the new one in its place.
              point.setText(fixedPart(point.Text()) + QStringLiteral(", ") + tags[j - 1]);
            }
          }
        } else {
          GetPointTags(t, n, tags);
        }
      }
      if (t == pointtype::kStation) fillStationMeters(*view);
    }
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":TreeView1_Expand Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
  w->unsetCursor();
}
