// Sennic's action on a recording session, a fake registry and a message sink.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/recording_session.h"
#include "installer/sennic/sennic.h"

namespace {

using installer::RecordingSession;
using Calls = std::vector<RecordingSession::Call>;

const std::string kCommand = "/q /c:\"setup /qn1\"";

const Calls kPresent{RecordingSession::set("MDACISPRESENT", "1")};
const Calls kAbsent{RecordingSession::condition("MDACINSTALLCMD"), RecordingSession::set("MDACINSTALLCMD", kCommand)};

struct Row {
  const char* name;
  std::optional<std::string> value;
  Calls calls;
};

std::string filling(std::string head, char fill, std::size_t size) {
  head.resize(size, fill);
  return head;
}

// The version text reads as one decimal number: the first two numbers of a
// dotted version make its whole and fractional part.
const Row kRows[] = {
    {"2.5", std::string("2.5"), kAbsent},
    {"2.53 is older than 2.6", std::string("2.53.6200.0"), kAbsent},
    {"2.6", std::string("2.6"), kPresent},
    {"2.60 as recorded", std::string("2.60.6526.3"), kPresent},
    {"2.7", std::string("2.7.9472.0"), kPresent},
    {"2.81", std::string("2.81.1117.0"), kPresent},
    {"2.10 reads as 2.1", std::string("2.10"), kAbsent},
    {"2.1", std::string("2.1"), kAbsent},
    {"3.0", std::string("3.0"), kPresent},
    {"3 alone", std::string("3"), kPresent},
    {"10.0, a higher major", std::string("10.0"), kPresent},
    {"1.70", std::string("1.70"), kAbsent},
    {"leading blanks", std::string("  2.8"), kPresent},
    {"a comma ends the number", std::string("2,8"), kAbsent},
    {"no key or value", std::nullopt, kAbsent},
    {"empty", std::string(), kAbsent},
    {"not a number", std::string("v2.8"), kAbsent},
    {"terminated inside", std::string("2.8\0garbage", 11), kPresent},
    {"terminator before the number", std::string("\0" "2.8", 4), kAbsent},
    // A value that fills the buffer is terminated in its last byte, which
    // is not read: here the 7 that would have made it 2.7.
    {"unterminated, filling the buffer", filling("", ' ', 257) + "2.7", kAbsent},
    {"unterminated, one short of the buffer", filling("", ' ', 256) + "2.7", kPresent},
    {"longer than the buffer", filling("2.8", ' ', 261), kAbsent},
};

TEST(SennicAction, DecidesFromTheRecordedVersion) {
  ASSERT_EQ(installer::sennic::kQuietSetupCommand, kCommand);
  ASSERT_EQ(kCommand.size(), 18u);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    RecordingSession session;
    std::vector<std::string> shown;
    const unsigned result = installer::sennic::checkForDataAccess(
        session, [&] { return row.value; }, [&](const char* text) { shown.push_back(text); });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(session.calls, row.calls);
    EXPECT_TRUE(shown.empty());
  }
}

TEST(SennicAction, KeepsACommandThePackageSet) {
  RecordingSession session;
  session.properties["MDACINSTALLCMD"] = "setup /custom";
  std::vector<std::string> shown;
  EXPECT_EQ(installer::sennic::checkForDataAccess(
                session, [] { return std::optional<std::string>("2.5"); },
                [&](const char* text) { shown.push_back(text); }),
            0u);
  EXPECT_EQ(session.calls, Calls{RecordingSession::condition("MDACINSTALLCMD")});
  EXPECT_EQ(session.properties.at("MDACINSTALLCMD"), "setup /custom");
  EXPECT_TRUE(shown.empty());
}

TEST(SennicAction, ReportsAFailedCommandButNotAFailedPresence) {
  struct Case {
    std::optional<std::string> value;
    std::vector<std::string> shown;
  };
  for (const Case& c : {Case{std::string("2.5"), {"FAILURE"}}, Case{std::string("2.8"), {}}}) {
    RecordingSession session;
    session.failingProperties = {{"MDACINSTALLCMD", 1603u}, {"MDACISPRESENT", 1603u}};
    std::vector<std::string> shown;
    EXPECT_EQ(installer::sennic::checkForDataAccess(
                  session, [&] { return c.value; }, [&](const char* text) { shown.push_back(text); }),
              0u);
    EXPECT_EQ(shown, c.shown) << *c.value;
  }
}

}  // namespace
