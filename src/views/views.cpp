// The view list gViews and the view's release.
#include "views/views.h"
#include "app/program_context.h"

#include "dictionary/config_data_store.h"
#include "views/file_data_960.h"
#include "views/file_data_binary.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/date_time.h"
#include "runtime/error.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

clsView::clsView() = default;

clsView::~clsView() {
  // Config's data object goes first, so the source object never outlives a
  // data object that points back at this view.
  if (config_) {
    try {
      config_->ConfigData(nullptr);
    } catch (...) {
    }
    config_.reset();
  }
  configTree_.reset();
  configData_.reset();
}

qint16 clsView::ModuleType(qint16 slot) const {
  if (slot < 0 || slot >= kModuleSlotCount) throw rt::Error(rt::kSubscriptOutOfRange);
  return moduleSlots_[static_cast<std::size_t>(slot)].moduleType;
}

namespace {

bool sameKey(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Held by the program context, which the program's exit leaves in place.
std::unique_ptr<clsViews>& viewsHolder() {
  struct Slot {
    using Value = std::unique_ptr<clsViews>;
  };
  return app::slot<Slot>();
}

}  // namespace

int clsViews::indexOfKey(const QString& key) const {
  if (key.isEmpty()) return -1;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (!keys_[i].isEmpty() && sameKey(keys_[i], key)) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<clsView> clsViews::Add(const QString& Key, qint16 ViewType, const QString& sKey) {
  auto view = std::make_shared<clsView>();
  const QDateTime now = rt::naiveDateTime(QDate::currentDate(), QTime::currentTime());
  qint64 number = FormFuncs::ConvertDateToSecondsSince1970(now);
  QString key = Key + QStringLiteral(" - ") + QString::number(number);
  if (!sKey.isEmpty()) {
    // Two views with the same base key opened within one second would
    // collide; the later one takes the next free number.
    while (indexOfKey(key) >= 0) key = Key + QStringLiteral(" - ") + QString::number(++number);
  }
  view->Key(key);
  view->ViewType(ViewType);
  views_.push_back(view);
  keys_.push_back(sKey.isEmpty() ? QString() : key);
  return view;
}

std::shared_ptr<clsView> clsViews::Item(int position) const {
  if (position < 1 || position > Count()) throw rt::Error(rt::kSubscriptOutOfRange);
  return views_[position - 1];
}

std::shared_ptr<clsView> clsViews::Item(const QString& key) const {
  const int i = indexOfKey(key);
  if (i < 0) throw rt::Error(rt::kInvalidArgument);
  return views_[i];
}

void clsViews::Remove(int position) {
  if (position < 1 || position > Count()) return;
  views_.erase(views_.begin() + (position - 1));
  keys_.erase(keys_.begin() + (position - 1));
}

void clsViews::Remove(const QString& key) {
  const int i = indexOfKey(key);
  if (i >= 0) Remove(i + 1);
}

namespace {
class ProgramViewList : public ViewListAccess {
 public:
  ViewAccess* activeView() override { return gViews().ActiveView().get(); }
  int viewCount() override { return gViews().Count(); }
};
}  // namespace

std::shared_ptr<ViewListAccess> programViewList() { return std::make_shared<ProgramViewList>(); }

clsViews& gViews() {
  auto& views = viewsHolder();
  if (!views) views = std::make_unique<clsViews>();
  return *views;
}

void releaseView(const std::shared_ptr<clsView>& view) {
  if (!view) return;
  if (ConfigDataStore* data = view->ConfigData()) data->setUserDataPoints(nullptr);
  if (ConfigSource* config = view->Config()) {
    try {
      config->ConfigData(nullptr);
    } catch (const rt::Error&) {
    }
  }
  view->ConfigData(nullptr);
  view->Config(nullptr);
  view->ConfigTree(nullptr);
  // What the view's tree read of the device goes with it.
  view->PointTags().clear();
  view->ModuleSlots() = {};
  gViews().Remove(view->Key());
  gViews().ActiveView(nullptr);
}

bool fileOpenInAView(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo target(path);
  const QString canonical = target.canonicalFilePath();
  const auto same = [&](const QString& other) {
    if (other.isEmpty()) return false;
    const QFileInfo info(other);
    return info.absoluteFilePath() == target.absoluteFilePath() ||
           (!canonical.isEmpty() && info.canonicalFilePath() == canonical);
  };
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    if (!v) continue;
    if (v->Key().contains(path)) return true;
    if (const auto* file = dynamic_cast<const clsFileData_960*>(v->ConfigData()); file && same(file->FileName))
      return true;
    if (const auto* file = dynamic_cast<const clsFileData*>(v->ConfigData()); file && same(file->FileName))
      return true;
  }
  return false;
}

QString fileOpenRefusal(const QString& path) {
  return QStringLiteral("Can't overwrite ") + path + QStringLiteral("\nbecause the file is currently open.");
}
