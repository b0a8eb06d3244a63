// The keypad display editor window as screen function 64's slot form opens
// it: the panel by node kind, the line grid and field lengths, the node
// commands with their paste and drop rules, and the transfers to and from a
// simulated device.
#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTreeWidget>

#include "app/clock.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "views/file_data_960.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/raw_error_report.h"
#include "device/user_display_source.h"
#include "displays/displays_windows.h"
#include "displays/keypad_editor.h"
#include "displays/keypad_image.h"
#include "keypad_fixture.h"
#include "runtime/line_break.h"
#include "shell/mdi_vantrel.h"
#include "shell/screen_forms.h"
#include "sim_displays.h"
#include "sim_keypad_personas.h"
#include "sim_refusals.h"
#include "tree/frm_config_tree.h"
#include "ui/form_registry.h"

using keypad::Node;
using testui::press;

namespace {

class KeypadEditor : public keypadtest::KeypadTest {
 protected:
  void SetUp() override {
    KeypadTest::SetUp();
    // The main window: its menus hold the editor's pop-up, and its registry
    // forwards the pop-up's items to the editor.
    window = std::make_unique<mdiVantrel>();
    // The menus' security, as the start-up opens it for the main window.
    gcnSecurityDB().open(path(QStringLiteral("vantrel_security.mdb")));
    window->show();
    registerDisplaysWindows(registry());
    // The main window's file dialogs of the kind "KEYPADDIS".
    registry().setSaveAsChooser([this](const QString&, qint16& kind, const QString&) {
      kind = saveAs.isEmpty() ? -1 : 0;
      return saveAs;
    });
    registry().setOpenChooser([this](const QString&, const QString&) { return openPath; });
  }
  void TearDown() override {
    if (frmKeypadDisplayEditor* e = frmKeypadDisplayEditor::loaded()) {
      e->model().mDataChanged = false;
      e->Unload();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gcnSecurityDB().close();
    KeypadTest::TearDown();
  }
  ScreenFormRegistry& registry() { return window->registry(); }

  // The editor as screen function 64 opens it on the view.
  frmKeypadDisplayEditor& open(const QString& persona, bool readOnly = false) {
    connect(persona);
    keypadDevice.setDefinition(kivsim::keypadSiteImage());
    kivsim::installDisplayHandlers(*device, keypadDevice);
    ScreenForm* form = registry().form(95);
    EXPECT_NE(form, nullptr);
    form->setParentView(view);
    form->setReadOnly(readOnly);
    form->Setup();
    frmKeypadDisplayEditor* e = frmKeypadDisplayEditor::loaded();
    EXPECT_NE(e, nullptr);
    messages->clear();
    return *e;
  }
  // A right click on the node of that key (the selected node when none), and
  // item `index` chosen from the pop-up menu it brings up: the main window's
  // "mnuKeypadDisplayPopup" or its Add Screen submenu. A disabled item takes
  // no click.
  void popup(frmKeypadDisplayEditor& e, const QString& menu, int index, QString key = {}) {
    if (key.isEmpty()) key = e.model().selected()->key;
    auto& tree = e.control<ui::TreeView>(QStringLiteral("TreeView"));
    QTreeWidget* w = tree.treeWidget();
    const ui::Node node = tree.Nodes.find(key);
    ASSERT_TRUE(node.isValid()) << key.toStdString();
    w->scrollToItem(node.item());
    const QPointF at = w->visualItemRect(node.item()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, w->viewport()->mapToGlobal(at), Qt::RightButton,
                        type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->viewport(), &click);
    }
    QMenu* shown = window->menu(QStringLiteral("mnuKeypadDisplayPopup")).qmenu();
    ASSERT_TRUE(shown->isVisible()) << "the pop-up comes up over " << key.toStdString();
    ui::MenuItem* item = window->menu(menu).findItem(index);
    ASSERT_NE(item, nullptr) << menu.toStdString() << ' ' << index;
    item->action()->trigger();
    shown->hide();
  }
  void popupItem(frmKeypadDisplayEditor& e, int index, const QString& key = {}) {
    popup(e, QStringLiteral("mnuKeypadDisplayPopup"), index, key);
  }
  void addScreen(frmKeypadDisplayEditor& e, int kind, const QString& key = {}) {
    popup(e, QStringLiteral("mnuKeypadDisplayPopupAddScreen"), kind, key);
  }
  static bool shown(frmKeypadDisplayEditor& e, int frame) {
    return e.control(QStringLiteral("Frame"), frame).widget()->isVisibleTo(&e);
  }
  static bool enabled(frmKeypadDisplayEditor& e, int button) {
    return e.control(QStringLiteral("cmdButton"), button).Enabled();
  }
  static ui::TextBox& box(frmKeypadDisplayEditor& e, int i) { return e.control<ui::TextBox>(QStringLiteral("TextBox"), i); }

  std::unique_ptr<mdiVantrel> window;
  kivsim::KeypadDisplay keypadDevice;
  QString saveAs, openPath;
};

TEST_F(KeypadEditor, ThePanelShowsTheGroupsOfTheSelectedNodesKind) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  struct Case {
    int kind;
    bool screen, lines, access;
  };
  const Case cases[] = {{1, true, true, true}, {2, false, false, true}, {3, false, false, true},
                        {4, true, true, false}, {5, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    e.selectNode(QStringLiteral("M0"));
    addScreen(e, c.kind);
    EXPECT_EQ(shown(e, 1), c.screen);
    EXPECT_EQ(shown(e, 2), c.lines);
    EXPECT_FALSE(shown(e, 3)) << "no field without lines";
    EXPECT_EQ(shown(e, 4), c.access);
    EXPECT_EQ(shown(e, 5), c.access);
  }
  e.selectNode(QStringLiteral("M0"));
  for (int f = 1; f <= 5; ++f) EXPECT_FALSE(shown(e, f)) << "a menu shows no group";
  // Adding a screen enables Save As and Download; a single-instance kind is offered once.
  EXPECT_TRUE(enabled(e, 2));
  EXPECT_TRUE(enabled(e, 3));
  const keypad::PopupStates s = e.popupStatesFor(QStringLiteral("M0"));
  EXPECT_TRUE(s.addScreen[1]);
  EXPECT_FALSE(s.addScreen[2]);
  EXPECT_FALSE(s.historyVisible);
  EXPECT_TRUE(e.dataChanged());
}

TEST_F(KeypadEditor, FieldLengthsKeepTheLineAt21AndLineMovesFollowTheSelection) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  addScreen(e, 1);
  const qint32 id = e.model().GetSelectedScreenID();
  for (int i = 0; i < 3; ++i) press(e, 11);
  EXPECT_TRUE(shown(e, 3));
  EXPECT_EQ(e.model().screenRow(id)->LineCount, 3);
  // The last line is selected: only Move Up.
  EXPECT_EQ(e.GetCurrentLineNumber(), 3);
  EXPECT_TRUE(enabled(e, 13));
  EXPECT_FALSE(enabled(e, 14));

  e.selectCell(0, 1);
  e.control<ui::Grid>(QStringLiteral("MSHFlexGrid")).RowColChange();
  EXPECT_FALSE(enabled(e, 13));
  EXPECT_TRUE(enabled(e, 14));
  struct Case {
    QString typed;
    int field1, field2;
  };
  for (const Case& c : {Case{"15", 15, 6}, Case{"0", 0, 21}, Case{"25", 21, 0}}) {
    SCOPED_TRACE(c.typed.toStdString());
    box(e, 8).setText(c.typed);
    EXPECT_EQ(keypad::fieldRow(e.model(), id, 1, 1)->length, c.field1);
    EXPECT_EQ(keypad::fieldRow(e.model(), id, 1, 2)->length, c.field2);
  }
  bool cancel = false;
  box(e, 8).Validate(cancel);
  EXPECT_TRUE(cancel) << "the focus stays in the length box";
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Value must be between 0 and 21."));

  // Line 1 moves down and is still the selected line.
  box(e, 8).setText(QStringLiteral("7"));
  press(e, 14);
  EXPECT_EQ(e.GetCurrentLineNumber(), 2);
  EXPECT_EQ(keypad::fieldRow(e.model(), id, 2, 1)->length, 7);
  EXPECT_EQ(keypad::fieldRow(e.model(), id, 1, 1)->length, 10);
  // Deleting every line leaves LineCount 0 and hides the field.
  for (int i = 0; i < 3; ++i) press(e, 12);
  EXPECT_EQ(e.model().screenRow(id)->LineCount, 0);
  EXPECT_TRUE(e.model().fieldRows(id).empty());
  EXPECT_FALSE(shown(e, 3));
  EXPECT_FALSE(enabled(e, 12));
}

TEST_F(KeypadEditor, TheFormatGroupShowsOnlyForFloatingPointValues) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  // The simulated site's display holds value fields of both kinds.
  press(e, 1);
  ASSERT_EQ(messages->texts().last(), QStringLiteral("Read configuration from device COMPLETED."));
  bool sawFormat = false, sawNoFormat = false;
  std::vector<const Node*> open{&e.model().root()};
  while (!open.empty()) {
    const Node* n = open.back();
    open.pop_back();
    for (const auto& c : n->children) open.push_back(c.get());
    if (!n->key.startsWith(u'S') && !n->key.startsWith(u'V')) continue;
    for (const keypad::FieldRow& f : e.model().fieldRows(keypad::KeypadDisplayModel::keyNumber(n->key))) {
      if (f.Type != 3 || f.TLP.isEmpty()) continue;
      e.selectNode(n->key);
      e.selectCell(static_cast<int>(f.LineNumber) - 1, f.FieldNumber);
      e.ShowFieldProperties();
      QString type;
      qint16 len = 0;
      const TLPRecord tlp = FormFuncs::ParseTLP(view.get(), f.TLP);
      ASSERT_TRUE(DbSupport::GetParameterDataDef(view->ConfigData(), tlp.PointType, tlp.Parameter, type, len));
      const bool floating = type == QLatin1String("FL") || type == QLatin1String("FLP") || type == QLatin1String("DOUBLE");
      EXPECT_EQ(shown(e, 6), floating) << f.TLP.toStdString();
      (floating ? sawFormat : sawNoFormat) = true;
    }
  }
  EXPECT_TRUE(sawFormat);
}

TEST_F(KeypadEditor, PasteAndDropFollowTheirRules) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  keypad::KeypadDisplayModel& m = e.model();
  popupItem(e, 1);  // Menu 1 under the root
  const QString menu = m.selected()->key;
  addScreen(e, 2);  // the events screen in it
  const QString events = m.selected()->key;
  e.selectNode(menu);
  addScreen(e, 1);
  press(e, 11);
  const QString screen = m.selected()->key;
  // A copy of the menu pastes it without its events screen, and without a word.
  e.selectNode(menu);
  popupItem(e, 8);
  e.selectNode(QStringLiteral("M0"));
  messages->clear();
  popupItem(e, 9);
  Node* pasted = m.selected();
  ASSERT_NE(pasted->key, menu);
  EXPECT_EQ(pasted->text, QStringLiteral("Menu 1_"));
  EXPECT_EQ(m.root().children.front().get(), pasted) << "pasted first among the target's children";
  ASSERT_EQ(pasted->children.size(), 1u);
  const Node& copy = *pasted->children.front();
  EXPECT_TRUE(copy.key.startsWith(u'S'));
  EXPECT_NE(copy.key, screen);
  EXPECT_EQ(m.fieldRows(keypad::KeypadDisplayModel::keyNumber(copy.key)).size(), 2u) << "its line came along";
  EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(keypad::kUnderscoresAppended)});
  // Pasting again names it with one more underscore.
  e.selectNode(QStringLiteral("M0"));
  popupItem(e, 9);
  EXPECT_EQ(m.selected()->text, QStringLiteral("Menu 1__"));

  // Cut of the events screen and paste elsewhere moves it with a new key.
  e.selectNode(events);
  popupItem(e, 7);
  EXPECT_EQ(m.mEventsCount, 0);
  EXPECT_TRUE(e.popupStatesFor(QStringLiteral("M0")).addScreen[2]);
  e.selectNode(pasted->key);
  popupItem(e, 9);
  EXPECT_EQ(m.mEventsCount, 1);
  EXPECT_TRUE(m.selected()->key.startsWith(u'E'));
  EXPECT_NE(m.selected()->key, events);
  // Copy on an events screen leaves the clipboard as it was.
  const QString clip = e.clipboard().top->key;
  popupItem(e, 8);
  EXPECT_EQ(e.clipboard().top->key, clip);

  // Drops onto an events screen, the node itself or its own subtree change nothing.
  Node* menuNode = m.findNode(menu);
  Node* screenNode = m.findNode(screen);
  Node* eventsNode = m.selected();
  EXPECT_FALSE(keypad::dropAllowed(m, *menuNode, eventsNode));
  EXPECT_FALSE(keypad::dropAllowed(m, *menuNode, menuNode));
  EXPECT_FALSE(keypad::dropAllowed(m, *menuNode, screenNode));
  EXPECT_TRUE(keypad::dropAllowed(m, *screenNode, pasted));
  bool renamed = false;
  ASSERT_TRUE(keypad::DropNode(m, *screenNode, *pasted, renamed));
  EXPECT_TRUE(renamed) << "the pasted copy of the screen has the same name";
  EXPECT_EQ(screenNode->parent, pasted);
}

TEST_F(KeypadEditor, DeleteAsksFirstAndTakesTheRowsOfTheWholeSubtree) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  keypad::KeypadDisplayModel& m = e.model();
  popupItem(e, 1);
  const QString menu = m.selected()->key;
  addScreen(e, 1);
  press(e, 11);
  const qint32 id = m.GetSelectedScreenID();
  // The root is never deleted, nor asked about.
  e.selectNode(QStringLiteral("M0"));
  messages->clear();
  popupItem(e, 11);
  EXPECT_TRUE(messages->texts().isEmpty());
  e.selectNode(menu);
  messages->queueAnswer(ui::Answer::No);
  popupItem(e, 11);
  EXPECT_NE(m.findNode(menu), nullptr);
  messages->queueAnswer(ui::Answer::Yes);
  int del = 46;
  e.control(QStringLiteral("TreeView")).KeyDown(del, 0);
  EXPECT_EQ(m.findNode(menu), nullptr);
  EXPECT_FALSE(m.screenRow(id).has_value());
  EXPECT_TRUE(m.fieldRows(id).empty());
  EXPECT_TRUE(m.IsRootNode(m.selected()));
}

TEST_F(KeypadEditor, ReadDeviceAndDownloadMoveTheImageInPiecesOf234Bytes) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  press(e, 1);
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Read configuration from device COMPLETED."));
  EXPECT_EQ(e.Caption(), QStringLiteral("Keypad Display Editor - from Device"));
  EXPECT_TRUE(enabled(e, 2));
  EXPECT_TRUE(enabled(e, 3));
  EXPECT_FALSE(e.dataChanged());
  const QByteArray image = *keypad::DisplayImageBytes(e.model());
  EXPECT_EQ(image, kivsim::keypadSiteImage()) << "read back whole";
  ASSERT_GT(image.size(), kivsim::KeypadDisplay::kMaxPiece) << "read in more than one piece";
  // Only the first reply's total counts.
  keypadDevice.reportLaterTotal(3);
  messages->clear();
  press(e, 1);
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Read configuration from device COMPLETED."));
  EXPECT_EQ(*keypad::DisplayImageBytes(e.model()), image);

  messages->clear();
  press(e, 3);
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Write configuration to device COMPLETED."));
  const QList<kivsim::KeypadDisplay::Piece> pieces = keypadDevice.writes();
  ASSERT_EQ(pieces.size(), (image.size() + 233) / 234);
  for (int i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].offset, quint32(234 * i));
    EXPECT_EQ(pieces[i].total, quint32(image.size()));
    EXPECT_EQ(pieces[i].length, quint32(std::min<qsizetype>(234, image.size() - 234 * i)));
  }
  EXPECT_EQ(keypadDevice.definition(), image);
}

TEST_F(KeypadEditor, TransferFaultsAreReportedAndABadImageLeavesTheEditorEmpty) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  // A corrupt image: the reader's message, no COMPLETED, nothing to save.
  QByteArray corrupt = kivsim::keypadSiteImage();
  corrupt.truncate(corrupt.size() / 2);
  keypadDevice.setDefinition(corrupt);
  press(e, 1);
  EXPECT_FALSE(messages->texts().contains(QStringLiteral("Read configuration from device COMPLETED.")));
  EXPECT_TRUE(e.model().root().children.empty());
  EXPECT_FALSE(enabled(e, 2));
  EXPECT_FALSE(enabled(e, 3));
  // A refused write.
  addScreen(e, 1);
  keypadDevice.failRequestAt(keypadDevice.requests());
  messages->clear();
  messages->queueAnswer(ui::Answer::No);  // not saved to a file first
  press(e, 3);
  const QStringList texts = messages->texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
    return t.startsWith(QStringLiteral("Write configuration to device FAILED.\n0 of "));
  })) << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(messages->texts().contains(QStringLiteral("Write configuration to device COMPLETED.")));
  EXPECT_TRUE(e.dataChanged());
}

TEST_F(KeypadEditor, AFailedWriteSaysHowFarItGotAndTheProgressFollowsEachPiece) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  press(e, 1);
  const qsizetype size = keypad::DisplayImageBytes(e.model())->size();
  ASSERT_GT(size, 2 * 234) << "three pieces at least";
  const auto failed = [size](qsizetype written) {
    return QStringLiteral("Write configuration to device FAILED.\n%1 of %2 bytes were written.").arg(written).arg(size);
  };
  struct Case {
    const char* what;
    std::function<void(kivsim::Simulator&, kivsim::KeypadDisplay&)> fault;
    QString message;
  };
  const Case cases[] = {
      {"refused first piece",
       [](kivsim::Simulator&, kivsim::KeypadDisplay& k) { k.failRequestAt(k.requests()); }, failed(0)},
      {"refused third piece",
       [](kivsim::Simulator&, kivsim::KeypadDisplay& k) { k.failRequestAt(k.requests() + 2); }, failed(468)},
      {"no reply from the second piece on",
       [](kivsim::Simulator& s, kivsim::KeypadDisplay& k) {
         s.setFaultChooser(kivsim::keypadSilentFrom(k, k.requests() + 1));
       },
       failed(234)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fault(*sim, keypadDevice);
    messages->clear();
    press(e, 3);
    sim->setFaultChooser({});
    EXPECT_TRUE(messages->texts().contains(c.message)) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(messages->texts().contains(QStringLiteral("Write configuration to device COMPLETED.")));
    EXPECT_FALSE(e.control(QStringLiteral("ProgressBar1")).widget()->isVisibleTo(&e)) << "hidden once it ended";
  }

  // A read that fails says so once, with the reply's fault where the status
  // line has not said it, and leaves what the editor held.
  const QString readFailed = QStringLiteral("Read configuration from device FAILED.");
  const struct {
    const char* what;
    std::function<void()> fault;
    QString message;
  } reads[] = {
      {"no reply from the second piece on",
       [&] { sim->setFaultChooser(kivsim::keypadSilentFrom(keypadDevice, keypadDevice.requests() + 1)); }, readFailed},
      {"a total of 0 bytes", [&] { keypadDevice.reportTotal(0); },
       readFailed + rt::kCrLf + QStringLiteral("The device reported a keypad display definition of 0 bytes.")},
      {"pieces without bytes", [&] { keypadDevice.sendEmptyPieces(true); },
       readFailed + rt::kCrLf + QStringLiteral("The reply carried no bytes before the whole had arrived.")},
  };
  for (const auto& c : reads) {
    SCOPED_TRACE(c.what);
    c.fault();
    messages->clear();
    press(e, 1);
    sim->setFaultChooser({});
    keypadDevice.reportTotal(-1);
    keypadDevice.sendEmptyPieces(false);
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    EXPECT_FALSE(isRawErrorReport(messages->texts().join(QLatin1Char('|'))));
    EXPECT_EQ(keypad::DisplayImageBytes(e.model())->size(), size);
  }

  // While a transfer runs the bar shows the bytes moved so far.
  auto& bar = e.control<ui::ProgressBar>(QStringLiteral("ProgressBar1"));
  QList<std::pair<bool, int>> seen;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray&) {
    if (opcode == 201) seen.append({bar.widget()->isVisibleTo(&e), bar.progressBar()->value()});
  }));
  press(e, 3);
  sim->setFaultChooser({});
  const qsizetype pieces = (size + 233) / 234;
  ASSERT_EQ(seen.size(), pieces);
  for (int i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i].first) << i;
    EXPECT_EQ(seen[i].second, 234 * i) << i;
  }
  EXPECT_EQ(bar.Max(), size);
  EXPECT_FALSE(bar.widget()->isVisibleTo(&e));
}

TEST_F(KeypadEditor, TheSplitterKeepsTheTreeBetween1000TwipsAndHalfTheWindow) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  QWidget* bar = e.splitter();
  ASSERT_NE(bar, nullptr);
  QWidget* tree = e.control(QStringLiteral("TreeView")).widget();
  QWidget* area = e.control(QStringLiteral("Frame"), 0).widget();
  // The person sizes the editor's window.
  QWidget* windowOfEditor = e.parentWidget() ? e.parentWidget() : &e;
  windowOfEditor->resize(1400, 900);
  windowOfEditor->show();
  QCoreApplication::processEvents();
  const auto left = [&e](QWidget* w) { return w->mapTo(&e, QPoint(0, 0)).x(); };
  struct Case {
    int wanted, expected;
  };
  const int least = ui::twipsToPixels(1000);
  const Case cases[] = {{10, least}, {300, 300}, {1000, e.width() / 2}};
  for (const Case& c : cases) {
    // The user drags the bar from where it is by the tree's change of width.
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    const QPointF to = at + QPointF(c.wanted - tree->width(), 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &press);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(bar, &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->width(), c.expected) << c.wanted;
    // The bar stands between the two, and the property area keeps the rest of the row.
    EXPECT_LE(left(tree) + tree->width(), left(bar)) << c.wanted;
    EXPECT_LE(left(bar) + bar->width(), left(area)) << c.wanted;
  }
}

TEST_F(KeypadEditor, AReadOnlyUserNeverGetsDownloadButCanSaveAFile) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"), true);
  press(e, 1);
  EXPECT_TRUE(enabled(e, 2));
  EXPECT_FALSE(enabled(e, 3));
  addScreen(e, 1);
  EXPECT_FALSE(enabled(e, 3));
  const int writes = static_cast<int>(keypadDevice.writes().size());
  press(e, 3);
  EXPECT_EQ(keypadDevice.writes().size(), writes) << "nothing goes to the device";
  saveAs = path(QStringLiteral("site.dcfg"));
  press(e, 2);
  EXPECT_TRUE(QFile::exists(saveAs));
  EXPECT_FALSE(e.dataChanged());
}

TEST_F(KeypadEditor, TheSavePromptsAnswersDecideWhetherTheCommandGoesOn) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  addScreen(e, 1);
  // Cancel abandons Read Device.
  messages->queueAnswer(ui::Answer::Cancel);
  const int reads = keypadDevice.requests();
  press(e, 1);
  EXPECT_EQ(keypadDevice.requests(), reads);
  EXPECT_TRUE(e.dataChanged());
  // Yes saves to the chosen file and goes on.
  saveAs = path(QStringLiteral("before.dcfg"));
  messages->queueAnswer(ui::Answer::Yes);
  press(e, 1);
  EXPECT_TRUE(QFile::exists(saveAs));
  EXPECT_GT(keypadDevice.requests(), reads);
  // Open File reads the saved file back.
  addScreen(e, 1);
  openPath = saveAs;
  messages->queueAnswer(ui::Answer::No);
  press(e, 0);
  EXPECT_TRUE(e.Caption().startsWith(QStringLiteral("Keypad Display Editor - from File ")));
  EXPECT_EQ(e.model().root().children.size(), 1u);
  // Closing with changes and Cancel keeps the window.
  addScreen(e, 1);
  messages->queueAnswer(ui::Answer::Cancel);
  EXPECT_FALSE(e.Unload());
  EXPECT_NE(frmKeypadDisplayEditor::loaded(), nullptr);
}

TEST_F(KeypadEditor, TheUserListHas32RowsFromTheExtendedUserFirmware) {
  struct Case {
    const char* persona;
    bool extended;
  };
  for (const Case& c : {Case{"keypad-960-3.20", false}, Case{"keypad-pv4400-2.20", true}}) {
    SCOPED_TRACE(c.persona);
    frmKeypadDisplayEditor& e = open(QString::fromLatin1(c.persona));
    EXPECT_EQ(e.extendedUsers(), c.extended);
    addScreen(e, 1);
    EXPECT_EQ(e.control(QStringLiteral("Label2"), 20).widget()->isVisibleTo(&e), c.extended);
    e.model().mDataChanged = false;
    e.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

// The showroom device, whose users outnumber the access list and whose
// group slots may be empty: the editor opens, says in words what it does
// not list, and never shows a routine's error.
TEST_F(KeypadEditor, TheShowroomDeviceOpensTheEditorWithoutARoutineError) {
  connect(QStringLiteral("showroom-960"));
  ScreenForm* form = registry().form(95);
  ASSERT_NE(form, nullptr);
  form->setParentView(view);
  form->Setup();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QStringLiteral(" Error "))) << text.toStdString();
  frmKeypadDisplayEditor* opened = frmKeypadDisplayEditor::loaded();
  ASSERT_NE(opened, nullptr);
  frmKeypadDisplayEditor& e = *opened;
  EXPECT_TRUE(e.isVisible());
  e.model().mDataChanged = false;
  e.Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(KeypadEditor, AConfigurationFilesDisplayOpensInTheEditorAndIsStoredBack) {
  for (const bool withImage : {true, false}) {
    SCOPED_TRACE(withImage);
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    if (withImage) b.keypad(kivsim::keypadSiteImage());
    const QString file = b.write(path(withImage ? QStringLiteral("with.960") : QStringLiteral("without.960")));
    cfgtest::OpenedFile opened = cfgtest::openFileView(file, true);
    ASSERT_TRUE(opened.view);
    ScreenForm* form = registry().form(95);
    form->setParentView(opened.view);
    form->setReadOnly(false);
    form->Setup();
    frmKeypadDisplayEditor* e = frmKeypadDisplayEditor::loaded();
    ASSERT_NE(e, nullptr);
    auto& button3 = e->control<ui::CommandButton>(QStringLiteral("cmdButton"), 3);
    EXPECT_EQ(e->Caption(), withImage ? QStringLiteral("Keypad Display Editor - from Configuration File")
                                      : QStringLiteral("Keypad Display Editor"));
    EXPECT_EQ(button3.Caption(), withImage ? QStringLiteral("Save") : QStringLiteral("Download"));
    EXPECT_FALSE(enabled(*e, 1)) << "no device to read";
    EXPECT_FALSE(enabled(*e, 3));
    EXPECT_EQ(e->model().root().children.empty(), !withImage);
    // A change, then the store into the file after the question.
    addScreen(*e, 1);
    ASSERT_TRUE(enabled(*e, 3));
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    press(*e, 3);
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Display saved to Configuration File."));
    EXPECT_FALSE(e->dataChanged());
    EXPECT_FALSE(enabled(*e, 3));
    QByteArray stored;
    ASSERT_TRUE(opened.view->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(stored));
    EXPECT_EQ(stored, *keypad::DisplayImageBytes(e->model()));
    e->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The file that will not take the display says so in words, with its name;
// the editor keeps the edits and its Save.
TEST_F(KeypadEditor, ASaveIntoAConfigurationFileThatTakesNoWritesIsSaidInWordsAndTheEditsStay) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.keypad(kivsim::keypadSiteImage());
  const QString file = b.write(path(QStringLiteral("site.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(file, true);
  ASSERT_TRUE(opened.view);
  QByteArray before;
  ASSERT_TRUE(opened.view->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(before));
  ScreenForm* form = registry().form(95);
  form->setParentView(opened.view);
  form->setReadOnly(false);
  form->Setup();
  frmKeypadDisplayEditor* e = frmKeypadDisplayEditor::loaded();
  ASSERT_NE(e, nullptr);
  addScreen(*e, 1);
  ASSERT_TRUE(enabled(*e, 3));
  // A medium that takes no writes (the tests run with every right).
  opened.data().cnConfigDB->execute(QStringLiteral("PRAGMA query_only = 1"));
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  press(*e, 3);
  const QStringList said = messages->texts();
  ASSERT_FALSE(said.isEmpty());
  EXPECT_FALSE(said.contains(QStringLiteral("Display saved to Configuration File."))) << said.join('|').toStdString();
  const QString reason = said.last();
  EXPECT_FALSE(isRawErrorReport(reason)) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("site.960"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("read-only"))) << reason.toStdString();
  EXPECT_TRUE(e->dataChanged());
  EXPECT_TRUE(enabled(*e, 3));
  opened.data().cnConfigDB->execute(QStringLiteral("PRAGMA query_only = 0"));
  QByteArray stored;
  ASSERT_TRUE(opened.view->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(stored));
  EXPECT_EQ(stored, before) << "the file keeps the display it held";
  e->Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(KeypadEditor, ADragStartsPastThreePixelsAndDropsOnlyWhereANodeMayHoldIt) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  e.resize(1000, 700);
  keypad::KeypadDisplayModel& m = e.model();
  popupItem(e, 1);
  const QString menu = m.selected()->key;
  e.selectNode(QStringLiteral("M0"));
  addScreen(e, 2);
  const QString events = m.selected()->key;
  e.selectNode(QStringLiteral("M0"));
  addScreen(e, 1);
  const QString screen = m.selected()->key;
  auto& tree = e.control<ui::TreeView>(QStringLiteral("TreeView"));
  // The middle of a node's row, in twips from the tree's corner.
  const auto at = [&](const QString& key) {
    QTreeWidget* w = tree.treeWidget();
    const QPoint p = w->viewport()->mapTo(w, w->visualItemRect(tree.Nodes(key).item()).center());
    return QPoint(ui::pixelsToTwips(p.x()), ui::pixelsToTwips(p.y()));
  };
  const int three = ui::pixelsToTwips(3);
  const auto drag = [&](const QString& key, int by) {
    const QPoint from = at(key);
    e.treeMouseDown(1, from.x(), from.y());
    e.treeMouseMove(1, from.x(), from.y() + by);
  };
  drag(screen, three);
  EXPECT_FALSE(e.treeDragging()) << "not past the threshold";
  drag(QStringLiteral("M0"), 4 * three);
  EXPECT_FALSE(e.treeDragging()) << "the root never moves";
  drag(screen, three + 1);
  ASSERT_TRUE(e.treeDragging());
  // Over the events screen: no drop, and a drop there changes nothing.
  QPoint over = at(events);
  e.treeDragOver(over.x(), over.y());
  EXPECT_EQ(tree.dragIcon(), ui::DragIcon::NoDrop);
  e.treeDragDrop();
  EXPECT_FALSE(e.treeDragging());
  EXPECT_EQ(m.findNode(screen)->parent, &m.root());
  // Onto the menu it goes, with its key and row.
  drag(screen, three + 1);
  over = at(menu);
  e.treeDragOver(over.x(), over.y());
  EXPECT_EQ(tree.dragIcon(), ui::DragIcon::Drop);
  e.treeDragDrop();
  EXPECT_EQ(m.findNode(screen)->parent, m.findNode(menu));
  EXPECT_TRUE(m.screenRow(keypad::KeypadDisplayModel::keyNumber(screen)).has_value());
  EXPECT_TRUE(e.dataChanged());
}

// Pictures of the editor for a person to look at (only when asked for): a
// menu, a user screen on a value field with its format, an events screen.
TEST_F(KeypadEditor, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  e.resize(1500, 900);
  e.show();
  press(e, 1);
  ASSERT_EQ(messages->texts().last(), QStringLiteral("Read configuration from device COMPLETED."));
  QList<QPixmap> pages;
  pages << e.grab();
  const Node* value = nullptr;
  const Node* events = nullptr;
  keypad::FieldRow field;
  std::vector<const Node*> todo{&e.model().root()};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    for (const auto& c : n->children) todo.push_back(c.get());
    if (n->key.startsWith(u'E')) events = n;
    if (value || !n->key.startsWith(u'S')) continue;
    for (const keypad::FieldRow& f : e.model().fieldRows(keypad::KeypadDisplayModel::keyNumber(n->key)))
      if (f.Type == 3 && !value) {
        value = n;
        field = f;
      }
  }
  ASSERT_NE(value, nullptr);
  ASSERT_NE(events, nullptr);
  e.selectNode(value->key);
  e.selectCell(static_cast<int>(field.LineNumber) - 1, field.FieldNumber);
  e.ShowFieldProperties();
  pages << e.grab();
  e.selectNode(events->key);
  pages << e.grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("keypad_display_editor.png")).isEmpty());
}

}  // namespace

namespace {

// The editor as a window of its view: the person closes the view's tree
// window while the display holds edits; the editor asks to save them (Yes
// or No only, the view is going), saves, and closes before the view's
// objects are released.
TEST_F(KeypadEditor, ClosingTheViewAsksToSaveTheEditsAndClosesTheEditor) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  QPointer<frmKeypadDisplayEditor> editor(&e);
  QMdiArea area;
  auto tree = std::make_shared<frmConfigTree>(&area);
  view->ConfigTree(tree);
  tree->mView(view);
  tree->BuildTree();
  addScreen(e, 1);
  ASSERT_TRUE(e.dataChanged());
  saveAs = path(QStringLiteral("closing.dcfg"));
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  tree->window()->close();
  app::doEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.front().text, QStringLiteral("Do you want to save Keypad Display changes?"));
  EXPECT_EQ(messages->messages.front().buttons, ui::Buttons::YesNo);
  for (const QString& t : messages->texts()) EXPECT_FALSE(t.contains(QStringLiteral("Error"))) << t.toStdString();
  EXPECT_EQ(frmKeypadDisplayEditor::loaded(), nullptr);
  EXPECT_FALSE(tree->loaded());
  EXPECT_EQ(gViews().Count(), 0);
  // The display saved is the one edited: one screen under the root.
  keypad::KeypadDisplayModel& saved = newModel(false);
  ASSERT_TRUE(keypad::ReadDisplayFromFile(saved, saveAs));
  EXPECT_EQ(saved.root().children.size(), 1u);
}

// Setup for another view asks about the edits of the display first; Cancel
// leaves the editor on its own view with its edits.
TEST_F(KeypadEditor, SetupForAnotherViewHonoursCancel) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  addScreen(e, 1);
  const std::shared_ptr<clsView> first = view;
  auto other = std::make_shared<clsView>();
  other->KivType(6);
  other->KivProtocolVersion(QStringLiteral("3.30"));
  ScreenForm* form = registry().form(95);
  form->setParentView(other);
  form->setReadOnly(true);
  messages->clear();
  messages->queueAnswer(ui::Answer::Cancel);
  form->Setup();
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages.front().buttons, ui::Buttons::YesNoCancel);
  EXPECT_EQ(e.mParentView, first);
  EXPECT_FALSE(e.mReadOnly);
  EXPECT_TRUE(e.dataChanged());
  EXPECT_EQ(e.model().root().children.size(), 1u);
  // No: the editor goes over to the other view, its display empty.
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  form->Setup();
  EXPECT_EQ(e.mParentView, other);
  EXPECT_TRUE(e.mReadOnly);
  EXPECT_FALSE(e.dataChanged());
  EXPECT_TRUE(e.model().root().children.empty());
  e.mParentView = first;
}

// The access grids' columns stand "r/w", "r/o", "none", left to right, each
// over the boxes of its level; a name pressed is drawn in the system's
// highlight colours.
TEST_F(KeypadEditor, TheAccessGridsColumnsAndTheHighlightedName) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  e.resize(1000, 700);
  e.show();
  addScreen(e, 1);
  app::doEvents();
  for (const char* grid : {"Group", "User"}) {
    SCOPED_TRACE(grid);
    const QString header = QStringLiteral("lbl%1Levels").arg(QString::fromLatin1(grid));
    const QString boxes = QString::fromLatin1(grid[0] == 'G' ? "Check1" : "Check2");
    struct Column {
      int level;
      const char* caption;
    };
    int lastX = -1;
    for (const Column& c : {Column{1, "r/w"}, Column{0, "r/o"}, Column{2, "none"}}) {
      QWidget* label = e.control(header, c.level + 1).widget();
      EXPECT_EQ(e.control<ui::Label>(header, c.level + 1).Caption(), QString::fromLatin1(c.caption));
      const int x = label->mapTo(&e, QPoint(label->width() / 2, 0)).x();
      EXPECT_GT(x, lastX) << c.caption;
      lastX = x;
      // The box of that level in the first row stands under its caption.
      QWidget* box = e.control(boxes, c.level).widget();
      const int boxX = box->mapTo(&e, QPoint(box->width() / 2, 0)).x();
      EXPECT_LT(std::abs(boxX - x), std::max(label->width(), box->width())) << c.caption;
    }
  }
  QWidget* name = e.control(QStringLiteral("Label1"), 2).widget();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), name->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(name, &press);
  const QPalette standard = QApplication::palette();
  EXPECT_EQ(name->palette().color(QPalette::Window), standard.color(QPalette::Highlight));
  EXPECT_EQ(name->palette().color(QPalette::WindowText), standard.color(QPalette::HighlightedText));
  EXPECT_NE(name->palette().color(QPalette::Window), name->palette().color(QPalette::WindowText));
}

// The window as a person sizes it: at each size the tree and the line grid
// take the room, the buttons stand along the bottom, and no caption is cut.
TEST_F(KeypadEditor, TheLayoutFollowsTheWindow) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  press(e, 1);
  ASSERT_EQ(messages->texts().last(), QStringLiteral("Read configuration from device COMPLETED."));
  // A screen with lines: every group of the panel shows.
  addScreen(e, 1, QStringLiteral("M0"));
  press(e, 11);
  press(e, 11);
  ASSERT_TRUE(shown(e, 3));
  QWidget* windowOfEditor = e.parentWidget() ? e.parentWidget() : &e;
  windowOfEditor->show();
  QWidget* tree = e.control(QStringLiteral("TreeView")).widget();
  QWidget* grid = e.control(QStringLiteral("MSHFlexGrid")).widget();
  int lastTree = 0, lastGrid = 0, lastGridWidth = 0;
  for (const QSize size : {QSize(1000, 700), QSize(1300, 850), QSize(1600, 1000)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    windowOfEditor->resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(testui::layoutFaults(e).join(QLatin1Char('\n')).toStdString(), std::string());
    int buttonsTop = e.height();
    for (int b : {0, 1, 2, 3, 4}) {
      QWidget* button = e.control(QStringLiteral("cmdButton"), b).widget();
      const QRect r(button->mapTo(&e, QPoint(0, 0)), button->size());
      EXPECT_LE(e.height() - r.bottom(), 24) << "button " << b << " along the bottom";
      buttonsTop = std::min(buttonsTop, r.top());
    }
    EXPECT_GE(tree->mapTo(&e, QPoint(0, tree->height())).y(), buttonsTop - 24) << "the tree reaches the buttons";
    EXPECT_GT(tree->height(), lastTree);
    EXPECT_GT(grid->height(), lastGrid);
    EXPECT_GT(grid->width(), lastGridWidth);
    lastTree = tree->height();
    lastGrid = grid->height();
    lastGridWidth = grid->width();
  }
}

// A device whose last piece runs past the total it named: the piece is kept
// whole and the read ends as a read does.
TEST_F(KeypadEditor, AReadWhoseLastPieceRunsPastItsTotalEndsNormally) {
  frmKeypadDisplayEditor& e = open(QStringLiteral("keypad-960-3.30"));
  const QByteArray image = kivsim::keypadSiteImage();
  ASSERT_GT(image.size(), kivsim::KeypadDisplay::kMaxPiece + 1);
  // The total names one byte fewer than the device then sends.
  keypadDevice.reportTotal(image.size() - 1);
  press(e, 1);
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Read configuration from device COMPLETED."))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(*keypad::DisplayImageBytes(e.model()), image);
  EXPECT_EQ(keypadDevice.requests(), (image.size() + kivsim::KeypadDisplay::kMaxPiece - 1) / kivsim::KeypadDisplay::kMaxPiece);
}

}  // namespace
