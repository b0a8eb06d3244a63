// The firmware form's check of a network radio module's firmware against the
// controller's, as the form makes it while it opens on flagship devices
// identified under an online view.
#include <gtest/gtest.h>

#include "firmware/firmware_form_fixture.h"

namespace {

using RadioModuleCheck = testfw::FirmwareFormTest;

const QString kWarning = QStringLiteral(
    "Warning there is incompatible firmware between the controller and the module. Please take action to correct "
    "this incompatiblity by upgrading the controller or the module.\r\n\r\n");

// The warning by device type, controller firmware and radio module firmware;
// a flagship without a radio module looks at no slot.
TEST_F(RadioModuleCheck, WarnsOnceWhenTheRadioFirmwareIsTooNewForTheController) {
  struct Case {
    const char* persona;
    int slot;
    const char* warning;  // after the common head (empty: none)
  };
  const Case cases[] = {
      {"fw-960-1.50", -1, ""},
      {"fw-960-nrm-3.60", 3, "Kiv960 Firmware: 3.60\r\nNRM Firmware: 1.10"},
      {"fw-960-nrm-3.70", 3, ""},
      {"fw-960-nrm-1.00-3.60", 3, ""},
      {"fw-960l-nrm-1.40", 3, "Kiv960L Firmware: 1.40\r\nNRM Firmware: 1.01"},
      {"fw-960l-nrm-1.50", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    if (HasFatalFailure()) return;
    openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->radioModuleSlot(), c.slot);
    const QStringList expected =
        *c.warning ? QStringList{kWarning + QString::fromLatin1(c.warning)} : QStringList{};
    EXPECT_EQ(messages->texts(), expected);
    form->Unload();
  }
}

}  // namespace
