// The analog input form of a healthy flagship, opened through its menu as a
// person opens it: its first fill shows what the device holds, the same
// values Update then reads (the input's calibration table included).
#include "connected_window_fixture.h"

#include <QLineEdit>
#include <functional>
#include <map>

#include "app/timer.h"
#include "common/press.h"
#include "formkit/common_handlers.h"
#include "formkit/point_form.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

using programtest::settle;

// The raw count a live input gives moves on every read.
constexpr int kRawInputBox = 10;
constexpr int kHighReadingBox = 4;

class AnalogInputProgram : public ConnectedWindowFixture {};

// Every text box of the form that shows a parameter, by its index.
std::map<int, QString> boxTexts(PointForm& f) {
  std::map<int, QString> texts;
  for (ui::Control* c : f.controls())
    if (auto* box = dynamic_cast<ui::TextBox*>(c); box && c->Name() == QLatin1String("TextBox") && f.binding(*c))
      texts[c->Index()] = box->Text();
  return texts;
}

TEST_F(AnalogInputProgram, TheFirstFillShowsWhatUpdateReads) {
  ASSERT_TRUE(connectFromCommandLine("960"));
  std::map<int, QString> opened, updated;
  bool closed = false;
  std::function<void()> whenShown = [&] {
    auto* f = ui::loadedFormAs<PointForm>(QStringLiteral("frmAnalogInput_960"));
    if (!f || !f->isVisible()) {
      app::singleShot(20, whenShown);
      return;
    }
    opened = boxTexts(*f);
    testui::press(*f, kButtonUpdate);
    settle(200);
    updated = boxTexts(*f);
    testui::press(*f, kButtonCancel);
    closed = true;
  };
  app::singleShot(20, whenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(200);
  ASSERT_TRUE(closed) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(opened[kHighReadingBox], QStringLiteral("100.0"));
  opened.erase(kRawInputBox);
  updated.erase(kRawInputBox);
  EXPECT_EQ(opened, updated);
}

}  // namespace
}  // namespace shelltest
