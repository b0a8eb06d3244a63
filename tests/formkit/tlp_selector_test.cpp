// The TLP selector dialog, run on the offscreen platform with scripted
// clicks, over the built dictionary and its pick lists: preselection, the
// three lists of each list number, history mode, read-only hiding and the
// show-all box, the current value with its masked secrets, the FST extras,
// soft point descriptions and their cache, and the close box.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <map>

#include "common/config_source_double.h"
#include "common/form_service_fakes.h"
#include "common/tlp_selector_wait.h"
#include "app/timer.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "formkit/form_services.h"
#include "formkit/frm_tlp.h"
#include "dictionary/options.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "ui/interaction.h"

#include <QPushButton>

namespace {

// A device with a few points of each point type the tests use.
class FakeConfig : public testsupport::ConfigSourceDouble {
 public:
  // Number of points by point type. A type that is not in the map has none, so a test names just
  // the types its device has.
  std::map<qint16, qint16> counts;
  std::shared_ptr<ConfigDataStore> data = std::make_shared<ConfigDataStore>();
  // Log of each value asked for, in order, which lets a test prove that something was not read
  // from the device.
  std::vector<TLP_Row> reads;

  qint16 NumPoints(qint16 pointType, bool) override {
    auto it = counts.find(pointType);
    return it == counts.end() ? qint16(0) : it->second;
  }
  // Logical points count from 1 and device points from 0, so logical 1 is device point 0.
  // LogicalPointNumber is the exact inverse, and the two must stay so.
  qint16 IoPointNumber(qint16, qint16 logical) override { return static_cast<qint16>(logical - 1); }
  qint16 LogicalPointNumber(qint16, qint16 io) override { return static_cast<qint16>(io + 1); }
  QString PhysicalLocation(qint16, qint16, qint16 logical) override { return QStringLiteral("A%1").arg(logical); }
  // Answers each entry with the same text and reports success with 0. The point number is logged
  // as the caller passed it, without conversion.
  rt::Outcome ReadValues(ParameterList& list) override {
    for (ParameterEntry& entry : list) {
      reads.push_back({entry.key.PointType, entry.key.PointNumber, entry.key.Parameter, {}});
      entry.value = ParameterValue::text(QStringLiteral("42.5"));
    }
    return 0;
  }
  std::shared_ptr<ConfigDataStore> ConfigData() const override { return data; }
};

class FakeView : public ViewAccess {
 public:
  // Online unless told otherwise; the configuration file test passes another view type.
  explicit FakeView(qint16 viewType = kViewOnline) : viewType_(viewType) {}
  qint16 ViewType() const override { return viewType_; }
  qint16 KivType() const override { return config.data->KivType; }
  QString KivProtocolVersion() const override { return config.data->KivProtocolVersion; }
  ConfigSource* Config() const override { return &config; }
  ConfigDataStore* ConfigData() const override { return config.data.get(); }

  // The view's dictionary for a device type and dictionary version.
  void dictionary(qint16 kivType, const char* version) {
    // Type and version go into the store first, because the three queries below are given the
    // store to pick their dictionary by.
    ConfigDataStore& d = *config.data;
    d.KivType = kivType;
    d.KivProtocolVersion = QString::fromUtf8(version);
    // Made once and kept on later calls, so points a test has added survive a change of
    // dictionary.
    if (!d.UserDataPoints()) d.setUserDataPoints(std::make_shared<clsUserDataPoints>());
    d.rsKivParameters = DbSupport::GetKivParameterDef(d);
    d.rsKivPointTypes = DbSupport::GetKivPointTypes(d);
    d.rsExtraFstParameters = DbSupport::GetExtraFstParameters(d);
    d.LastPointType = -99;
  }

  mutable FakeConfig config;

 private:
  qint16 viewType_;
};

// The texts as the user sees them, in list order; numbers gives the stored values of the same
// rows, so an index found in one fits the other.
QStringList items(frmTLP& f, int list) {
  auto& l = f.control<ui::ListBox>(QStringLiteral("ListBox"), list);
  QStringList out;
  for (int i = 0; i < l.ListCount(); ++i) out << l.List(i);
  return out;
}
QList<int> numbers(frmTLP& f, int list) {
  auto& l = f.control<ui::ListBox>(QStringLiteral("ListBox"), list);
  QList<int> out;
  for (int i = 0; i < l.ListCount(); ++i) out << l.ItemData(i);
  return out;
}
int selected(frmTLP& f, int list) { return f.control<ui::ListBox>(QStringLiteral("ListBox"), list).ListIndex(); }
// Selects by stored number rather than by row, so a test does not depend on the order of the list.
// A missing number is a non-fatal failure: the script goes on to its button press, without which
// the waiting call would not end.
void choose(frmTLP& f, int list, int stored) {
  auto& l = f.control<ui::ListBox>(QStringLiteral("ListBox"), list);
  for (int i = 0; i < l.ListCount(); ++i) {
    if (l.ItemData(i) == stored) {
      l.setListIndex(i);
      return;
    }
  }
  ADD_FAILURE() << "no entry " << stored << " in list " << list;
}
QString text(frmTLP& f, const char* name) { return f.control<ui::TextBox>(QString::fromUtf8(name)).Text(); }
void press(frmTLP& f, int button) { f.control<ui::CommandButton>(QStringLiteral("cmdButton"), button).pushButton()->click(); }
void tick(frmTLP& f, int box, int value) { f.control<ui::CheckBox>(QStringLiteral("CheckBox"), box).setValue(value); }

class TlpSelector : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    messages = ui::installScriptedInteraction();
    openProgramDatabases(dir.path());
    // Display setting 2 gives numeric texts such as "3, 1, 14", which most expectations here are
    // written in; the tests of the named form switch to 1.
    app::options().setDisplayTlp(2);
    // The callbacks capture the fixture and read its members when they are called, so a test can
    // change the access level, the files or the failures between two runs without installing a new
    // host.
    TlpSelectorHost host;
    host.accessLevel = [this] { return accessLevel; };
    host.showAllOption = [this] { return showAll; };
    host.softPointFiles.readDirectory = [this](ViewAccess*, const QString&) -> rt::Result<QStringList> {
      // Counted before the failure check, so failed listings are counted as well.
      ++listings;
      if (!listingWorks)
        return rt::Failure{rt::FailureKind::NoResponse, 0, QStringLiteral("Read Device Directory Contents FAILED")};
      return deviceFiles.keys();
    };
    host.softPointFiles.openFile = [this](ViewAccess*, const QString&, const QString& name, int) {
      // The handle is the name behind a two-character prefix, "h-d2.sfp" for "d2.sfp", and
      // readFile strips the prefix again with mid(2). A file the device does not have gives an
      // empty handle.
      return deviceFiles.contains(name) ? QStringLiteral("h-") + name : QString();
    };
    host.softPointFiles.readFile = [this](ViewAccess*, const QString& handle, QIODevice& into, qint64) {
      // Counts down, so failReads = 1 makes one read fail and lets the next succeed.
      if (failReads > 0) {
        --failReads;
        return false;
      }
      into.write(deviceFiles.value(handle.mid(2)));
      return true;
    };
    host.softPointFiles.closeFile = [this](ViewAccess*, const QString&) {
      // Compared with the dialog's own count of reads to show that a failed read gives its handle
      // back too.
      ++closes;
      return true;
    };
    FormServices::setTlpSelector(tlpSelectorDialog(host));
    FormServices::setPointTagSource(testsvc::pointTags([](ViewAccess*, qint16 pointType, qint16 n, QStringList& tags) {
      tags.clear();
      // One tag for each point, blank where there is none, to keep the positions right. Only the
      // second point of type 3 has a tag.
      for (int i = 1; i <= n; ++i) tags << (pointType == 3 && i == 2 ? QStringLiteral("Line Press") : QString());
      return true;
    }));
  }
  void TearDown() override {
    // A dialog ended with OK or Cancel stays alive for the next call, so it is unloaded here,
    // before the databases close. After the close box there may be no instance left.
    if (frmTLP* f = tlpSelectorInstance()) f->Unload();
    view.config.data->setUserDataPoints(nullptr);
    closeProgramDatabases();
  }

  // Opens the selector through the form engine's hook; `act` runs once the
  // dialog is up and ends with a button (or leaves it to the test).
  QString run(const QString& sTLP, int listNumber, std::function<void(frmTLP&)> act, bool fst = false,
              bool hideReadOnly = false) {
    // The script is armed first because PromptForTLP does not return until the dialog has been
    // ended.
    whenShown(std::move(act));
    return FormServices::PromptForTLP(&view, sTLP, listNumber, fst, hideReadOnly);
  }

  static void whenShown(std::function<void(frmTLP&)> act) { testtlp::whenShown(std::move(act)); }

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  FakeView view;
  // One below the level at which the current value box appears, so by default the tests run
  // without it.
  qint16 accessLevel = 4;
  bool showAll = false;
  // Contents of the device's files by file name; the keys alone are the directory listing.
  QMap<QString, QByteArray> deviceFiles;
  bool listingWorks = true;
  int failReads = 0;
  int listings = 0;
  int closes = 0;
};

TEST_F(TlpSelector, PreselectsAndReturnsTheTlp) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 3}, {10, 2}};
  struct Case {
    const char* what;
    const char* in;
    int button;
    const char* out;
  } const cases[] = {
      {"Undefined", "Undefined", 0, "Undefined"},
      {"empty", "", 0, "Undefined"},
      {"Manual, OK", "Manual", 0, "Undefined"},
      {"Local, OK", "Local", 0, "Undefined"},
      {"Manual, Cancel", "Manual", 1, "Manual"},
      {"Local, Cancel", "Local", 1, "Local"},
      {"offered TLP", "3, 1, 14", 0, "3, 1, 14"},
      {"offered TLP, Cancel", "3, 1, 14", 1, "3, 1, 14"},
      {"logical point that does not exist", "3, 7, 14", 0, "3, 0, 14"},
  };
  // OK turns Manual and Local into Undefined, while Cancel hands the text back as it came. Type 3
  // has points 0 to 2 here, so "3, 7, 14" comes back from OK as "3, 0, 14".
  for (const Case& c : cases) {
    const QString result = run(QString::fromUtf8(c.in), 25, [&](frmTLP& f) { press(f, c.button); });
    EXPECT_EQ(result.toStdString(), std::string(c.out)) << c.what;
  }
  // None of these inputs, not even the point that does not exist, may bring up a message.
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(TlpSelector, PickListOffersItsPointTypesAndParametersWithTags) {
  view.dictionary(2, "1.20");
  // Types 10 and 7 have points as well, so their absence from the list below is the work of the
  // pick list and not of an empty device.
  view.config.counts = {{3, 3}, {10, 2}, {7, 1}};
  QList<int> types, parameters;
  QStringList logical, parameterTexts;
  // Starts at a value that ListIndex does not give for no selection, so a script that did not run
  // cannot pass for -1.
  int logicalSelection = -2;
  const QString result = run(QStringLiteral("3, 5, 14"), 25, [&](frmTLP& f) {
    types = numbers(f, 0);
    logical = items(f, 1);
    logicalSelection = selected(f, 1);
    parameters = numbers(f, 2);
    parameterTexts = items(f, 2);
    press(f, 0);
  });
  EXPECT_EQ(types, (QList<int>{-1, 3}));
  // I/O points read as their physical location, with their tags.
  EXPECT_EQ(logical, (QStringList{"AI A1", "AI A2 - Line Press", "AI A3"}));
  // Nothing is selected in the point list, and still OK returns point 0, as the result below
  // shows.
  EXPECT_EQ(logicalSelection, -1) << "point 5 is not offered";
  EXPECT_EQ(parameters, (QList<int>{14}));
  EXPECT_EQ(parameterTexts, (QStringList{"14 - Value"}));
  EXPECT_EQ(result, QStringLiteral("3, 0, 14"));

  // A chosen point type outside the pick list is listed last; its
  // parameters come from the whole dictionary.
  run(QStringLiteral("7, 0, 2"), 25, [&](frmTLP& f) {
    types = numbers(f, 0);
    parameters = numbers(f, 2);
    // The preselection is taken over even though list 25 does not offer type 7.
    EXPECT_EQ(f.chosen(), (TLPRecord{7, 0, 2}));
    press(f, 1);
  });
  EXPECT_EQ(types, (QList<int>{-1, 3, 7}));
  EXPECT_TRUE(parameters.contains(2));
  // The pick list gave type 3 a single parameter; more than one here shows that it was not applied
  // to the added type.
  EXPECT_TRUE(parameters.size() > 1);
}

TEST_F(TlpSelector, ANamedTextComesBackInTheNamedForm) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 3}};
  app::options().setDisplayTlp(1);
  // The expected text comes from the same conversion the program uses, so the test does not fix
  // the dictionary's wording.
  const QString named = FormFuncs::TLPtoString(&view, TLPRecord{3, 1, 14});
  // Without this guard a failed conversion would make both sides "Undefined" and the comparisons
  // below would prove nothing.
  ASSERT_NE(named, QStringLiteral("Undefined"));
  EXPECT_EQ(run(QStringLiteral("3, 1, 14"), 25, [](frmTLP& f) { press(f, 0); }), named);
  // Feeds the named form back in, so reading it is tested as well as writing it.
  EXPECT_EQ(run(named, 25, [](frmTLP& f) { press(f, 0); }), named);
}

TEST_F(TlpSelector, HistoryModeListsSegmentsAndPointsOnly) {
  view.dictionary(6, "3.30");
  view.config.counts = {{125, 4}};
  QList<int> types;
  // These start out as the opposite of what is expected, so a script that did not run fails the
  // checks.
  int parameterCount = -1;
  bool parameterVisible = true;
  QString caption0, caption1;
  // List number 16 puts the dialog into history mode. The parameter is dropped from the result:
  // "125, 2, 0" goes in and "125, 2" comes out.
  const QString result = run(QStringLiteral("125, 2, 0"), 16, [&](frmTLP& f) {
    types = numbers(f, 0);
    parameterCount = f.control<ui::ListBox>(QStringLiteral("ListBox"), 2).ListCount();
    parameterVisible = f.control<ui::ListBox>(QStringLiteral("ListBox"), 2).Visible();
    caption0 = f.control<ui::Label>(QStringLiteral("Label"), 0).Caption();
    caption1 = f.control<ui::Label>(QStringLiteral("Label"), 1).Caption();
    press(f, 0);
  });
  EXPECT_EQ(types, (QList<int>{-1, 125}));
  EXPECT_EQ(parameterCount, 0);
  EXPECT_FALSE(parameterVisible);
  EXPECT_EQ(caption0, QStringLiteral("History &Segment"));
  EXPECT_EQ(caption1, QStringLiteral("History &Point"));
  EXPECT_EQ(result, QStringLiteral("125, 2"));

  // The next call starts from the standard layout.
  run(QStringLiteral("125, 2, 0"), -1, [&](frmTLP& f) {
    caption0 = f.control<ui::Label>(QStringLiteral("Label"), 0).Caption();
    parameterVisible = f.control<ui::ListBox>(QStringLiteral("ListBox"), 2).Visible();
    press(f, 1);
  });
  EXPECT_EQ(caption0, QStringLiteral("Point &Type"));
  EXPECT_TRUE(parameterVisible);
}

TEST_F(TlpSelector, ReadOnlyParametersAreHiddenUntilShowAll) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 2}};
  QList<int> hidden, shown, back;
  qint16 inForce = 0;
  // The last argument of run asks for read-only parameters to be hidden. The list is read three
  // times within one dialog: as opened, with show-all ticked, and with it cleared again.
  run(QStringLiteral("3, 0, 14"), -2, [&](frmTLP& f) {
    hidden = numbers(f, 2);
    tick(f, 0, 1);
    shown = numbers(f, 2);
    // Ticking show-all replaces the caller's -2 by -1 as the list number in force.
    inForce = f.listNumberInForce();
    tick(f, 0, 0);
    back = numbers(f, 2);
    press(f, 1);
  }, false, true);
  EXPECT_FALSE(hidden.contains(18)) << "Actual scan is read-only";
  EXPECT_TRUE(hidden.contains(14));
  EXPECT_TRUE(shown.contains(18));
  EXPECT_EQ(inForce, -1);
  // Clearing the box has to restore the same entries in the same order, not just hide parameter 18
  // again.
  EXPECT_EQ(back, hidden);
}

TEST_F(TlpSelector, ShowAllOptionOpensWithEveryPointType) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 2}, {10, 1}};
  showAll = true;
  QList<int> types;
  qint16 inForce = 0;
  // List 25 is asked for and would offer type 3 alone; with the option on, -1 is in force from the
  // start and type 10 is listed too.
  run(QString(), 25, [&](frmTLP& f) {
    types = numbers(f, 0);
    inForce = f.listNumberInForce();
    press(f, 1);
  });
  EXPECT_EQ(inForce, -1);
  EXPECT_EQ(types, (QList<int>{-1, 3, 10}));
}

TEST_F(TlpSelector, CurrentValueAtTheHighestLevelWithSecretsMasked) {
  view.dictionary(6, "3.30");
  view.config.counts = {{92, 2}, {103, 2}};
  struct Case {
    qint16 level;
    bool visible;
  } const cases[] = {{4, false}, {5, true}};
  for (const Case& c : cases) {
    accessLevel = c.level;
    // The log is emptied for each level, so the level 4 check for no reads stands by itself.
    view.config.reads.clear();
    // Starts as the opposite of the expected value, so the check fails if the script did not run.
    bool visible = !c.visible;
    QString secret, value;
    int readsAfterSecret = -1, readsAfterSame = -1;
    run(QStringLiteral("92, 1, 4"), -1, [&](frmTLP& f) {
      visible = f.control<ui::CheckBox>(QStringLiteral("CheckBox"), 1).Visible();
      // Box 1 switches the current value on. At level 4 it is hidden, and ticking it from code
      // must still read nothing and show nothing.
      tick(f, 1, 1);
      secret = text(f, "TextBoxValue");
      // Taken before another parameter is chosen, so the count covers the secret alone: the mask
      // has to appear without asking the device.
      readsAfterSecret = static_cast<int>(view.config.reads.size());
      choose(f, 0, 103);
      choose(f, 2, 1);
      value = text(f, "TextBoxValue");
      // Only the difference is kept, because choosing type 103 and its parameter has already
      // caused reads.
      const int readsBefore = static_cast<int>(view.config.reads.size());
      f.control<ui::ListBox>(QStringLiteral("ListBox"), 2).Click();  // the same parameter chosen again
      readsAfterSame = static_cast<int>(view.config.reads.size()) - readsBefore;
      press(f, 1);
    });
    EXPECT_EQ(visible, c.visible) << c.level;
    if (c.level == 5) {
      EXPECT_EQ(secret, QStringLiteral("****"));
      EXPECT_EQ(readsAfterSecret, 0) << "a secret is never read";
      EXPECT_EQ(value, QStringLiteral("42.5"));
      EXPECT_EQ(readsAfterSame, 0) << "the same TLP is not read again";
      ASSERT_FALSE(view.config.reads.empty());
      // After type 103 is chosen device point 0 is selected, and the request carries
      // LogicalPointNumber(0), which is 1.
      EXPECT_EQ(view.config.reads.front().PointNumber, 1) << "the logical point of device point 0";
    } else {
      EXPECT_TRUE(view.config.reads.empty());
      EXPECT_TRUE(secret.isEmpty());
    }
  }
}

TEST_F(TlpSelector, FstExtrasOfTheFlowValues) {
  view.dictionary(2, "1.20");
  view.config.counts = {{10, 2}};
  struct Case {
    qint16 display;
    const char* tlp;
  } const cases[] = {{1, "FLW 1, DENSITY"}, {2, "10, 0, 24"}};
  // The same parameter under both display settings: the text box and the result must agree in
  // either form.
  for (const Case& c : cases) {
    app::options().setDisplayTlp(c.display);
    QString tlp, access, dataType, recalc;
    QList<int> parameters;
    const QString result = run(QStringLiteral("10, 0, 24"), -5, [&](frmTLP& f) {
      parameters = numbers(f, 2);
      tlp = text(f, "TextBox");
      access = text(f, "TextBoxAccess");
      dataType = text(f, "TextBoxDataType");
      // Moves to another parameter and back, to show that the data type follows the selection (U8,
      // then FL again) and that OK returns parameter 24.
      choose(f, 2, 67);
      recalc = text(f, "TextBoxDataType");
      choose(f, 2, 24);
      press(f, 0);
    }, true);
    EXPECT_EQ(tlp, QString::fromUtf8(c.tlp));
    EXPECT_EQ(result, QString::fromUtf8(c.tlp));
    EXPECT_EQ(access, QStringLiteral("r/o"));
    EXPECT_EQ(dataType, QStringLiteral("FL"));
    EXPECT_EQ(recalc, QStringLiteral("U8"));
    // Compares just the last six entries, so the rest of the dictionary's parameters for this type
    // do not matter.
    EXPECT_EQ(parameters.mid(parameters.size() - 6), (QList<int>{23, 24, 25, 37, 38, 67}));
  }
}

TEST_F(TlpSelector, ExtraFstParametersGoBetweenTheirNeighbours) {
  view.dictionary(2, "1.20");
  view.config.counts = {{7, 1}};
  // The view's extra FST parameters: one inside parameter 12, one beyond every parameter.
  db::Connection cn(dir.filePath(QStringLiteral("extra.db")), db::OpenMode::Create);
  cn.executeScript(QStringLiteral(
      "CREATE TABLE x (PointType INTEGER, Parameter INTEGER, Name TEXT, Abbrev TEXT, ParameterX REAL);"
      "INSERT INTO x VALUES (7, 231, 'Inside Twelve (bits)', 'IN12', 12.5), (7, 232, 'Beyond', 'BEY', 250.5),"
      "(6, 233, 'Other type', 'OTH', 3.5);"));
  // Replaces the extras that dictionary() loaded. ParameterX gives the place in the list and
  // Parameter the number stored in the row: 12.5 belongs right after 12, while the row stores 231.
  auto extra = std::make_shared<db::Recordset>();
  extra->Open(cn, QStringLiteral("SELECT * FROM x"));
  view.config.data->rsExtraFstParameters = extra;
  QStringList texts;
  QList<int> stored;
  run(QStringLiteral("7, 0, 0"), -5, [&](frmTLP& f) {
    texts = items(f, 2);
    stored = numbers(f, 2);
    press(f, 1);
  }, true);
  // Gives -1 when the text is missing. The fatal check below covers that and a first place in the
  // list, either of which would make at - 1 invalid.
  const int at = static_cast<int>(texts.indexOf(QStringLiteral("12.5 - Inside Twelve (bits)")));
  ASSERT_GT(at, 0) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.at(at - 1).startsWith(QStringLiteral("12 - ")));
  ASSERT_LT(at + 1, texts.size());
  // Takes the number in front of the first blank, so "13 - Name" gives 13. The next entry must lie
  // above 12 but need not be 13, as parameter numbers may have gaps.
  EXPECT_GT(texts.at(at + 1).section(QLatin1Char(' '), 0, 0).toInt(), 12);
  EXPECT_EQ(stored.at(at), 231);
  // An extra is placed only between two parameters: 250.5 has no successor and is left out. Row
  // 233 belongs to point type 6 and has no place under type 7.
  EXPECT_FALSE(stored.contains(232));
  EXPECT_FALSE(stored.contains(233));
  // The recordset is shared with the view, so a filter left on it would hide rows from the next
  // user.
  EXPECT_EQ(extra->Filter(), QString()) << "the view's own recordset is not restricted";
}

TEST_F(TlpSelector, TheHartUserPointTypeOnTheMeterInputLists) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 2}, {31, 1}};
  clsUserDataPoints& points = *view.config.data->UserDataPoints();
  // Two user points share type 31 and only their descriptions differ, so the type number alone
  // cannot tell the HART one.
  auto other = points.Add(QStringLiteral("a"), 31, QStringLiteral("Linear meter"), 1);
  auto hart = points.Add(QStringLiteral("b"), 31, QStringLiteral("Hart Interface (module)"), 1);
  // Fatal, because both pointers are used in the lines that follow.
  ASSERT_TRUE(other && hart);
  other->Description = QStringLiteral("Linear meter");
  other->PointType = 31;
  hart->Description = QStringLiteral("Hart Interface (module)");
  hart->PointType = 31;
  struct Case {
    int listNumber;
    bool offered;
  } const cases[] = {{25, true}, {30, true}, {24, false}, {-1, false}};
  // Lists 25 and 30 offer the type and set the flag; 24 and the unrestricted -1 do neither,
  // although the same user points are present.
  for (const Case& c : cases) {
    QStringList types;
    QList<int> parameters;
    bool flag = false;
    run(QString(), c.listNumber, [&](frmTLP& f) {
      types = items(f, 0);
      flag = f.hartFlag();
      // Type 31 is chosen only where it is expected, since choose would report a failure for a
      // type that is not in the list.
      if (c.offered) {
        choose(f, 0, 31);
        parameters = numbers(f, 2);
      }
      press(f, 1);
    });
    // The entry reads without the bracketed part of the user point's description.
    EXPECT_EQ(types.contains(QStringLiteral("31 - Hart Interface")), c.offered) << c.listNumber;
    EXPECT_EQ(flag, c.offered) << c.listNumber;
    if (c.offered) {
      // The point type's own parameters, then those of the HART interface.
      EXPECT_EQ(parameters.mid(parameters.size() - 8), (QList<int>{11, 15, 17, 19, 22, 25, 28, 31}));
    }
  }
}

// The linear meter setup's input lists on the flagship series: analog
// inputs, pulse inputs, RTDs and the multivariable sensor by the input, and
// only the pulse inputs' accumulated pulses for an accumulator.
TEST_F(TlpSelector, TheLinearMeterInputListsOfferTheirInputs) {
  view.dictionary(6, "3.30");
  // All four input types have points, so a type that is absent from a list was left out by the
  // list number.
  view.config.counts = {{103, 2}, {105, 2}, {106, 1}, {108, 1}};
  struct Case {
    int listNumber;
    QList<int> types;
  } const cases[] = {{10, {-1, 105, 103}}, {11, {-1, 108, 103}}, {12, {-1, 106, 108, 103}}, {42, {-1, 105}}};
  // The comparison is ordered: list 10 must give 105 before 103, behind the -1 of Undefined. For
  // list 42 just 105 remains.
  for (const Case& c : cases) {
    QList<int> types;
    run(QString(), c.listNumber, [&](frmTLP& f) {
      types = numbers(f, 0);
      press(f, 1);
    });
    EXPECT_EQ(types, c.types) << c.listNumber;
  }
}

TEST_F(TlpSelector, APointTypeWithoutPointsDisablesOk) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 2}};
  bool okEnabled = true, okOnUndefined = false;
  QString field;
  // Type 10 is in the TLP but has no points on this device, so there is no complete TLP to
  // confirm: OK is off and the text box reads Undefined.
  const QString result = run(QStringLiteral("10, 0, 24"), 25, [&](frmTLP& f) {
    okEnabled = f.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    field = text(f, "TextBox");
    // Choosing Undefined needs no point, so OK comes back on and the script can end the dialog
    // with it.
    choose(f, 0, -1);
    okOnUndefined = f.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    press(f, 0);
  });
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(field, QStringLiteral("Undefined"));
  EXPECT_TRUE(okOnUndefined);
  EXPECT_EQ(result, QStringLiteral("Undefined"));
}

TEST_F(TlpSelector, TheCloseBoxReturnsTheTextUnchanged) {
  view.dictionary(2, "1.20");
  view.config.counts = {{3, 2}};
  const QString result = run(QStringLiteral("3, 1, 14"), 25, [](frmTLP& f) {
    // Changes the selection first; otherwise an unchanged result would not show that the close box
    // discards it.
    choose(f, 0, -1);
    f.close();
  });
  EXPECT_EQ(result, QStringLiteral("3, 1, 14"));
  // Unlike OK and Cancel, the close box also destroys the dialog.
  EXPECT_EQ(tlpSelectorInstance(), nullptr);
  // The next call makes the dialog afresh.
  EXPECT_EQ(run(QStringLiteral("3, 1, 14"), 25, [](frmTLP& f) { press(f, 0); }), QStringLiteral("3, 1, 14"));
}

TEST_F(TlpSelector, SoftPointDescriptionsFromTheDeviceAreCachedPerDevice) {
  view.dictionary(10, "1.30");
  view.config.counts = {{17, 3}};
  deviceFiles.insert(QStringLiteral("d2.sfp"), QByteArray("Alpha (kPa),Beta,Gamma"));
  // Opens the dialog on a point of type 17 and returns its parameter texts. Point 1 takes its
  // descriptions from d2.sfp, as the file numbers start at 1.
  auto namesOf = [&](int logical) {
    QStringList names;
    run(QStringLiteral("17, %1, 1").arg(logical), -1, [&](frmTLP& f) {
      names = items(f, 2);
      press(f, 1);
    });
    return names;
  };
  // A failed listing or read is not kept: the next look-up tries again.
  listingWorks = false;
  QStringList names = namesOf(1);
  EXPECT_TRUE(names.contains(QStringLiteral("1 - Integer flag"))) << names.join('|').toStdString();
  // At least one listing must have been tried; otherwise the missing descriptions could simply
  // mean that the dialog did not look.
  const int listingsWhileFailing = listings;
  EXPECT_GT(listingsWhileFailing, 0);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read Device Directory Contents FAILED")})
      << "the listing's failure is said once";
  // Emptied so that the check at the end of the test covers only what follows.
  messages->clear();
  // A failed read is not asked for again in the same call (it is not
  // reported once per parameter), and not kept: the next call reads it.
  listingWorks = true;
  failReads = 1;
  // The instance is there because the call above ended with Cancel, which keeps the dialog and its
  // counter.
  const int readsBefore = tlpSelectorInstance()->softPointFileReads();
  names = namesOf(1);
  EXPECT_TRUE(names.contains(QStringLiteral("1 - Integer flag"))) << names.join('|').toStdString();
  EXPECT_EQ(tlpSelectorInstance()->softPointFileReads(), readsBefore + 1) << "one failed read";
  names = namesOf(1);
  // The first name in the file goes to parameter 1, the second to 2, and so on. "Alpha (kPa)" is
  // shortened to "Alpha", and parameter 4 has no fourth name, so it keeps the dictionary's text.
  EXPECT_TRUE(names.contains(QStringLiteral("1 - Integer flag, Alpha"))) << names.join('|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("2 - Data value 1, Beta")));
  EXPECT_TRUE(names.contains(QStringLiteral("3 - Data value 2, Gamma")));
  EXPECT_TRUE(names.contains(QStringLiteral("4 - Data value 3")));
  EXPECT_TRUE(names.contains(QStringLiteral("0 - Tag")));
  EXPECT_EQ(tlpSelectorInstance()->softPointFileReads(), readsBefore + 2) << "then a good one";

  // Read once per device while the dialog lives; every handle is closed.
  const int reads = tlpSelectorInstance()->softPointFileReads();
  namesOf(1);
  EXPECT_EQ(tlpSelectorInstance()->softPointFileReads(), reads);
  EXPECT_EQ(closes, reads);

  // Another device with a file of the same name has descriptions of its own.
  FakeView other;
  other.dictionary(10, "1.30");
  other.config.counts = {{17, 3}};
  // Replaces the contents under the same name. A cache that went by file name alone would still
  // show Alpha.
  deviceFiles.insert(QStringLiteral("d2.sfp"), QByteArray("Other"));
  QStringList otherNames;
  whenShown([&](frmTLP& f) {
    otherNames = items(f, 2);
    press(f, 1);
  });
  // Called directly because run passes the fixture's own view.
  FormServices::PromptForTLP(&other, QStringLiteral("17, 1, 1"), -1, false, false);
  EXPECT_TRUE(otherNames.contains(QStringLiteral("1 - Integer flag, Other"))) << otherNames.join('|').toStdString();
  // TearDown does this for the fixture's view only, so the second view is handled here while the
  // databases are open.
  other.config.data->setUserDataPoints(nullptr);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(TlpSelector, AFailedListingIsAskedOncePerCallNotOncePerParameter) {
  view.dictionary(10, "1.30");
  view.config.counts = {{17, 3}};
  deviceFiles.insert(QStringLiteral("d1.sfp"), QByteArray("Alpha"));
  listingWorks = false;
  struct Case {
    bool works;
    int listings;
    bool described;
  };
  // Each call asks once while the listing fails; once it works the file is
  // read and kept, and nothing more is listed.
  const Case cases[] = {{false, 1, false}, {false, 1, false}, {true, 1, true}, {true, 0, true}};
  for (const Case& c : cases) {
    listingWorks = c.works;
    // Listings and messages are cleared before each call, so the numbers in the table are per call
    // and not running totals.
    listings = 0;
    messages->clear();
    QStringList names;
    run(QStringLiteral("17, 0, 1"), -1, [&](frmTLP& f) {
      names = items(f, 2);
      press(f, 1);
    });
    EXPECT_EQ(listings, c.listings);
    // The listing's error appears once in a failing call, although the list holds several
    // parameters that look for a description.
    EXPECT_EQ(messages->texts().count(QStringLiteral("Read Device Directory Contents FAILED")), c.works ? 0 : 1);
    EXPECT_EQ(names.contains(QStringLiteral("1 - Integer flag, Alpha")), c.described) << names.join('|').toStdString();
  }
}

TEST_F(TlpSelector, SoftPointDescriptionsOfAConfigurationFile) {
  // A view of a configuration file takes its descriptions from a table in that file instead of
  // from a device directory.
  FakeView file(kViewConfigFile960);
  file.dictionary(10, "1.30");
  file.config.counts = {{17, 2}};
  db::Connection cn(dir.filePath(QStringLiteral("file.960")), db::OpenMode::Create);
  // Two rows differ only in the case of the file name. The exact spelling d1.sfp has to win, even
  // though the other row was inserted first.
  cn.executeScript(QStringLiteral("CREATE TABLE tSoftPointDescriptionFiles (FileName TEXT, Data BLOB);"
                                  "INSERT INTO tSoftPointDescriptionFiles VALUES ('D1.sfp', 'wrong case'),"
                                  "('d1.sfp', 'First,Second');"));
  // This host sets just the connection and none of the device file callbacks, and it replaces the
  // one SetUp installed for the rest of the test.
  TlpSelectorHost host;
  host.softPointFiles.configConnection = [&](ViewAccess*) { return &cn; };
  FormServices::setTlpSelector(tlpSelectorDialog(host));
  QStringList names;
  whenShown([&](frmTLP& f) {
    names = items(f, 2);
    press(f, 1);
  });
  FormServices::PromptForTLP(&file, QStringLiteral("17, 0, 1"), -1, false, false);
  EXPECT_TRUE(names.contains(QStringLiteral("1 - Integer flag, First"))) << names.join('|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("2 - Data value 1, Second")));
  file.config.data->setUserDataPoints(nullptr);
}

// The text is cut at the first line break, dash (0x2013) or blank followed by a bracket, whichever
// comes first: "Two", a break, "lines (x)" gives "Two". A cut at the dash keeps the blank before
// it, a leading break leaves nothing, and a bracket without a blank, as in "No(blank", does not
// cut.
TEST(TlpSelectorText, ShortenedDescriptions) {
  struct Case {
    QString in;
    QString out;
  } const cases[] = {
      {QStringLiteral("Scan Period (seconds)"), QStringLiteral("Scan Period")},
      {QStringLiteral("\r\nStarts with a break"), QString()},
      {QStringLiteral("Two\r\nlines (x)"), QStringLiteral("Two")},
      {QStringLiteral("Meter ") + QChar(0x2013) + QStringLiteral(" run (a)"), QStringLiteral("Meter ")},
      {QStringLiteral("Plain text"), QStringLiteral("Plain text")},
      {QStringLiteral("No(blank"), QStringLiteral("No(blank")},
  };
  for (const Case& c : cases) EXPECT_EQ(frmTLP::ShortenDescription(c.in), c.out) << c.in.toStdString();
}

}  // namespace
