// Forms: controls in creation order and by name and Index, the builder's
// areas, control arrays grown at run time, load, modal show, unload with
// QueryUnload, the registry of loaded windows and the guard of a closed form.
#include "ui_test_support.h"

#include "app/clock.h"
#include "app/timer.h"
#include "runtime/error.h"
#include "ui/form_registry.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

namespace {

using uitest::FormTest;

int errorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}

// A point form's skeleton: a point list, three bound text boxes made out of
// order, a caption label and the button row.
ui::Form* pointForm(ui::Form* f) {
  f->addComboBox("ComboBox", 0, "46.999", "Point Number :");
  f->addTextBox("TextBox", 2, "46.2", "Units :");
  f->addTextBox("TextBox", 0, "46.0", "Tag :");
  f->addLabel("Label", 0, "Scan period");
  f->addTextBox("TextBox", 1, "46.1", "Scan :");
  f->beginRow(true);
  for (int i = 0; i < 3; ++i) f->addCommandButton("cmdButton", i, QStringList{"OK", "Cancel", "&Apply"}[i]);
  f->end();
  return f;
}

TEST_F(FormTest, ControlsKeepCreationOrderAndAreFoundByNameAndIndex) {
  ui::Form* f = pointForm(makeForm());
  ASSERT_EQ(f->ControlCount(), 8);
  QStringList order;
  for (ui::Control* c : f->controls()) order << c->Name() + QString::number(c->Index());
  EXPECT_EQ(order, (QStringList{"ComboBox0", "TextBox2", "TextBox0", "Label0", "TextBox1", "cmdButton0",
                                "cmdButton1", "cmdButton2"}));
  EXPECT_EQ(&f->Controls(2), f->findControl("textbox", 0));
  EXPECT_EQ(f->control<ui::TextBox>("TextBox", 1).Tag(), "46.1");
  EXPECT_EQ(f->control<ui::CommandButton>("cmdButton", 2).Caption(), "&Apply");
  EXPECT_EQ(f->arrayCount("TextBox"), 3);
  QStringList byIndex;
  for (ui::TextBox* t : f->controlArray<ui::TextBox>("TextBox")) byIndex << t->Tag();
  EXPECT_EQ(byIndex, (QStringList{"46.0", "46.1", "46.2"}));

  // The form engine's walk: bound controls by their position in the collection.
  QList<int> bound;
  for (int i = 0; i < f->ControlCount(); ++i)
    if (f->Controls(i).Tag().contains('.')) bound << i;
  EXPECT_EQ(bound, (QList<int>{0, 1, 2, 4}));
  EXPECT_EQ(f->Controls(0).TypeName(), "ComboBox");
}

TEST_F(FormTest, TheKeyPreviewSeesEveryKeyOfItsControlsOnceAndFirst) {
  ui::Form* f = pointForm(makeForm());
  QList<QPair<int, int>> downs, ups;
  f->Form_KeyDown = [&](int code, int shift) {
    downs << qMakePair(code, shift);
    return code == 46;  // the form takes Delete
  };
  f->Form_KeyUp = [&](int code, int shift) { ups << qMakePair(code, shift); };
  auto* text = qobject_cast<QLineEdit*>(f->control<ui::TextBox>("TextBox", 0).widget());
  ASSERT_NE(text, nullptr);
  text->setText("abc");
  text->setCursorPosition(0);
  auto key = [&](QWidget* w, int qtKey, Qt::KeyboardModifiers mods, const QString& typed = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, typed);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, typed);
    QApplication::sendEvent(w, &release);
  };
  // Off: the form hears nothing.
  key(text, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(downs.isEmpty());
  EXPECT_EQ(text->text(), "bc");
  f->setKeyPreview(true);
  EXPECT_TRUE(f->KeyPreview());
  const struct {
    int qtKey;
    Qt::KeyboardModifiers mods;
    int code, shift;
  } keys[] = {{Qt::Key_F5, Qt::ShiftModifier, 116, 1},
              {Qt::Key_Q, Qt::ControlModifier, 81, 2},
              {Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, 37, 6},
              {Qt::Key_twosuperior, Qt::NoModifier, 0, 0}};
  for (const auto& k : keys) {
    downs.clear();
    ups.clear();
    key(text, k.qtKey, k.mods);
    // A key the text box lets pass goes on to its parents: the form hears it once.
    EXPECT_EQ(downs, (QList<QPair<int, int>>{qMakePair(k.code, k.shift)})) << k.qtKey;
    EXPECT_EQ(ups, (QList<QPair<int, int>>{qMakePair(k.code, k.shift)})) << k.qtKey;
  }
  // A key the form takes never reaches the control.
  key(text, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(text->text(), "bc");
  // A key of another window is not the form's.
  downs.clear();
  QLineEdit other;
  key(&other, Qt::Key_F5, Qt::NoModifier);
  EXPECT_TRUE(downs.isEmpty());
  f->setKeyPreview(false);
  text->setCursorPosition(0);
  key(text, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(downs.isEmpty());
  EXPECT_EQ(text->text(), "c");
}

TEST_F(FormTest, MissingOrMismatchedControlsAreRunTimeErrors) {
  ui::Form* f = pointForm(makeForm());
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  const Case cases[] = {
      {"element missing", [&] { f->control("TextBox", 7); }, 340},
      {"name missing", [&] { f->control("cmdTlpButton", 0); }, 438},
      {"another kind", [&] { f->control<ui::ComboBox>("TextBox", 0); }, 13},
      {"position outside", [&] { f->Controls(8); }, 9},
      {"element made twice", [&] { f->addTextBox("TextBox", 1); }, 360},
      {"array name as one control", [&] { f->addTextBox("TextBox"); }, 360},
      {"end without area", [&] { f->end(); }, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(errorNumber(c.call), c.number) << c.what;
  EXPECT_EQ(f->findControl("TextBox", 7), nullptr);
}

TEST_F(FormTest, AreasGiveEachControlItsContainer) {
  ui::Form* f = makeForm();
  ui::Frame& frame = f->beginFrame("Frame", 0, "Limits");
  ui::TextBox& low = f->addTextBox("TextBox", 0, "103.10", "Low :");
  f->sameRow().addLabel("Label", 1, "psi", "103.902");
  f->end();
  ui::TabStrip& tabs = f->beginTabs("SSTab");
  f->beginTab("General");
  ui::CheckBox& scan = f->addCheckBox("CheckBox", 0, "103.5.1.1", "On scan");
  f->end();
  f->beginTab("Alarms");
  ui::Frame& inner = f->beginFrame("Frame", 1, "Limits");
  ui::TextBox& high = f->addTextBox("TextBox", 1, "103.11", "High :");
  f->end();
  f->end();
  f->end();
  ui::Label& free = f->addLabel("Label", 0, "Bottom");

  EXPECT_EQ(low.Container(), &frame);
  EXPECT_EQ(low.widget()->parentWidget(), frame.groupBox());
  EXPECT_EQ(f->control("Label", 1).Container(), &frame);
  EXPECT_EQ(scan.Container(), &tabs);
  EXPECT_EQ(scan.ContainerTab(), 0);
  EXPECT_EQ(inner.Container(), &tabs);
  EXPECT_EQ(inner.ContainerTab(), 1);
  EXPECT_EQ(high.Container(), &inner);
  EXPECT_EQ(free.Container(), nullptr);
  EXPECT_EQ(tabs.Tabs(), 2);

  // A control on a page not shown, directly or in a frame there, is on a hidden tab.
  EXPECT_FALSE(scan.onHiddenTab());
  EXPECT_TRUE(high.onHiddenTab());
  tabs.setTab(1);
  EXPECT_TRUE(scan.onHiddenTab());
  EXPECT_FALSE(high.onHiddenTab());
  EXPECT_FALSE(low.onHiddenTab());

  // A control's caption follows its Visible and Enabled.
  ASSERT_NE(low.captionLabel(), nullptr);
  EXPECT_EQ(low.captionLabel()->text(), "Low :");
  low.setVisible(false);
  low.setEnabled(false);
  EXPECT_TRUE(low.captionLabel()->isHidden());
  EXPECT_FALSE(low.captionLabel()->isEnabled());
  EXPECT_FALSE(low.Visible());
  EXPECT_FALSE(low.Enabled());
  // A control in a disabled frame keeps its own setting.
  frame.setEnabled(false);
  EXPECT_TRUE(f->control("Label", 1).Enabled());
  EXPECT_EQ(errorNumber([&] { f->beginTab("Lost"); }), 5);
}

TEST_F(FormTest, ArrayElementsMadeAtRunTimeJoinTheirArray) {
  ui::Form* f = makeForm();
  f->beginFrame("Frame", 0, "Parameters");
  ui::TextBox& model = f->addTextBox("TextBox", 0, "46.0", "Template :");
  f->end();
  model.setToolTipText("Parameter");
  ui::Control& made = f->loadControl("TextBox", 3);
  EXPECT_EQ(made.Kind(), ui::ControlKind::TextBox);
  EXPECT_EQ(made.Index(), 3);
  EXPECT_EQ(made.Tag(), "46.0");
  EXPECT_EQ(made.ToolTipText(), "Parameter");
  EXPECT_FALSE(made.Visible());
  EXPECT_EQ(made.Container(), &f->control("Frame", 0));
  EXPECT_EQ(&f->Controls(f->ControlCount() - 1), &made);
  EXPECT_EQ(f->arrayCount("TextBox"), 2);

  // A handler cannot remove its own control while it runs.
  int refused = 0;
  made.Change = [&] { refused = errorNumber([&] { f->unloadControl("TextBox", 3); }); };
  static_cast<ui::TextBox&>(made).setText("1");
  EXPECT_EQ(refused, 365);

  EXPECT_EQ(errorNumber([&] { f->loadControl("TextBox", 3); }), 360);
  EXPECT_EQ(errorNumber([&] { f->loadControl("Frame1", 1); }), 343);
  EXPECT_EQ(errorNumber([&] { f->unloadControl("TextBox", 0); }), 362);
  f->unloadControl("TextBox", 3);
  EXPECT_EQ(f->findControl("TextBox", 3), nullptr);
  EXPECT_EQ(f->arrayCount("TextBox"), 1);
}

TEST_F(FormTest, ModalShowReturnsWhenATimerUnloadsTheForm) {
  ui::Form* f = makeForm("frmModal");
  QStringList events;
  f->Form_Load = [&] { events << "Load"; };
  f->Form_QueryUnload = [&](bool&, int mode) { events << "QueryUnload " + QString::number(mode); };
  f->Form_Unload = [&](bool&) { events << "Unload"; };
  ui::FormRef<> ref(f);
  // The timer runs on the program clock, which only the modal wait's yields move on.
  app::singleShot(5000, [ref] {
    if (ref) ref->Unload();
  });
  f->Show(true);
  EXPECT_EQ(events, (QStringList{"Load", "QueryUnload 1", "Unload"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ui::isFormLoaded("frmModal"));
  uitest::flushDeletes();
}

TEST_F(FormTest, ModalShowAlsoEndsWhenTheFormIsHidden) {
  ui::Form* f = makeForm("frmPicker");
  f->addTextBox("TextBox", 0);
  app::singleShot(1000, [f] { f->Hide(); });
  f->Show(true);
  // Hidden, the form is still loaded: its caller reads it and then unloads it.
  EXPECT_TRUE(f->isLoaded());
  EXPECT_TRUE(ui::isFormLoaded("frmPicker"));
  EXPECT_FALSE(f->isVisible());
  f->Show();
  EXPECT_EQ(errorNumber([&] { f->Show(true); }), 400);
}

// A modal window that no test script answers ends the run, naming the window,
// instead of spinning until ctest kills the whole program.
TEST_F(FormTest, AnUnansweredModalWindowEndsTheRunWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ui::Form* f = makeForm("frmNobodyAnswers");
        f->Show(true);
      },
      "never answered: frmNobodyAnswers");
}

TEST_F(FormTest, QueryUnloadCanRefuseTheCloseBoxButNotCode) {
  struct Case {
    const char* how;
    bool busy;
    bool unloaded;
    int mode;
  };
  const Case cases[] = {
      {"close box", true, false, ui::kFormControlMenu},
      {"close box", false, true, ui::kFormControlMenu},
      {"Unload", true, true, ui::kFormCode},
      {"registry", true, true, ui::kFormCode},
  };
  for (const Case& c : cases) {
    ui::Form* f = makeForm("frmBusy");
    QList<int> modes;
    f->Form_QueryUnload = [&](bool& cancel, int mode) {
      modes << mode;
      // The skeleton's rule: a busy form refuses only the user's close.
      cancel = c.busy && mode == ui::kFormControlMenu;
    };
    showActive(f);
    ui::FormRef<> ref(f);
    const QString how = QString::fromLatin1(c.how);
    if (how == "close box")
      uitest::closeBox(f);
    else if (how == "Unload")
      f->Unload();
    else
      ui::unloadForm("frmBusy");
    EXPECT_EQ(modes, QList<int>{c.mode}) << c.how;
    EXPECT_EQ(bool(ref), !c.unloaded) << c.how;
    EXPECT_EQ(ui::isFormLoaded("frmBusy"), !c.unloaded) << c.how;
    if (ref) {
      EXPECT_TRUE(f->isVisible()) << c.how;
    }
  }
}

TEST_F(FormTest, FormUnloadCanRefuseToo) {
  ui::Form* f = makeForm();
  bool keep = true;
  f->Form_Unload = [&](bool& cancel) { cancel = keep; };
  f->Show();
  EXPECT_FALSE(f->Unload());
  EXPECT_TRUE(f->isLoaded());
  keep = false;
  EXPECT_TRUE(f->Unload());
  EXPECT_TRUE(f->isUnloaded());
}

TEST_F(FormTest, AFormClosedDuringAYieldLeavesItsGuardEmpty) {
  ui::Form* f = makeForm("frmWaiting");
  f->Show();
  ui::FormRef<> ref(f);
  QPointer<ui::Form> raw(f);
  // Something the user does while an operation waits closes the window.
  app::singleShot(200, [f] { uitest::closeBox(f); });
  app::delay(1000);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(errorNumber([&] { ref->Caption(); }), 91);
  uitest::flushDeletes();
  EXPECT_TRUE(raw.isNull());
  EXPECT_FALSE(ref);
}

TEST_F(FormTest, AFormThatUnloadsItselfInLoadIsNotShown) {
  ui::Form* f = makeForm("frmRefused");
  f->Form_Load = [f] { f->Unload(); };
  EXPECT_EQ(errorNumber([&] { f->Show(true); }), 364);
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(ui::isFormLoaded("frmRefused"));
}

TEST_F(FormTest, EnterAndEscClickTheDefaultAndCancelButtons) {
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0, {}, "Value :");
  f->beginRow(true);
  ui::CommandButton& ok = f->addCommandButton("cmdButton", 0, "OK");
  ui::CommandButton& cancel = f->addCommandButton("cmdButton", 1, "Cancel");
  ui::CommandButton& apply = f->addCommandButton("cmdButton", 2, "&Apply");
  f->end();
  ok.setDefault(true);
  cancel.setCancel(true);
  QStringList clicks;
  for (ui::CommandButton* b : f->controlArray<ui::CommandButton>("cmdButton"))
    b->Click = [&clicks, b] { clicks << b->Caption(); };
  showActive(f);
  box.SetFocus();
  uitest::pressKey(box.widget(), Qt::Key_Return, "\r");
  uitest::pressKey(box.widget(), Qt::Key_Escape, "\x1b");
  apply.SetFocus();
  uitest::pressKey(apply.widget(), Qt::Key_Return, "\r");
  EXPECT_EQ(clicks, (QStringList{"OK", "Cancel", "&Apply"}));
}

TEST_F(FormTest, HandlerFailuresAreReportedWithTheirPlace) {
  ui::Form* f = makeForm("frmFailing");
  ui::CommandButton& b = f->addCommandButton("cmdButton", 3, "Update");
  b.Click = [] { throw rt::Error(rt::kInvalidArgument); };
  f->Form_Load = [] { throw rt::Error(rt::kTypeMismatch); };
  f->Show();
  b.pushButton()->click();
  EXPECT_EQ(messages->texts(), (QStringList{"frmFailing:Form_Load Error 13\nType mismatch",
                                            "frmFailing:cmdButton_Click Error 5\nInvalid procedure call or argument"}));
}

TEST_F(FormTest, ActivatingTheFormRaisesFormActivate) {
  ui::Form* f = makeForm();
  int activations = 0;
  f->Form_Activate = [&] { ++activations; };
  showActive(f);
  EXPECT_GE(activations, 1);
}

// A window the program did not place opens over the main window; one it
// placed, and one shown before, stay where they are.
TEST_F(FormTest, AFormTheProgramDidNotPlaceOpensOverTheMainWindow) {
  QMainWindow main;
  main.setGeometry(300, 200, 600, 400);
  main.show();
  main.activateWindow();
  QCoreApplication::processEvents();

  ui::Form* f = pointForm(makeForm());
  f->resize(200, 120);
  f->Show();
  QCoreApplication::processEvents();
  EXPECT_LE((f->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4)
      << f->frameGeometry().x() << "," << f->frameGeometry().y();

  f->move(20, 30);
  f->hide();
  f->Show();
  EXPECT_EQ(f->pos(), QPoint(20, 30));

  ui::Form* placed = makeForm(QStringLiteral("frmPlaced"));
  placed->move(40, 50);
  placed->Show();
  EXPECT_EQ(placed->pos(), QPoint(40, 50));
}

// A short question over one row of buttons opens as high as its layout
// asks, with no empty band below the buttons; a form the program sized keeps
// its size.
TEST_F(FormTest, AShortFormOpensAsHighAsItsLayoutAsks) {
  ui::Form* f = makeForm(QStringLiteral("frmQuestion"));
  f->beginRow();
  f->addLabel(QStringLiteral("Label1"), -1, QStringLiteral("Would you like to go on ?"));
  f->end();
  f->beginRow();
  f->addCommandButton(QStringLiteral("cmdYes"), -1, QStringLiteral("Yes"));
  f->addCommandButton(QStringLiteral("cmdNo"), -1, QStringLiteral("No"));
  f->end();
  ASSERT_LT(f->sizeHint().height(), 100);
  f->Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(f->height(), f->sizeHint().height());
  EXPECT_GE(f->width(), f->sizeHint().width());

  ui::Form* sized = makeForm(QStringLiteral("frmSized"));
  sized->resize(300, 150);
  sized->Show();
  EXPECT_EQ(sized->size(), QSize(300, 150));
}

}  // namespace

// A form whose own part runs on its events whatever handlers are assigned:
// the part runs first, a handler only adds to it, and neither a close nor a
// value the part refuses can be let through by a handler.
class frmWithParts : public ui::Form {
 public:
  frmWithParts() : ui::Form(QStringLiteral("frmWithParts")) {}
  QStringList events;
  bool refuseClose = false;
  bool refuseValue = false;

 protected:
  void formLoad() override { events << "part Load"; }
  void formQueryUnload(bool& cancel, int) override {
    events << "part QueryUnload";
    cancel = refuseClose;
  }
  void formUnload(bool&) override { events << "part Unload"; }
  bool chainsControlEvents() const override { return true; }
  void controlClick(ui::Control& c) override { events << "part Click " + c.Name(); }
  void controlChange(ui::Control& c) override { events << "part Change " + c.Name(); }
  void controlKeyPress(ui::Control&, int& key) override {
    events << "part KeyPress";
    if (key == '-') key = 0;
    if (key == 'a') key = 'A';
  }
  void controlValidate(ui::Control&, bool& cancel) override {
    events << "part Validate";
    cancel = refuseValue;
  }
  void controlGotFocus(ui::Control& c) override { events << "part GotFocus " + c.Name(); }
};

TEST_F(FormTest, AFormsOwnPartRunsBeforeItsHandlersWhichCannotReplaceIt) {
  auto* f = new frmWithParts();
  ui::TextBox& box = f->addTextBox("TextBox", 0, {}, "Value :");
  ui::TextBox& next = f->addTextBox("TextBox", 1, {}, "Next :");
  ui::CommandButton& button = f->addCommandButton("cmdButton", 0, "OK");
  f->Form_Load = [f] { f->events << "handler Load"; };
  f->Form_QueryUnload = [f](bool& cancel, int) {
    f->events << "handler QueryUnload";
    cancel = false;  // tries to allow what the part refused
  };
  f->Form_Unload = [f](bool&) { f->events << "handler Unload"; };
  box.Change = [f] { f->events << "handler Change"; };
  box.KeyPress = [f](int& key) { f->events << "handler KeyPress " + QString(QChar(key)); };
  box.Validate = [f](bool& cancel) {
    f->events << "handler Validate";
    cancel = false;  // tries to accept what the part refused
  };
  button.Click = [f] { f->events << "handler Click"; };

  f->Load();
  EXPECT_EQ(f->events, (QStringList{"part Load", "handler Load"}));

  struct Key {
    int typed;
    int kept;
    QStringList events;
  };
  for (const Key& k : {Key{'-', 0, {"part KeyPress"}}, Key{'a', 'A', {"part KeyPress", "handler KeyPress A"}},
                       Key{'5', '5', {"part KeyPress", "handler KeyPress 5"}}}) {
    f->events.clear();
    int key = k.typed;
    box.raiseKeyPress(key);
    EXPECT_EQ(key, k.kept) << k.typed;
    EXPECT_EQ(f->events, k.events) << k.typed;
  }

  f->events.clear();
  box.setText("12");
  button.pushButton()->click();
  EXPECT_EQ(f->events, (QStringList{"part Change TextBox", "handler Change", "part Click cmdButton", "handler Click"}));

  // A value the part refuses keeps the focus, whatever the handler answers.
  showActive(f);
  box.SetFocus();
  f->refuseValue = true;
  f->events.clear();
  uitest::pressTab();
  EXPECT_TRUE(box.widget()->hasFocus());
  EXPECT_EQ(f->events, (QStringList{"part Validate", "handler Validate"}));
  f->refuseValue = false;
  uitest::pressTab();
  EXPECT_TRUE(next.widget()->hasFocus());

  // A close the part refuses stays refused; one it allows goes through both.
  f->refuseClose = true;
  f->events.clear();
  EXPECT_FALSE(f->Unload());
  EXPECT_EQ(f->events, (QStringList{"part QueryUnload", "handler QueryUnload"}));
  f->refuseClose = false;
  f->events.clear();
  EXPECT_TRUE(f->Unload());
  EXPECT_EQ(f->events, (QStringList{"part QueryUnload", "handler QueryUnload", "part Unload", "handler Unload"}));
}
