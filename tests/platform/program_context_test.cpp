// The program context: slots made on first use with their initial values and
// kept in place while others are added; releases newest first, each able to
// reach the context; a test's scoped context that starts fresh and gives
// the previous context back, whatever the test installed; and the program's
// list of service slots, each told installed only when a service is in it.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

#include "app/program_context.h"
#include "app/service_slot.h"
#include "common/scoped_test_context.h"

namespace {

struct NumberSlot {
  using Value = int;
  static Value initial() { return 7; }
};
struct TextSlot {
  using Value = QString;
};
struct HookSlot {
  using Value = std::function<QString()>;
};

// Records its release in the list and runs an action then.
struct Releases {
  Releases(QStringList* l, QString n, std::function<void()> f = {})
      : log(l), name(std::move(n)), onRelease(std::move(f)) {}
  Releases(const Releases&) = delete;
  Releases& operator=(const Releases&) = delete;
  QStringList* log;
  QString name;
  std::function<void()> onRelease;
  ~Releases() {
    if (log) *log << name;
    if (onRelease) onRelease();
  }
};
struct FirstSlot {
  using Value = std::shared_ptr<Releases>;
};
struct SecondSlot {
  using Value = std::shared_ptr<Releases>;
};
struct ThirdSlot {
  using Value = std::shared_ptr<Releases>;
};
template <int N>
struct ManySlot {
  using Value = int;
};

// Service slots: a hook that is empty until installed, and a service whose
// initial value is a stand-in that does nothing.
struct HookService {
  using Value = std::function<int()>;
  static const char* service() { return "TestHook"; }
};
struct Greeter {
  virtual ~Greeter() = default;
  virtual QString greet() { return {}; }
};
struct ProgramGreeter : Greeter {
  QString greet() override { return QStringLiteral("hello"); }
};
struct StandInService {
  using Value = std::shared_ptr<Greeter>;
  static const char* service() { return "TestStandIn"; }
  static Value initial() { return std::make_shared<Greeter>(); }
  static bool installed(const Value& v) { return v && typeid(*v) != typeid(Greeter); }
};

TEST(ProgramContext, ASlotStartsAtItsInitialValueAndKeepsItsPlaceWhileOthersAreMade) {
  testctx::ScopedTestContext scope;
  EXPECT_FALSE(app::programContext().has<NumberSlot>());
  int& number = app::slot<NumberSlot>();
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(app::programContext().has<NumberSlot>());
  EXPECT_TRUE(app::slot<TextSlot>().isEmpty());
  EXPECT_FALSE(app::slot<HookSlot>());
  number = 11;
  // Enough new slots to move the context's own table.
  [&]<int... N>(std::integer_sequence<int, N...>) { ((app::slot<ManySlot<N>>() = N), ...); }(
      std::make_integer_sequence<int, 40>{});
  EXPECT_EQ(&number, &app::slot<NumberSlot>());
  EXPECT_EQ(app::slot<NumberSlot>(), 11);
  EXPECT_EQ(app::slot<ManySlot<39>>(), 39);
}

TEST(ProgramContext, AScopedContextStartsFreshAndGivesThePreviousOneBack) {
  testctx::ScopedTestContext outer;
  app::slot<NumberSlot>() = 1;
  app::slot<HookSlot>() = [] { return QStringLiteral("program"); };
  {
    testctx::ScopedTestContext inner;
    EXPECT_EQ(app::slot<NumberSlot>(), 7);
    EXPECT_FALSE(app::slot<HookSlot>());
    app::slot<NumberSlot>() = 2;
    app::slot<HookSlot>() = [] { return QStringLiteral("fake"); };
    app::slot<TextSlot>() = QStringLiteral("test only");
  }
  EXPECT_EQ(app::slot<NumberSlot>(), 1);
  ASSERT_TRUE(app::slot<HookSlot>());
  EXPECT_EQ(app::slot<HookSlot>()(), QStringLiteral("program"));
  EXPECT_FALSE(app::programContext().has<TextSlot>());
}

TEST(ProgramContext, SlotsAreReleasedNewestFirstAndAReleaseStillReachesTheOlderOnes) {
  QStringList log;
  QString seenBySecond;
  {
    testctx::ScopedTestContext outer;
    app::slot<TextSlot>() = QStringLiteral("outer");
    {
      testctx::ScopedTestContext scope;
      app::slot<TextSlot>() = QStringLiteral("inner");
      app::slot<FirstSlot>() = std::make_shared<Releases>(&log, QStringLiteral("first"));
      app::slot<SecondSlot>() = std::make_shared<Releases>(&log, QStringLiteral("second"), [&] {
        // A release may reach the context, and may make a slot anew there.
        seenBySecond = app::slot<TextSlot>();
        app::slot<ThirdSlot>() = std::make_shared<Releases>(&log, QStringLiteral("third"));
      });
    }
    // The releases ran once the outer context was back in place.
    EXPECT_EQ(seenBySecond, QStringLiteral("outer"));
    EXPECT_EQ(log, (QStringList{"second", "first"}));
    log.clear();
  }
  // What a release made anew belongs to the context it reached, and goes with it.
  EXPECT_EQ(log, (QStringList{"third"}));
}

TEST(ProgramContext, EachServiceSlotIsListedOnceAndIsInstalledOnlyWhenAServiceIsInIt) {
  const struct {
    const char* name;
    std::function<void()> install;
  } cases[] = {
      {"TestHook", [] { app::slot<HookService>() = [] { return 1; }; }},
      {"TestStandIn", [] { app::slot<StandInService>() = std::make_shared<ProgramGreeter>(); }},
      // The one-line slots: the name given is the name listed.
      {"TestShared", [] { app::service<Greeter, "TestShared">() = std::make_shared<Greeter>(); }},
      {"TestSharedStandIn",
       [] {
         // Answers before anything is installed.
         ASSERT_TRUE((app::serviceWithStandIn<Greeter, "TestSharedStandIn">()));
         app::serviceWithStandIn<Greeter, "TestSharedStandIn">() = std::make_shared<ProgramGreeter>();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const app::ServiceSlot* listed = nullptr;
    for (const app::ServiceSlot& s : app::serviceSlots()) {
      if (std::strcmp(s.name, c.name) != 0) continue;
      EXPECT_EQ(listed, nullptr) << "listed twice";
      listed = &s;
    }
    ASSERT_NE(listed, nullptr);
    testctx::ScopedTestContext scope;
    // A fresh context holds no service: neither an empty hook nor the stand-in counts.
    EXPECT_FALSE(listed->installedIn(app::programContext()));
    c.install();
    EXPECT_TRUE(listed->installedIn(app::programContext()));
  }
  // Every service slot of the program under a name of its own.
  std::set<std::string> names;
  for (const app::ServiceSlot& s : app::serviceSlots()) {
    ASSERT_NE(s.name, nullptr);
    EXPECT_TRUE(names.insert(s.name).second) << s.name << " names two slots";
  }
}

}  // namespace
