// The point-type check list, run on the offscreen platform with scripted
// ticks: "Undefined" (255) and the point types exclude each other, the
// selection follows the ticks, Cancel gives back what came in, and numbers
// the dictionary does not list stay in the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include "common/config_source_double.h"
#include "app/timer.h"
#include "common/test_databases.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "formkit/frm_select_point_types.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace {

// Hands out one shared store on each call, so a value a test writes through the data member is
// what the dialog reads later through the view.
class DictionaryConfig : public testsupport::ConfigSourceDouble {
 public:
  std::shared_ptr<ConfigDataStore> data = std::make_shared<ConfigDataStore>();
  std::shared_ptr<ConfigDataStore> ConfigData() const override { return data; }
};

// Presents the store to the dialog as an online view. Type and version are read from the store at
// call time, so SetUp can fill them in after the view is built.
class DictionaryView : public ViewAccess {
 public:
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return config.data->KivType; }
  QString KivProtocolVersion() const override { return config.data->KivProtocolVersion; }
  ConfigSource* Config() const override { return &config; }
  ConfigDataStore* ConfigData() const override { return config.data.get(); }
  // Mutable because the const accessors above hand out non-const pointers into it.
  mutable DictionaryConfig config;
};

class PointTypeSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    // The databases must lie in the temporary directory before openProgramDatabases opens them
    // there; a failed copy ends SetUp at this point.
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    messages = ui::installScriptedInteraction();
    openProgramDatabases(dir.path());
    ConfigDataStore& d = *view.config.data;
    // Device type and version are set before GetKivPointTypes, which is given this store to find
    // the point types of that dictionary.
    d.KivType = 2;
    d.KivProtocolVersion = QStringLiteral("1.20");
    d.setUserDataPoints(std::make_shared<clsUserDataPoints>());
    d.rsKivPointTypes = DbSupport::GetKivPointTypes(d);
  }
  void TearDown() override {
    // Lets go of the user data points while the program databases are still open.
    view.config.data->setUserDataPoints(nullptr);
    closeProgramDatabases();
  }

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  DictionaryView view;
};

struct Tick {
  int pointType;
  bool on;
};
// kOk and kCancel double as the index of the cmdButton to click; kCloseBox has no button and
// closes the form instead.
enum End { kOk = 0, kCancel = 1, kCloseBox = 2 };

// One run of the dialog: the ticks are applied in order, ticked is what the list shows just before
// the dialog ends, and out is what the call returns. On Cancel the two differ.
struct Case {
  const char* what;
  QList<qint16> in;
  std::vector<Tick> ticks;
  End end;
  QSet<qint16> out;
  QSet<int> ticked;
};

// Takes only a visible form, so one that exists but is hidden does not count as open. Gives
// nullptr when there is none.
frmSelectPointTypes* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* f = dynamic_cast<frmSelectPointTypes*>(w); f && f->isVisible()) return f;
  }
  return nullptr;
}

TEST_F(PointTypeSelector, TicksAndSelection) {
  const Case cases[] = {
      {"nothing in, nothing changed", {}, {}, kOk, {}, {}},
      {"only Undefined", {255}, {}, kOk, {255}, {255}},
      {"a point type replaces Undefined", {255}, {{3, true}}, kOk, {3}, {3}},
      {"clearing the last point type ticks Undefined", {3}, {{3, false}}, kOk, {255}, {255}},
      {"clearing the only Undefined changes nothing", {255}, {{255, false}}, kOk, {255}, {255}},
      {"Undefined clears every point type", {3, 10}, {{255, true}}, kOk, {255}, {255}},
      {"clearing one of two point types", {3, 10}, {{3, false}}, kOk, {10}, {10}},
      {"clearing Undefined beside a point type", {255, 3}, {{255, false}}, kOk, {3}, {3}},
      {"Cancel gives back what came in", {3}, {{10, true}, {3, false}, {255, true}}, kCancel, {3}, {255}},
      {"numbers not listed stay", {3, 200}, {{10, true}}, kOk, {3, 10, 200}, {3, 10}},
      {"the close box keeps the changes", {}, {{10, true}}, kCloseBox, {10}, {10}},
  };
  for (const Case& c : cases) {
    QSet<int> ticked;
    bool ran = false;
    // Armed before SelectPointTypes, which does not return until the dialog has ended; the script
    // has to run from a timer while that call is waiting.
    app::singleShot(100, [&] {
      frmSelectPointTypes* f = openDialog();
      // Leaves ran false, which the check after the call reports with the case's name.
      if (!f) return;
      ran = true;
      auto& list = f->control<ui::ListBox>(QStringLiteral("ListBox"));
      QListWidget* widget = list.listWidget();
      for (const Tick& t : c.ticks) {
        // Rows are found by their stored number. The Cancel case goes from {3} to {3, 10}, then
        // {10}, then {255}, yet the call still returns {3}.
        for (int i = 0; i < list.ListCount(); ++i) {
          if (list.ItemData(i) == t.pointType) widget->item(i)->setCheckState(t.on ? Qt::Checked : Qt::Unchecked);
        }
      }
      // Read before the dialog is ended, since the list belongs to the form.
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.Selected(i)) ticked.insert(list.ItemData(i));
      if (c.end == kCloseBox) f->close();
      else f->control<ui::CommandButton>(QStringLiteral("cmdButton"), c.end).pushButton()->click();
    });
    const QList<qint16> result = SelectPointTypes(&view, c.in);
    EXPECT_TRUE(ran) << c.what;
    EXPECT_EQ(QSet<qint16>(result.begin(), result.end()), c.out) << c.what;
    // The set comparison above hides duplicates, so the length is compared too: 3, 10, 10 would
    // pass as the set {3, 10} but has three entries.
    EXPECT_EQ(result.size(), c.out.size()) << c.what << ": no number twice";
    EXPECT_EQ(ticked, c.ticked) << c.what;
  }
}

TEST_F(PointTypeSelector, ListsUndefinedThenEveryPointTypeOfTheDictionary) {
  QStringList texts;
  app::singleShot(100, [&] {
    frmSelectPointTypes* f = openDialog();
    if (!f) return;
    auto& list = f->control<ui::ListBox>(QStringLiteral("ListBox"));
    for (int i = 0; i < list.ListCount(); ++i) texts << list.List(i);
    // Button 1 is Cancel; this test needs the texts and not the result.
    f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
  });
  SelectPointTypes(&view, {});
  db::Recordset& types = *view.config.data->rsKivPointTypes;
  // One row more than the dictionary has records, for the Undefined entry. Being fatal, the check
  // also keeps front() off an empty list if the script found no dialog.
  ASSERT_EQ(texts.size(), types.RecordCount() + 1);
  EXPECT_EQ(texts.front(), QStringLiteral("Undefined"));
  EXPECT_TRUE(texts.contains(QStringLiteral("3 - Analog Inputs")));
}

// No script is armed here, because the error is expected before there is a dialog to answer. The
// last check makes sure none is left on the screen.
TEST_F(PointTypeSelector, AViewWithoutDictionaryReachesTheCaller) {
  view.config.data->rsKivPointTypes.reset();
  EXPECT_THROW(SelectPointTypes(&view, {3}), rt::Error);
  EXPECT_EQ(openDialog(), nullptr);
}

}  // namespace
