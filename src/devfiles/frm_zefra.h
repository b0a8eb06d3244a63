// frmZefra ("Zefra"): the programming-suite kernel of point type 122 on the
// flagship series and the Marlix 237: its mode and task switches, the name,
// status and cycle times of each resource it runs, and the clear of every
// resource. What it shows follows the device type and protocol version:
// resources 1 and 2 with the kernel status on a 237 from "1.10", resources 1
// to 4 with the task frames on a Kiv960 from "2.10", a PV4400 from "2.00"
// and every Kiv960L, none on any other. A mode saved on an online 237
// restarts the device once and reads the values again.
#pragma once

#include "formkit/form_kit.h"
#include "formkit/point_form.h"

class WindowRegistry;

class frmZefra : public PointForm {
 public:
  static constexpr int kAdvancedPage = 1;

  frmZefra();

  // 0, 2 or 4, as the opening laid the form out.
  int resourceCount() const { return mResourceCount; }
  // "C&lear Resources".
  ui::CommandButton& clearButton() const;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool acceptButton(int index) override;
  void afterSaveStep(int button, bool saved) override;
  void loadFailed() override;

 private:
  void clearClicked();
  void ClearResources();
  void restartAfter(int button);

  int mResourceCount = 0;
  // The device's parameter list holds the kernel's status code.
  bool mKernelCodeRead = false;
  bool mModeOn = false;
  bool mModeBefore = false;
  bool mRestartPending = false;
  bool mReadingAfterRestart = false;
};

// Puts the form into its screen slot (66).
void registerZefraForm(WindowRegistry& registry);
