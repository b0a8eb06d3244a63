// Where the tree window meets the device I/O module view: the scroll bars of
// the device pane, the module status marks that follow their slots on a type
// 10 device, the device picture the build draws from its own view (and the
// click on it), what the picture found for other windows, and the module
// panel's save hook, which writes a network module's key.
#include "tree/frm_config_tree.h"

#include <QRegularExpression>
#include <QScrollBar>

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "runtime/convert.h"
#include "shell/screen_access.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "tree/device_picture_pane.h"
#include "app/clock.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "shell/registry.h"
#include "tree/device_picture_model.h"
#include "ui/control.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "tree/tree_parts_p.h"
#include "dictionary/point_type_numbers.h"

using namespace configtree;

namespace {

// The device information screen, which a click on the base unit opens.
constexpr qint16 kDeviceInformationScreen = 24;
// The screen function of the module view, whose write access the panel follows.
constexpr qint16 kModuleViewScreen = 65;
constexpr qint16 kFirstKeyWord = 26;
constexpr int kNetworkModule = 43;

// Fits one bar to the picture's extent and the viewport's: the bar runs over
// the part of the picture that does not fit; a page is that part in the
// viewport's proportion, a step a quarter page.
void fitBar(QScrollBar* bar, int picture, int viewport) {
  const int d = picture - viewport;
  if (d > 0 && picture > 0) {
    bar->setMaximum(d);
    const int large = static_cast<int>(rt::roundHalfEven(double(d) * viewport / picture));
    bar->setPageStep(std::max(1, large));
    bar->setSingleStep(std::max(1, static_cast<int>(rt::roundHalfEven(large * 0.25))));
  } else {
    bar->setValue(0);
  }
}

}  // namespace

QScrollArea* frmConfigTree::devicePane() const { return pic0_; }
DevicePicturePane* frmConfigTree::modulePane() const { return modulePane_; }

void frmConfigTree::SetPictureScrollBars() {
  if (!pic0_) return;
  QWidget* picture = pic0_->widget();
  if (!picture) return;
  // The scroll area shows each bar only while the picture exceeds the
  // viewport and keeps the picture from being scrolled past its end.
  const QSize viewport = pic0_->viewport()->size();
  fitBar(pic0_->verticalScrollBar(), picture->height(), viewport.height());
  fitBar(pic0_->horizontalScrollBar(), picture->width(), viewport.width());
}

void frmConfigTree::PlaceModuleStatusLabels() {
  DevicePicturePane* pane = modulePane_;
  const std::shared_ptr<clsView> view = mView();
  if (!pane || !view || !view->Config()) return;
  // Past the positions with marks of their own a device's further module
  // points get none: no mark lies on another, and the last alarm mark stays the meter's.
  const int slotCount =
      std::min<int>(view->Config()->NumPoints(pointtype::kModule, true), DevicePicturePane::kStatusLabels - 1);
  for (int i = 0; i < slotCount; ++i) {
    QLabel* a = pane->lbAlarms(i);
    QLabel* g = pane->lbIntegrity(i);
    if (i < DevicePicturePane::kBaseSlots) {
      const QRect h = pane->imgHotSpot(i)->geometry();
      const int bottom = h.y() + h.height();
      switch (i) {
        case 0:
          a->move(h.x() + a->width(), bottom);
          g->move(h.x(), bottom);
          // The last alarm label sits under slot 0's.
          pane->lbAlarms(DevicePicturePane::kStatusLabels - 1)->move(a->x(), a->y() + a->height());
          break;
        case 1:
          a->move(h.x() + h.width() / 2, bottom);
          g->move(h.x() + h.width() / 2 - g->width(), bottom);
          break;
        case 2: {
          const QRect h3 = pane->imgHotSpot(3)->geometry();
          a->move(h.x() + h.width() / 2, bottom);
          g->move(h3.x() + h.width() / 2, h3.y() + h3.height());
          break;
        }
        case 3:
          a->move(h.x() + h.width() / 2, bottom);
          g->move(h.x(), bottom);
          break;
        default:
          a->move(h.x() + h.width() - a->width(), bottom);
          g->move(h.x() + h.width() - 2 * g->width(), bottom);
          break;
      }
    } else {
      const QRect p = pane->picModule(i)->geometry();
      a->move(p.x() + p.width() / 2, p.y() + p.height());
      g->move(p.x() + p.width() / 2 - g->width(), p.y() + p.height());
    }
  }
}

void frmConfigTree::paneResized() {
  layout();
  const std::shared_ptr<clsView> view = mView();
  // Each step on its own: a failure leaves its labels or bars where they were.
  if (view && devfamily::isMarlix237(view->KivType())) {
    try {
      PlaceModuleStatusLabels();
    } catch (const rt::Error&) {
    }
  }
  try {
    SetPictureScrollBars();
  } catch (const rt::Error&) {
  }
}

void frmConfigTree::RefreshDevicePicture(qint16 kivType) {
  if (!mShowDevicePicture || !devfamily::hasDevicePicture(kivType) || !pic0_) return;
  const std::shared_ptr<clsView> view = mView();
  if (!view || !view->Config() || !view->ConfigData()) return;
  if (!modulePane_) {
    auto* pane = new DevicePicturePane;
    modulePane_ = pane;
    wireModuleView(pane);
    pane->DeviceClick = [this] { picDeviceClick(); };
    pane->PictureResized = [this] { paneResized(); };
    pane->windowWidthTwips = [this] {
      QWidget* w = body_.data();
      return w ? double(ui::pixelsToTwips(w->width())) : 0.0;
    };
    pic0_->setWidget(pane);
  }
  ConfigSource& config = *view->Config();
  // The picture is built from the window's own view: its counts,
  // configuration bytes, positions and versions.
  try {
    const double window = modulePane_->windowWidthTwips();
    const devicepicture::DevicePictureState state =
        devicepicture::ShowDevicePicture_XXX(kivType, config, *view->ConfigData(), view->ModuleSlots(), window);
    modulePane_->ShowDevicePicture(state);
    // A rack read that failed leaves the base unit alone in the picture; the status line says why, once.
    if (!state.discoveryNote.isEmpty()) KivReadWriteSupport::UpdateStatusBar(state.discoveryNote);
  } catch (const rt::Error& e) {
    reportError("ShowDevicePicture_XXX", e);
  }
  mModuleInfo = QStringList{QString::number(moduleSlots()[0].moduleType)};
  modulePane_->setReadOnly(!FormFuncs::HasWriteAccess(kModuleViewScreen));
  modulePane_->keyBox()->clear();
  modulePane_->shownKey.clear();
  mEncryptionKeyWritten = false;
  mMarks = {};
  statusReadNoted_ = {};
  // The Marlix 237 shows its module view on the module shown last (the CPU at first).
  if (devfamily::isMarlix237(kivType)) {
    std::weak_ptr<bool> alive = alive_;
    ShowTheForm(-1, 1, -1);
    if (alive.expired()) return;
  }
  paneResized();
}

void frmConfigTree::picDeviceClick() {
  if (mModuleBusy) return;
  mModuleBusy = true;
  std::weak_ptr<bool> alive = alive_;
  if (QWidget* w = window()) w->setCursor(Qt::WaitCursor);
  try {
    programRegistry().showScreen(kDeviceInformationScreen, 1, 0, false);
  } catch (const rt::Error& e) {
    if (!alive.expired()) reportError("picDevice_Click", e);
  }
  if (alive.expired()) return;
  if (QWidget* w = window()) w->unsetCursor();
  app::doEvents();
  if (alive.expired()) return;
  mModuleBusy = false;
}

qint16 frmConfigTree::ModuleType(qint16 iModule) const {
  if (iModule < 0 || iModule >= kModuleSlotCount) throw rt::Error(rt::kSubscriptOutOfRange);
  return moduleSlots()[static_cast<size_t>(iModule)].SlotModuleType;
}

qint16 frmConfigTree::ActualModuleType(qint16 iModule) const {
  if (iModule < 0 || iModule >= kModuleSlotCount) throw rt::Error(rt::kSubscriptOutOfRange);
  return moduleSlots()[static_cast<size_t>(iModule)].ActualModuleType;
}

bool frmConfigTree::SetEncryptionKey(const QString& key) {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !view->Config()) return false;
  // A 128-bit key is 32 hexadecimal digits, a 256-bit key 64: four or eight words.
  const QString digits = key.trimmed();
  static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]*$"));
  if ((digits.size() != 32 && digits.size() != 64) || !kHex.match(digits).hasMatch()) {
    ui::msgBox(QStringLiteral("The network key must be 32 or 64 hexadecimal digits."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  TLP_List list;
  for (int word = 0; word < digits.size() / 8; ++word) {
    const quint32 value = digits.mid(word * 8, 8).toUInt(nullptr, 16);
    list.push_back({pointtype::kDevice, 1, static_cast<qint16>(kFirstKeyWord + word), QString::number(value)});
  }
  bool written = false;
  {
    const SecretExchange secret;
    written = view->Config()->SetParameterValues(list) == 0;
  }
  if (!written) {
    ui::msgBox(QStringLiteral("The network key could not be written to the device."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  return true;
}

bool frmConfigTree::PreSaveFormData() {
  try {
    DevicePicturePane* pane = modulePane_;
    const std::shared_ptr<clsView> view = mView();
    if (!pane || !view || !view->Config() || !pane->panelVisible()) return true;
    // A read-only panel writes nothing.
    if (pane->readOnly()) return false;
    const QString version = view->ConfigData() ? view->ConfigData()->KivProtocolVersion : view->KivProtocolVersion();
    if (!mModuleInfo.isEmpty() && rt::val(mModuleInfo.at(0)) == kNetworkModule &&
        devfamily::atLeast(version, devfamily::version::kNetworkModuleKey)) {
      const QString key = pane->keyBox()->text();
      if (key != pane->shownKey) {
        if (!SetEncryptionKey(key)) return false;
        pane->shownKey = key;
        mEncryptionKeyWritten = true;
      }
      if (ModulePanel* p = panel(); p && p->currentTab() == 13) mReturnToEncryptionTab = true;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":PreSaveData Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
    return true;
  }
}
