// Where the tree window meets the device I/O module view: the scroll bars of
// the device pane, the module status marks that follow their slots on a type
// 10 device, the device picture the build draws from its own view (and the
// click on it), what the picture found for other windows, and the module
// panel's save hook, which writes a network module's key.
#include "tree/frm_config_tree.h"
#include "device/module_types.h"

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
#include "formkit/write_failure.h"

using namespace configtree;

namespace {

// The device information screen, which a click on the base unit opens.
constexpr qint16 kDeviceInformationScreen = 24;
constexpr qint16 kFirstKeyWord = 26;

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
  if (ModulePanel* p = modulePane_->madePanel()) {
    for (int i = 0; i < modulepanel::kKeyBoxes; ++i) p->TextBox(modulepanel::kFirstKeyBox + i)->clear();
    p->chkShowKey()->setChecked(false);
  }
  mKeyRead = false;
  mEncryptionKeyWritten = false;
  mKeyEditedWords = 0;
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

void frmConfigTree::GetEncryptionKey(qint16 iEncryptionType) {
  const std::shared_ptr<clsView> view = mView();
  ModulePanel* p = panel();
  if (!view || !view->Config() || !p) return;
  try {
    ParameterList list;
    for (int i = 0; i < modulepanel::kKeyBoxes; ++i)
      list.push_back({{pointtype::kDevice, 1, static_cast<qint16>(kFirstKeyWord + i)}, {}});
    bool read = false;
    {
      const SecretExchange secret;
      read = FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0;
    }
    const int words = iEncryptionType == 1 ? 4 : iEncryptionType == 2 ? 8 : 0;
    // A word the user typed, also while this read waited, stays as typed: it is written with the words read.
    auto typed = [this](int i) { return ((mKeyEditedWords >> i) & 1u) != 0; };
    if (!read) {
      // Boxes that show no key are never written back as one.
      mKeyRead = false;
      for (int i = 0; i < modulepanel::kKeyBoxes; ++i)
        if (!typed(i)) p->TextBox(modulepanel::kFirstKeyBox + i)->clear();
      if (words > 0) p->lbStatus()->setText(QStringLiteral("The encryption key could not be read."));
      return;
    }
    for (int i = 0; i < words; ++i)
      if (!typed(i))
        p->TextBox(modulepanel::kFirstKeyBox + i)
            ->setText(modulepanel::ConvertDecimalToHexadecimal(leadingNumberOf(list[static_cast<size_t>(i)].value)));
    mKeyRead = words > 0;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":GetEncryptionKey Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}

bool frmConfigTree::SetEncryptionKey() {
  const std::shared_ptr<clsView> view = mView();
  ModulePanel* p = panel();
  if (!view || !view->Config() || !p) return false;
  // Every word is checked before any is sent: a box holds at most eight
  // hexadecimal digits, and a word the key shows is never sent empty.
  const quint32 edits = mKeyEdits;
  ParameterList list;
  for (int i = 0; i < modulepanel::kKeyBoxes; ++i) {
    QLineEdit* box = p->TextBox(modulepanel::kFirstKeyBox + i);
    const QString text = box->text();
    const bool shown = i < (mEncryptionKeySize == 2 ? modulepanel::kKeyBoxes : mEncryptionKeySize == 1 ? 4 : 0);
    if (!modulepanel::isKeyWordText(text) || (shown && text.isEmpty())) {
      ui::msgBox(modulepanel::keyWordMessage(QStringLiteral("encryption key"), i, text), ui::Buttons::OK,
                 ui::Icon::Warning);
      return false;
    }
    // A key word is a UINT32.
    list.push_back({{pointtype::kDevice, 1, static_cast<qint16>(kFirstKeyWord + i)},
                    ParameterValue(ValueType::ofCode(kDataTypeUINT32, 4),
                                   static_cast<qint64>(static_cast<quint32>(modulepanel::ConvertHexadecimalToDecimal(text))))});
  }
  bool written = false;
  {
    const SecretExchange secret;
    written = FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) == 0;
  }
  if (!written) {
    ui::msgBox(QStringLiteral("The encryption key could not be written to the device."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  // What was typed while the write waited is still to be written.
  if (mKeyEdits == edits) mKeyEditedWords = 0;
  return true;
}

bool frmConfigTree::readKeyBeforeWrite() {
  // The boxes hold no key read from the device: the device's words are read
  // now, and the words the user typed are written over them.
  GetEncryptionKey(mEncryptionKeySize);
  if (mKeyRead) return true;
  ui::msgBox(QStringLiteral("The encryption key could not be read from the device, so the words typed were not "
                            "written. They are kept: press Apply to try again."),
             ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool frmConfigTree::PreSaveFormData() {
  try {
    DevicePicturePane* pane = modulePane_;
    const std::shared_ptr<clsView> view = mView();
    if (!pane || !view || !view->Config() || !pane->panelVisible()) return true;
    // A read-only panel writes nothing.
    if (pane->readOnly()) return false;
    // A value outside its box's range is refused before anything is written.
    if (!panelEntriesInRange()) return false;
    const QString version = view->ConfigData() ? view->ConfigData()->KivProtocolVersion : view->KivProtocolVersion();
    if (!mModuleInfo.isEmpty() && rt::val(mModuleInfo.at(0)) == moduletype::kNetwork &&
        devfamily::atLeast(version, devfamily::version::kNetworkModuleKey)) {
      // A key the user typed is written whole: with the device's other words,
      // read first when the boxes do not hold them; never boxes left empty or zeroed.
      if (mKeyEditedWords != 0 && (mEncryptionKeySize == 1 || mEncryptionKeySize == 2)) {
        if (!mKeyRead && !readKeyBeforeWrite()) return false;
        if (!SetEncryptionKey()) return false;
        mEncryptionKeyWritten = true;
        mReturnToEncryptionTab = true;
      }
    }
    // The display's inactivity time belongs to the LCD's own point, not to its controller's.
    return writeInactivityTime();
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":PreSaveData Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
    return true;
  }
}
