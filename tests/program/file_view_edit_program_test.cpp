// A point form on a configuration file as a person works on it in the whole
// program: connected to a device, File > Save Configuration writes its file
// and File > Open opens it; Configure > I/O > AI Points opens the analog
// input form on the file, and typing into a box enables Apply, as on the
// device; Apply writes the typed text into the file.
#include "persona_program_fixture.h"

#include <QLineEdit>

#include "common/press.h"
#include "common/user_input.h"
#include "forms/points/frm_analog_input.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

class FileViewEdit : public PersonaProgramTest {};

TEST_F(FileViewEdit, TypingIntoTheAnalogInputFormOnAFileEnablesApply) {
  const std::shared_ptr<clsView> online = connectTo("960");
  ASSERT_TRUE(online) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const QString file = QDir(folder).filePath(QStringLiteral("site.960"));
  ASSERT_EQ(saveConfigurationFile(online, file, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->openFileDialog = [file](const QString&, const QString&, const QString&) { return file; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  programtest::settle(300);
  const std::shared_ptr<clsView> opened = gViews().ActiveView();
  ASSERT_TRUE(opened && opened->ViewType() == 3) << messages->texts().join(QStringLiteral(" | ")).toStdString();

  // The form opens modal over the file: the person types while it shows.
  bool seen = false, applyBefore = true, applyAfter = false;
  QString typed;
  ViewAccess* formView = nullptr;
  std::function<void()> step = [&] {
    auto* f = openFormOf<frmAnalogInput_960>(kSlotAnalogInput960);
    if (!f || !f->isVisible() || f->busy()) {
      app::singleShot(50, step);
      return;
    }
    seen = true;
    formView = f->parentView();
    applyBefore = f->cmdButton(kButtonApply).Enabled();
    userinput::activate(f->window());
    QLineEdit* units = f->TextBox(1).lineEdit();
    userinput::click(units);
    units->selectAll();
    userinput::type(units, QStringLiteral("KPA"));
    app::doEvents();
    typed = f->TextBox(1).Text();
    applyAfter = f->cmdButton(kButtonApply).Enabled();
    if (applyAfter) testui::press(*f, kButtonApply);
    messages->queueAnswer(ui::Answer::No);
    testui::press(*f, kButtonCancel);
  };
  app::singleShot(0, step);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  programtest::settle(100);
  ASSERT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(formView, opened.get());
  EXPECT_FALSE(applyBefore);
  EXPECT_EQ(typed, QStringLiteral("KPA"));
  EXPECT_TRUE(applyAfter);
  TLP_List rows{{103, 1, 1, {}}};
  ASSERT_EQ(opened->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("KPA"));
}

}  // namespace
}  // namespace shelltest
