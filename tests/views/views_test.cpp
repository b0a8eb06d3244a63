// The view list: keys made of the base key and the seconds, lookup by key
// and position, views without a key, the active view, the release order of
// a view's objects, and the logout a closing online view sends.
#include "common/config_source_double.h"
#include "config_file_fixture.h"

#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "views/view_release.h"
#include "views/views.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

using cfgtest::ViewsTest;

// The tests built on this fixture count on an empty view list at the start: after a single Add
// they expect Count() to be 1 and the new view at position 1.
class ViewList : public ViewsTest {};

// A view built directly, without gViews().Add, so these are the values of the object itself before
// anything fills it in.
TEST_F(ViewList, ANewViewStartsWithItsInitialValues) {
  clsView view;
  EXPECT_EQ(view.ViewType(), -1);
  EXPECT_EQ(view.KivType(), -1);
  EXPECT_EQ(view.KivProtocolVersion(), QStringLiteral("0.00"));
  EXPECT_EQ(view.KivDirectoryKivId(), -99);
  EXPECT_FALSE(view.IsRemoteDeviceView());
  EXPECT_EQ(view.Config(), nullptr);
  EXPECT_EQ(view.ConfigData(), nullptr);
  EXPECT_EQ(view.ConfigTree(), nullptr);
  EXPECT_EQ(view.RtuNetworkCommissioned(), nullptr);
}

TEST_F(ViewList, AddKeysTheViewWithTheBaseKeyAndTheSecondsSince1970) {
  // The local date and time are relabelled as UTC, not converted, so the number is the wall clock
  // counted from 1970. Two hours east of UTC it is 7200 more than the true epoch time. The key
  // must be made from the same reading to fall between the two bounds.
  const qint64 before = QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC).toSecsSinceEpoch();
  auto view = gViews().Add(QStringLiteral("On Line - Com1"), kViewOnline, QStringLiteral("On Line - Com1"));
  const qint64 after = QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC).toSecsSinceEpoch();
  ASSERT_NE(view, nullptr);
  const auto match = QRegularExpression(QStringLiteral("^On Line - Com1 - (\\d+)$")).match(view->Key());
  ASSERT_TRUE(match.hasMatch()) << view->Key().toStdString();
  const qint64 seconds = match.captured(1).toLongLong();
  EXPECT_GE(seconds, before);
  // The extra second leaves room for a key whose seconds lie just past the second clock reading.
  EXPECT_LE(seconds, after + 1);
  EXPECT_EQ(view->ViewType(), kViewOnline);
  EXPECT_EQ(gViews().Item(view->Key()), view);
  EXPECT_EQ(gViews().Item(view->Key().toLower()), view) << "keys compare without regard to case";
  EXPECT_EQ(gViews().Item(1), view);
  EXPECT_EQ(gViews().Count(), 1);
}

TEST_F(ViewList, ViewsOfOneBaseKeyAddedAtOnceGetDistinctKeys) {
  // Whatever second each Add falls in, both views are kept and found.
  const QString base = QStringLiteral("/data/Well.960");
  // The two bases differ only in case, and keys are looked up without regard to case. If both
  // calls fall in the same second, base plus seconds alone would give keys that count as equal, so
  // Add has to make the second one differ.
  auto first = gViews().Add(base, kViewConfigFile960, base);
  auto second = gViews().Add(base.toUpper(), kViewConfigFile960, base.toUpper());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A plain comparison would pass on the case of the letters alone; ignoring case shows that the
  // parts after the base differ.
  EXPECT_NE(first->Key().compare(second->Key(), Qt::CaseInsensitive), 0);
  EXPECT_TRUE(second->Key().startsWith(base.toUpper() + QStringLiteral(" - ")));
  EXPECT_EQ(gViews().Count(), 2);
  EXPECT_EQ(gViews().Item(first->Key()), first);
  EXPECT_EQ(gViews().Item(second->Key()), second);
  EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(ViewList, AViewWithoutKeyIsReachedByPositionOnly) {
  auto keyed = gViews().Add(QStringLiteral("A"), kViewOnline, QStringLiteral("A"));
  auto loose = gViews().Add(QStringLiteral("B"), kViewReport, QString());
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(gViews().Count(), 2);
  EXPECT_EQ(gViews().Item(2), loose);
  // An empty third argument still adds the view and gives it a position, but looking up what its
  // Key() returns throws.
  EXPECT_THROW(gViews().Item(loose->Key()), rt::Error);
  gViews().Remove(loose->Key());
  EXPECT_EQ(gViews().Count(), 2) << "Remove by its key finds nothing";
}

// One lookup that must fail. A position other than 0 is used as it stands; 0 hands over to the
// key, so position 0 itself cannot be a case here.
struct LookupCase {
  const char* name;
  int position;      // 0: look up by key instead
  const char* key;
  int error;         // expected error number
};

// GoogleTest finds this overload by the type's namespace and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ViewListLookup : public ViewsTest, public ::testing::WithParamInterface<LookupCase> {};

// With one view in the list, -1 and 2 lie on either side of the valid position 1. Bad positions
// expect error 9, keys that are not found expect error 5.
TEST_P(ViewListLookup, ItemOutsideTheListIsAnErrorForTheCaller) {
  gViews().Add(QStringLiteral("A"), kViewOnline, QStringLiteral("A"));
  const LookupCase& c = GetParam();
  try {
    if (c.position != 0) {
      gViews().Item(c.position);
    } else {
      gViews().Item(QString::fromLatin1(c.key));
    }
    // Reached only when Item returned normally; without this, a lookup that stopped throwing would
    // pass unnoticed.
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewListLookup,
                         ::testing::Values(LookupCase{"PositionBelowOne", -1, "", 9}, LookupCase{"PositionAfterLast", 2, "", 9},
                                           LookupCase{"UnknownKey", 0, "B - 1", 5}, LookupCase{"EmptyKey", 0, "", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewList, RemoveIgnoresWhatIsNotThereAndClosesUpPositions) {
  auto a = gViews().Add(QStringLiteral("A"), kViewOnline, QStringLiteral("A"));
  auto b = gViews().Add(QStringLiteral("B"), kViewOnline, QStringLiteral("B"));
  auto c = gViews().Add(QStringLiteral("C"), kViewOnline, QStringLiteral("C"));
  // With three views the valid positions are 1 to 3, so 0 and 4 are the nearest ones outside.
  // Unlike Item, Remove stays silent for them and for an unknown key.
  gViews().Remove(0);
  gViews().Remove(4);
  gViews().Remove(QStringLiteral("nothing"));
  EXPECT_EQ(gViews().Count(), 3);
  gViews().Remove(b->Key());
  EXPECT_EQ(gViews().Count(), 2);
  // The view moves from position 3 to 2 once the middle one is gone, so a position kept across a
  // Remove may name another view.
  EXPECT_EQ(gViews().Item(2), c);
  std::vector<std::shared_ptr<clsView>> walked(gViews().begin(), gViews().end());
  EXPECT_EQ(walked, (std::vector<std::shared_ptr<clsView>>{a, c}));
  EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(ViewList, TheActiveViewIsAPlainReference) {
  // The view list as the program's composition gives it to the layers below.
  setViewListAccess(programViewList());
  auto a = gViews().Add(QStringLiteral("A"), kViewOnline, QStringLiteral("A"));
  gViews().ActiveView(a);
  EXPECT_EQ(activeView(), a.get()) << "the dictionary sees the active view";
  EXPECT_EQ(viewCount(), 1);
  // Membership and being active are separate: whoever removes the active view must also clear it,
  // or the list goes on handing it out.
  gViews().Remove(a->Key());
  EXPECT_EQ(gViews().ActiveView(), a) << "removing does not clear it";
  gViews().ActiveView(nullptr);
  EXPECT_EQ(activeView(), nullptr);
}

// A Config object that records the order in which it lost its data object.
class RecordingSource : public testsupport::ConfigSourceDouble {
 public:
  // The log is held by reference and written from the destructor, so it must be declared before
  // the objects that use it and outlive them.
  explicit RecordingSource(std::vector<std::string>& log) : log_(log) {}
  ~RecordingSource() override { log_.push_back("config released"); }
  std::shared_ptr<ConfigDataStore> ConfigData() const override { return data_; }
  void ConfigData(std::shared_ptr<ConfigDataStore> data) override {
    // Only clearing is logged, so handing over the data during set-up leaves no entry. The entry
    // is written before the old pointer is dropped, which puts it ahead of a "data released" that
    // the drop may cause.
    if (!data) log_.push_back("config's data cleared");
    data_ = std::move(data);
  }

 private:
  std::vector<std::string>& log_;
  std::shared_ptr<ConfigDataStore> data_;
};

class RecordingData : public ConfigDataStore {
 public:
  explicit RecordingData(std::vector<std::string>& log) : log_(log) {}
  // Runs when the last shared owner lets go, so its place in the log shows which release was the
  // final one.
  ~RecordingData() override { log_.push_back("data released"); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(ViewList, ReleasingAViewClearsConfigsDataBeforeConfig) {
  std::vector<std::string> log;
  {
    // Declared first and therefore destroyed last: the local source and data pointers go before
    // it, leaving the view to make the final releases. Config's data is cleared while the view
    // still holds the data, so "data released" comes only at the end.
    auto view = std::make_shared<clsView>();
    auto source = std::make_shared<RecordingSource>(log);
    auto data = std::make_shared<RecordingData>(log);
    source->ConfigData(data);
    view->Config(source);
    view->ConfigData(data);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"config's data cleared", "config released", "data released"}));
}

TEST_F(ViewList, ReleaseViewTakesTheViewOutAndClearsTheActiveView) {
  std::vector<std::string> log;
  auto view = gViews().Add(QStringLiteral("C:/x.960"), kViewConfigFile960, QStringLiteral("C:/x.960"));
  auto source = std::make_shared<RecordingSource>(log);
  auto data = std::make_shared<RecordingData>(log);
  source->ConfigData(data);
  view->Config(source);
  view->ConfigData(data);
  // The test gives up its own references so that releaseView drops the last ones; otherwise the
  // destructors would log only after the check below.
  source.reset();
  data.reset();
  gViews().ActiveView(view);
  // The local pointer keeps the view itself alive, so its getters can be read afterwards and the
  // log entries come from releaseView, not from the view's destructor.
  releaseView(view);
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(gViews().ActiveView(), nullptr);
  EXPECT_EQ(view->Config(), nullptr);
  EXPECT_EQ(view->ConfigData(), nullptr);
  // The owner lets go in its own order: Config's data, the view's data, then Config.
  EXPECT_EQ(log, (std::vector<std::string>{"config's data cleared", "data released", "config released"}));
}

// The logout a closing online view sends, by device type, version and credentials.
struct LogoutCase {
  qint16 kivType;
  const char* version;
  const char* user;
  const char* password;
  viewlink::LogoutKind expected;
};

TEST(ViewLogout, ByDeviceTypeVersionAndCredentials) {
  using Kind = viewlink::LogoutKind;
  // Rows sit close to where the answer changes: type 10 goes from None at 1.32 to Short at 1.33,
  // type 11 from None at 2.19 to Short at 2.20, and type 15 with OPERATOR from Short at 1.69 to
  // Long at 1.70. At 3.92, type 6 gets Short only for exactly LOI and 1000; one more character in
  // either gives Long. For type 6, 10.0 expects None although 3.92 with the same credentials
  // expects Short, so a greater number does not by itself mean a logout.
  const LogoutCase cases[] = {
      {6, "3.92", "LOI", "1000", Kind::Short},  {6, "3.92", "LOI", "10000", Kind::Long},
      {6, "3.92", "LOIS", "1000", Kind::Long},  {6, "3.50", "OPERATOR", "secret", Kind::Short},
      {6, "3.10", "LOI", "1000", Kind::None},   {6, "10.0", "LOI", "1000", Kind::None},
      {15, "1.70", "LOI", "1000", Kind::Short}, {15, "1.70", "OPERATOR", "1000", Kind::Long},
      {15, "1.69", "OPERATOR", "1000", Kind::Short}, {15, "1.05", "LOI", "1000", Kind::None},
      {11, "2.20", "OPERATOR", "x", Kind::Short}, {11, "2.60", "OPERATOR", "x", Kind::Long},
      {11, "2.19", "LOI", "1000", Kind::None},  {10, "1.33", "LOI", "1000", Kind::Short},
      {10, "1.32", "LOI", "1000", Kind::None},  {10, "1.90", "OPERATOR", "x", Kind::Long},
      {2, "9.99", "LOI", "1000", Kind::None},   {3, "9.99", "LOI", "1000", Kind::None},
      {8, "9.99", "LOI", "1000", Kind::None},
  };
  for (const LogoutCase& c : cases)
    EXPECT_EQ(viewlink::logoutFor(c.kivType, QString::fromLatin1(c.version), QString::fromLatin1(c.user),
                                  QString::fromLatin1(c.password)),
              c.expected)
        << c.kivType << " " << c.version << " " << c.user;
}


}  // namespace
