// The new configuration file form, loaded over the views fixture's databases
// and unloaded (with the opener of new files put back) at the end.
#pragma once

#include "config_file_fixture.h"

#include "ui/form.h"
#include "formkit/frm_new_config_file.h"

namespace cfgtest {

class NewConfigFormTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    form = new frmNewConfigFile();
    form->Load();
    ref = form;
  }
  void TearDown() override {
    if (ref) ref->Unload();
    setNewConfigFileOpener(nullptr);
    ViewsTest::TearDown();
  }

 public:
  // Helpers outside the fixture drive the form too.
  frmNewConfigFile* form = nullptr;
  ui::FormRef<frmNewConfigFile> ref;
};

}  // namespace cfgtest
