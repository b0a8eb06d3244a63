// frmRtuNetworkImport: the import definition dialog's window, its buttons
// and its one entry, ShowTheForm; and the registration of the network's two
// dialogs.
#include "rtunet/frm_rtu_network_import.h"

#include "app/clock.h"
#include "formkit/control_arrays.h"
#include "formkit/form_services.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/frm_rtu_network_tlp.h"
#include "rtunet/rtu_net_tlp_lists.h"
#include "rtunet/window_ids.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include <QRegularExpression>
#include <cfloat>
#include <cmath>

namespace {

const QString& kBox = controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;
const QString kUndefined = QStringLiteral("Undefined");

QString valueText(const QVariant& v) {
  // A number as the shortest text of the float the device keeps.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Int)
    return QString::number(v.toDouble(), 'g', 7);
  return v.toString();
}

}  // namespace

frmRtuNetworkImport::~frmRtuNetworkImport() {
  if (ui::Form* f = form_.get()) f->Unload();
}

void frmRtuNetworkImport::RtuNetworkForm(frmRtuNetwork* window) { network_ = window; }

ui::Form* frmRtuNetworkImport::buildForm() {
  auto* f = new ui::Form(win::frmRtuNetworkImport);
  f->setCaption(QStringLiteral("Import Point Configuration"));
  f->beginFrame(QStringLiteral("Frame1"));
  ui::TextBox& tag = f->addTextBox(kBox, 0, {}, QStringLiteral("Tag :"));
  tag.setMaxLength(kTagLength);
  ui::TextBox& tlp = f->addTextBox(kBox, 1, {}, QStringLiteral("Forward TLP :"));
  tlp.setLocked(true);
  f->sameRow().addCommandButton(kButton, kPickTlp, QStringLiteral("..."));
  f->addLabel(controlarray::kLabel, 2, QStringLiteral("Fault Enable :"));
  f->sameRow().addOptionButton(kOption, 0, {}, QStringLiteral("Enabled"));
  f->sameRow().addOptionButton(kOption, 1, {}, QStringLiteral("Disabled"));
  ui::TextBox& fault = f->addTextBox(kBox, 2, {}, QStringLiteral("Fault Value :"));
  fault.setMaxLength(kFaultValueLength);
  f->end();
  f->beginRow();
  f->addCommandButton(kButton, kOk, QStringLiteral("    OK")).setDefault(true);
  f->addCommandButton(kButton, kCancel, QStringLiteral("    Cancel")).setCancel(true);
  f->addCommandButton(kButton, kApply, QStringLiteral("    &Apply"));
  f->end();
  for (int i = 0; i < 3; ++i) f->control<ui::TextBox>(kBox, i).Change = [this] { markChanged(); };
  for (int i = 0; i < 2; ++i) f->control<ui::OptionButton>(kOption, i).Click = [this] { markChanged(); };
  for (int i : {kOk, kCancel, kApply, kPickTlp})
    f->control<ui::CommandButton>(kButton, i).Click = [this, i] { cmdButton_Click(i); };
  f->Form_Unload = [this](bool&) {
    // The values stay, so that ShowTheForm can hand them back.
    parentView_.reset();
    remoteView_.reset();
    network_.reset();
  };
  return f;
}

QVariant frmRtuNetworkImport::ShowTheForm(qint16 iRtu, QVariantList& vData) {
  try {
    mBusy = true;
    mRtu = iRtu;
    mImportValues = vData;
    while (mImportValues.size() < kValueCount) mImportValues << QVariant();
    if (ui::Form* open = form_.get()) open->Unload();
    // The references set before this call belong to it.
    std::shared_ptr<clsView> parent = parentView_, remote = remoteView_;
    ui::FormRef<frmRtuNetwork> network = network_;
    ui::Form* f = buildForm();
    form_ = f;
    f->Load();
    parentView_ = std::move(parent);
    remoteView_ = std::move(remote);
    network_ = network;
    FillImportControls();
    ResetImportChanged();
    mBusy = false;
    f->Show(true);
    for (int j = 0; j < mImportValues.size(); ++j) {
      if (j < vData.size()) vData[j] = mImportValues[j];
      else vData << mImportValues[j];
    }
  } catch (const rt::Error&) {
    // vData keeps the values it had.
    mBusy = false;
  }
  return {};
}

void frmRtuNetworkImport::FillImportControls() {
  ui::Form& f = *form_;
  f.control<ui::TextBox>(kBox, 0).setText(valueText(mImportValues[kTag]));
  const QString tlp = valueText(mImportValues[kForwardTlp]);
  f.control<ui::TextBox>(kBox, 1).setText(tlp.isEmpty() ? kUndefined : tlp);
  if (mImportValues[kFaultEnable].toInt() == 1) f.control<ui::OptionButton>(kOption, 0).setValue(true);
  else f.control<ui::OptionButton>(kOption, 1).setValue(true);
  f.control<ui::TextBox>(kBox, 2).setText(valueText(mImportValues[kFaultValue]));
}

void frmRtuNetworkImport::ResetImportChanged() {
  form_->control<ui::CommandButton>(kButton, kApply).setEnabled(false);
  mDataChanged = false;
}

void frmRtuNetworkImport::markChanged() {
  if (mBusy || !form_) return;
  mDataChanged = true;
  form_->control<ui::CommandButton>(kButton, kApply).setEnabled(true);
}

void frmRtuNetworkImport::SaveFormData() {
  ui::Form& f = *form_;
  mImportValues[kTag] = f.control<ui::TextBox>(kBox, 0).Text();
  mImportValues[kForwardTlp] = f.control<ui::TextBox>(kBox, 1).Text();
  mImportValues[kFaultEnable] = f.control<ui::OptionButton>(kOption, 0).Value() ? 1 : 0;
  mImportValues[kFaultValue] = f.control<ui::TextBox>(kBox, 2).Text();
}

std::optional<float> frmRtuNetworkImport::faultValueOf(const QString& typed) {
  // Spaces around the number (a pasted one) are no part of it, as in every number box.
  const QString text = typed.trimmed();
  // Only the plain form: a thousands separator or a hex prefix would give the
  // device another number than the one the user meant ("1,5" is not 15).
  static const QRegularExpression plain(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
  if (!plain.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value) || std::fabs(value) > FLT_MAX) return std::nullopt;
  // A number nearer 0 than the smallest float the device keeps whole would
  // reach it as 0 or as a coarser number.
  if (value != 0.0 && std::fabs(value) < FLT_MIN) return std::nullopt;
  return static_cast<float>(value);
}

bool frmRtuNetworkImport::faultValueAccepted() {
  ui::TextBox& box = form_->control<ui::TextBox>(kBox, 2);
  // The device keeps a float: a text that is no number, or a number beyond a
  // float, would reach it as something else.
  if (faultValueOf(box.Text())) return true;
  // A plain number beyond a float is named as such, not as no number.
  static const QRegularExpression plain(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
  QString text = QStringLiteral("The Fault Value must be a number.");
  const QString typed = box.Text().trimmed();
  if (plain.match(typed).hasMatch()) {
    const bool negative = typed.startsWith(QLatin1Char('-'));
    const double value = typed.toDouble();
    if (std::isfinite(value) && std::fabs(value) < FLT_MIN) {
      text = QStringLiteral("The Fault Value is too small: a number other than 0 must be at least 1.175494E-38 "
                            "or at most -1.175494E-38.");
    } else {
      text = QStringLiteral("The Fault Value is too ") + (negative ? QStringLiteral("small") : QStringLiteral("large")) +
             QStringLiteral(": it must lie between -3.402823E+38 and 3.402823E+38.");
    }
  }
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
  if (form_ && box.widget()->isVisible()) box.SetFocus();
  return false;
}

void frmRtuNetworkImport::cmdButton_Click(int index) {
  if (mBusy || !form_) return;
  ui::FormRef<ui::Form> self = form_;
  mBusy = true;
  ui::setMousePointer(*form_, ui::MousePointer::Hourglass);
  bool close = false;
  try {
    switch (index) {
      case kOk:
        if (faultValueAccepted()) {
          SaveFormData();
          close = true;
        }
        break;
      case kCancel:
        // The values given, or those of the last Apply.
        close = true;
        break;
      case kApply:
        if (faultValueAccepted()) {
          SaveFormData();
          ResetImportChanged();
        }
        break;
      case kPickTlp: {
        ui::TextBox& box = form_->control<ui::TextBox>(kBox, 1);
        const QString sTlp = box.Text();
        QString sNew;
        if (mRtu != 1 && !remoteView_) {
          // Nothing of the device to list: its TLP stays as it is.
          ui::msgBox(QStringLiteral("Device %1 has not been read: its parameters cannot be listed.").arg(mRtu),
                     ui::Buttons::OK, ui::Icon::Warning);
          sNew = sTlp;
        } else if (mRtu == 1) {
          sNew = FormServices::PromptForTLP(parentView_.get(), sTlp, rtunet::NetworkTlpLists::kNumericList, false, true);
        } else if (frmRtuNetworkTLP* picker = rtuNetworkTlpOf(programRegistry())) {
          sNew = picker->SelectTLP(mRtu, parentView_, remoteView_, network_.get(), sTlp,
                                   rtunet::NetworkTlpLists::kNumericList, false, true);
        } else {
          sNew = sTlp;
        }
        if (!self) return;
        // A picker that failed gives nothing to take.
        if (!sNew.isEmpty() && sNew != sTlp) {
          box.setText(sNew);
          mDataChanged = true;
          form_->control<ui::CommandButton>(kButton, kApply).setEnabled(true);
        }
        break;
      }
      default: break;
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(win::frmRtuNetworkImport.toString() + QStringLiteral(":cmdButton_Click Error "), e);
    close = false;
  }
  if (!self) return;
  app::doEvents();
  if (!self) return;
  mBusy = false;
  ui::setMousePointer(*form_, ui::MousePointer::Default);
  if (close) form_->Unload();
}

frmRtuNetworkImport* frmRtuNetworkImport::shown() {
  frmRtuNetworkImport* dialog = rtuNetworkImportOf(programRegistry());
  return dialog && dialog->form() && dialog->form()->isVisible() ? dialog : nullptr;
}

void registerRtuNetworkImport(WindowRegistry& registry) {
  registry.addWindow({win::frmRtuNetworkImport, WindowKind::Modal, 0, -1, {}, std::make_shared<frmRtuNetworkImport>()});
}

frmRtuNetworkImport* rtuNetworkImportOf(const WindowRegistry& registry) {
  const WindowEntry* e = registry.window(win::frmRtuNetworkImport);
  return e ? dynamic_cast<frmRtuNetworkImport*>(e->instance.get()) : nullptr;
}

void registerRtuNetworkDialogs(WindowRegistry& registry) {
  registerRtuNetworkImport(registry);
  registerRtuNetworkTlp(registry);
}
