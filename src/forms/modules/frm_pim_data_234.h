// frmPIMdata_234 ("Pulse Interface Module Data"): the diagnostic window of
// the pulse interface module of a connected Marlix 234. It reads the module
// (its request, then polls until the data is ready) and shows its revision,
// build date, last rotation time and deviation, unexpected switch counts,
// direction, the P1 and P2 inputs with their A/D converters and the rotation
// position on the dial; a double click on the dial lists the switch table.
// Update reads once more, Auto Scan reads once a second. It writes nothing.
#pragma once

#include "app/timer.h"
#include "device/pulse_interface_module.h"
#include "ui/form.h"

#include <memory>

class clsView;
class WindowRegistry;
namespace menus {
class MenuItems;
}

namespace ui {
class RotationPicture;
}

class frmPIMdata_234 : public ui::Form {
 public:
  static constexpr int kButtonCancel = 1;
  static constexpr int kButtonUpdate = 3;
  static constexpr int kButtonAutoScan = 12;
  // The scan's fixed pace.
  static constexpr qint64 kScanIntervalMs = 1000;

  frmPIMdata_234();

  // The view whose device carries the requests; cleared as the form unloads.
  std::shared_ptr<clsView> mParentView;

  // Reads the module once, then shows the form, modal when Mode is 1. A view
  // that is no connected device is refused with a message, and nothing is sent.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  void cmdButton_Click(int index);
  void Picture1_DblClick();
  // The text the switch table's message shows.
  QString switchTableText() const;

  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(QStringLiteral("TextBox"), index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(QStringLiteral("cmdButton"), index);
  }
  ui::RotationPicture& Picture1() const { return *dial_; }
  const app::Timer& Timer1() const { return timer_; }
  bool scanning() const { return scanState_ == 1; }

  // The form while it is shown, else null.
  static frmPIMdata_234* shown();

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  void build();
  void GetFormData();
  void showModuleData(const pim::ModuleData& m);
  void StartAutoScan();
  void StopAutoScan();
  void Timer1_Timer();

  ui::RotationPicture* dial_ = nullptr;
  app::Timer timer_;
  bool busy_ = false;
  int scanState_ = 0;
  bool armed_ = false;
  bool inTick_ = false;
  bool inRead_ = false;
  bool unloadRequested_ = false;
  pim::ModuleData lastRead_;  // the switch table of the last good read; zeros until then
};

// The module forms reached from the main window's menus.
void registerPulseInterfaceModuleForm(WindowRegistry& registry);
// Utilities > Pulse Input Module Diagnostic, offered on an online Marlix 234
// from version 2.00.
void registerPulseInterfaceModuleMenuItems(menus::MenuItems& menus);
