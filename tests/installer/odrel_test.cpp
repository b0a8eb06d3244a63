// Odrel's two actions on a recording session and a fake file version source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/odrel/odrel.h"
#include "installer/recording_session.h"

namespace {

using installer::RecordingSession;
using installer::Version;
using installer::odrel::FileVersion;
using Calls = std::vector<RecordingSession::Call>;
using State = FileVersion::State;

const Calls kInstall{RecordingSession::set("INSTALL_MDAC", "1"), RecordingSession::mode(7, true)};
const Calls kCurrent{RecordingSession::set("INSTALL_MDAC", std::nullopt)};
const Calls kUntouched{};

struct Row {
  const char* name;
  FileVersion found;
  Calls sp1;  // Odrel26SP1
  Calls v7;   // Odrel7
};

const Row kRows[] = {
    {"2.50", {State::Read, {2, 50}}, kInstall, kInstall},
    {"2.60", {State::Read, {2, 60}}, kInstall, kInstall},
    {"2.61", {State::Read, {2, 61}}, kCurrent, kInstall},
    {"2.69", {State::Read, {2, 69}}, kCurrent, kInstall},
    {"2.70", {State::Read, {2, 70}}, kCurrent, kCurrent},
    {"2.80", {State::Read, {2, 80}}, kCurrent, kCurrent},
    {"6.1", {State::Read, {6, 1}}, kCurrent, kCurrent},
    // An older major with a larger minor is still older.
    {"1.70", {State::Read, {1, 70}}, kInstall, kInstall},
    {"3.0", {State::Read, {3, 0}}, kCurrent, kCurrent},
    {"no file", {State::NoFile, {}}, kUntouched, kUntouched},
    {"no version resource", {State::NoResource, {}}, kUntouched, kUntouched},
    {"unreadable version", {State::Unreadable, {}}, kCurrent, kCurrent},
};

TEST(OdrelActions, DecideFromTheAdoLibraryVersion) {
  for (const Row& row : kRows) {
    for (const bool sp1 : {true, false}) {
      RecordingSession session;
      std::vector<std::string> asked;
      const unsigned result = installer::odrel::checkDataAccess(
          session, std::string("C:\\Program Files"),
          [&](const std::string& path) {
            asked.push_back(path);
            return row.found;
          },
          sp1 ? installer::odrel::kFirstCurrent26SP1 : installer::odrel::kFirstCurrent7);
      SCOPED_TRACE(std::string(row.name) + (sp1 ? " Odrel26SP1" : " Odrel7"));
      EXPECT_EQ(result, 0u);
      EXPECT_EQ(asked, std::vector<std::string>{"C:\\Program Files\\Common Files\\System\\ado\\msado15.dll"});
      EXPECT_EQ(session.calls, sp1 ? row.sp1 : row.v7);
    }
  }
}

TEST(OdrelActions, LeaveThePropertyAsItWasWhenNoFileIsFound) {
  RecordingSession session;
  session.properties["INSTALL_MDAC"] = "1";
  installer::odrel::checkDataAccess(session, std::string("C:\\Program Files"),
                                    [](const std::string&) { return FileVersion{State::NoFile, {}}; },
                                    installer::odrel::kFirstCurrent7);
  EXPECT_TRUE(session.calls.empty());
  EXPECT_EQ(session.properties.at("INSTALL_MDAC"), "1");
}

TEST(OdrelActions, CheckNothingWithoutAProgramFilesFolder) {
  // Never the library's path relative to wherever the installer runs.
  for (const std::optional<std::string>& folder : {std::optional<std::string>(), std::optional<std::string>("")}) {
    RecordingSession session;
    bool asked = false;
    EXPECT_EQ(installer::odrel::checkDataAccess(
                  session, folder,
                  [&](const std::string&) {
                    asked = true;
                    return FileVersion{State::Read, {2, 50}};
                  },
                  installer::odrel::kFirstCurrent26SP1),
              0u);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(session.calls.empty());
  }
}

}  // namespace
