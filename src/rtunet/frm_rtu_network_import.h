// frmRtuNetworkImport, "Import Point Configuration": the settings of one
// import of the RTU network design (its tag, the forward TLP that receives
// the value on the importing device, whether the fault value is used, and
// the fault value), edited on the values the network window hands it and
// handed back through the same array. The dialog touches neither the design
// nor a device: the forward TLP changes only through a TLP picker (the
// network's for a device behind the access point, the general one for the
// access point itself). One object for the program, registered under its
// identity; its window is made for each call.
#pragma once

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "shell/registry.h"
#include "ui/form.h"

class clsView;
class frmRtuNetwork;

class frmRtuNetworkImport : public RegisteredWindow {
 public:
  // The array's elements.
  enum Value { kTag = 0, kForwardTlp = 1, kFaultEnable = 2, kFaultValue = 3, kValueCount = 4 };
  // The buttons.
  static constexpr int kOk = 0;
  static constexpr int kCancel = 1;
  static constexpr int kApply = 2;
  static constexpr int kPickTlp = 99;
  static constexpr int kTagLength = 10;
  static constexpr int kFaultValueLength = 13;

  ~frmRtuNetworkImport() override;

  // The access point's view, the importing device's view and the network
  // window; set before ShowTheForm and handed to the pickers only.
  void ParentView(std::shared_ptr<clsView> view) { parentView_ = std::move(view); }
  void RemoteView(std::shared_ptr<clsView> view) { remoteView_ = std::move(view); }
  void RtuNetworkForm(frmRtuNetwork* window);

  // Shows the dialog modally for an import of device `iRtu` and returns when
  // it has closed, `vData` then holding the values of the last OK or Apply
  // (an empty forward TLP comes back "Undefined", the fault value as the
  // box's text), or those it was given. The result is always empty.
  QVariant ShowTheForm(qint16 iRtu, QVariantList& vData);
  // The controls into the dialog's values (OK and Apply).
  void SaveFormData();

  // The fault value a text of the fault value box gives the device: a plain
  // decimal number (an optional sign, digits with at most one '.', an
  // optional exponent) that a float holds; none for any other text (blank,
  // spaces, a comma, a "&H" number, beyond a float).
  static std::optional<float> faultValueOf(const QString& text);

  // The program's dialog while it is up, else null.
  static frmRtuNetworkImport* shown();
  ui::Form* form() const { return form_.get(); }

  // Edits not yet saved with OK or Apply.
  bool mDataChanged = false;

 private:
  ui::Form* buildForm();
  void FillImportControls();
  void ResetImportChanged();
  void cmdButton_Click(int index);
  void markChanged();
  // The fault value box holds a number a float can hold; otherwise it says
  // so and keeps the focus.
  bool faultValueAccepted();

  ui::FormRef<ui::Form> form_;
  std::shared_ptr<clsView> parentView_;
  std::shared_ptr<clsView> remoteView_;
  ui::FormRef<frmRtuNetwork> network_;
  QVariantList mImportValues;
  qint16 mRtu = 0;
  bool mBusy = false;
};

void registerRtuNetworkImport(WindowRegistry& registry);
// The program's dialog (null where it is not registered).
frmRtuNetworkImport* rtuNetworkImportOf(const WindowRegistry& registry);

// The network's two dialogs, registered once for the program.
void registerRtuNetworkDialogs(WindowRegistry& registry);
