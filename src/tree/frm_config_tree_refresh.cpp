// View > Refresh User Program Tree: a user program that runs in the device
// may change the number of points of its point types. The refresh asks the
// device for its configuration again and brings the points under each
// program display in step with the counts it reports: points are added up to
// a raised count, removed above a lowered one, and every point's tag is read
// again.
#include "tree/frm_config_tree.h"

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/user_data_points.h"
#include "link/frame.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "tree/device_picture_pane.h"
#include "views/views.h"
#include "dictionary/device_families.h"
#include "device/device_session.h"
#include "dictionary/feature_support.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/user_display_tables.h"

#include "tree/tree_parts_p.h"

using namespace configtree;

namespace {

const QString kDisplayPrefix = QStringLiteral("UserDisplay");


// The point number in a display point's key: UDPB12|5 gives 12.
int pointNumberOf(const QString& key) {
  const qsizetype bar = key.indexOf(QLatin1Char('|'));
  return key.mid(4, bar < 0 ? -1 : bar - 4).toInt();
}

}  // namespace

qint16 frmConfigTree::RefreshUserPointCount(qint16 t, const std::array<std::uint8_t, 256>& buffer, int length) {
  const std::shared_ptr<clsView> view = mView();
  if (!view) return -1;
  int x = -1;
  if (devfamily::isMarlix237(view->KivType())) {
    if (t >= 22 && t <= 59) x = t + 24;
  } else if (t >= 60) {
    x = t - 35;
  }
  // Only bytes the reply holds count: its header and the data length it gives.
  const int valid = std::min<int>(buffer[5] + 6, std::max(length, 6));
  if (x <= 0 || x >= valid || x >= static_cast<int>(buffer.size())) return -1;
  const std::uint8_t count = buffer[static_cast<size_t>(x)];
  if (ConfigDataStore* data = view->ConfigData()) {
    ConfigReplyCache& reply = supported(data->as<ConfigReplyCache>());
    if (reply.KivConfig(x) != count) {
      std::array<std::uint8_t, 256> copy{};
      for (int i = 0; i < static_cast<int>(copy.size()); ++i) copy[static_cast<size_t>(i)] = reply.KivConfig(i);
      copy[static_cast<size_t>(x)] = count;
      reply.StoreKivConfig(copy);
    }
  }
  return count;
}

void frmConfigTree::RefreshUserProgramTree() {
  try {
    if (!mHasUserDataPoints) return;
    if (mScanState == 1) return;
    const std::shared_ptr<clsView> view = mView();
    if (!view || !view->Config() || !view->ConfigData())
      throw rt::Error(rt::kObjectNotSet);
    frame::Buffer buffer{};
    int length = 0;
    // The view's own copy of the reply stays; only the bytes of user point counts follow.
    if (supported(view->Config()->as<DeviceSession>()).ReadConfig(buffer, length, false) != 0) return;

    // The program displays as they stand before the refresh changes them.
    struct Row {
      QString key;
      int children;
    };
    std::vector<Row> rows;
    std::function<void(const ui::Node&)> walk = [&](const ui::Node& node) {
      for (ui::Node child = node.Child(); child; child = child.Next()) {
        rows.push_back({child.Key(), child.Children()});
        walk(child);
      }
    };
    walk(tree_->Nodes(QStringLiteral("UserC")));

    ConfigDataStore& data = *view->ConfigData();
    for (const Row& row : rows) {
      if (!row.key.startsWith(kDisplayPrefix)) continue;
      const int w = static_cast<int>(rt::val(row.key.mid(kDisplayPrefix.size()))) - 1;
      const qint16 t = supported(data.as<UserDisplayTables>()).KivDisplayPointType(w);
      if (t <= 0 || t >= kNoPointType) continue;
      const qint16 n = RefreshUserPointCount(t, buffer, length);
      const ui::Node display = tree_->Nodes(row.key);
      const QString suffix = QStringLiteral("|") + QString::number(w);
      // Each point's caption is its number again, so that its tag is read anew;
      // points above a lowered count go.
      std::vector<ui::Node> surplus;
      for (ui::Node point = display.Child(); point; point = point.Next()) {
        if (!point.Key().endsWith(suffix)) continue;
        const int z = pointNumberOf(point.Key());
        if (n >= 0 && z > n)
          surplus.push_back(point);
        else
          point.setText(QStringLiteral("#") + QString::number(z));
      }
      for (const ui::Node& point : surplus) tree_->Nodes.Remove(point);
      if (n > row.children) {
        const clsUserDataPoints* points = data.UserDataPoints();
        int letter = 0;
        for (int i = 1; points && i <= points->Count() && i <= kLastLetter; ++i) {
          if (points->Item(i)->PointType == t) {
            letter = i;
            break;
          }
        }
        if (letter > 0) {
          for (int z = row.children + 1; z <= n; ++z) {
            tree_->Nodes.Add(display, ui::Relationship::Child,
                             QStringLiteral("UDP") + QChar(64 + letter) + QString::number(z) + suffix,
                             QStringLiteral("#") + QString::number(z))
                .setImage(imageKey(176));
          }
        }
      }
      TreeView1_Expand(display);
    }
  } catch (const rt::Error& e) {
    reportError("RefreshUserProgramTree", e);
  }
}
