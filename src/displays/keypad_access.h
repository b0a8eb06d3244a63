// Keypad screen access: the access text a screen keeps ("G:3:0,U:12:2":
// kind, row, level; level 0 read only, 1 read and write, 2 no access), the
// two three-state grids of the access panel with their click and
// inheritance rules, and the security groups and device users they show
// (group names from point 1 of point type 123, users and their group slots
// from the points of type 92).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class ViewAccess;

namespace keypad {

// One entry of an access text.
struct AccessEntry {
  bool group = false;
  int row = 0;
  int level = 0;
  bool operator==(const AccessEntry&) const = default;
};

constexpr int kGroupRows = 20;
constexpr int kUserRows = 32;
constexpr int kUserRowsBefore = 16;  // users a device has without the extended user list
constexpr int kAccessLevels = 3;
constexpr int kReadOnly = 0, kReadWrite = 1, kNoAccess = 2;

// The entries of an access text, in text order; none when an entry is not
// three numbers after its kind, its level is not 0 to 2 or its row lies
// outside its grid (groups 0 to 19, users 0 to 31). Any kind but "G" is a user.
std::optional<std::vector<AccessEntry>> parseAccessText(const QString& text);
QString accessText(const std::vector<AccessEntry>& entries);

// Whether a device of this type and protocol version keeps 32 users (else
// 16): type 6 from "3.30", 11 from "2.20", 15 from "1.10", as texts.
bool hasExtendedUsers(qint16 kivType, const QString& protocolVersion);

class KeypadAccessModel {
 public:
  enum Box { Unchecked = 0, Checked = 1, Grayed = 2 };

  // The panel of an editor on `view`; the extended-user flag from the view's
  // device type and protocol version. Every user starts in no group.
  explicit KeypadAccessModel(ViewAccess* view);

  bool extendedUsers() const { return mExtendedUsers; }
  // The user rows the access rules use: 32 with the flag, else 16.
  int userRows() const { return mExtendedUsers ? kUserRows : kUserRowsBefore; }

  // Reads the group names (point 1 of point type 123) into the group labels.
  bool GetGroupNames();
  // Reads every user point of type 92: its label and its 20 group slots.
  // False when the device has more users than the table holds.
  bool GetGroupDef();

  const QString& groupName(int row) const { return groupNames_.at(row); }
  const QString& userName(int row) const { return userNames_.at(row); }
  // The groups in a user's slots, in slot order (a slot above 19 is none).
  std::vector<int> GetUserGroups(int user) const;
  // The users that name the group in a slot, once per such slot.
  std::vector<int> GetGroupUsers(int group) const;

  // Fills both grids from a screen's access text.
  void ShowAccessControl(const QString& text);
  // A click on box `index` (3 x row + level) of the group or the user grid;
  // the screen's new access text.
  QString Check1_Click(int index);
  QString Check2_Click(int index);

  Box groupBox(int row, int level) const { return groups_.at(row).at(level); }
  Box userBox(int row, int level) const { return users_.at(row).at(level); }
  // The access text of the boxes checked now: group entries, then user entries.
  QString currentText() const;

 private:
  using Row = std::array<Box, kAccessLevels>;
  void SetUserInheritedAccess(int group);
  void CheckBoxManager();
  static bool explicitRow(const Row& row);

  ViewAccess* view_;
  bool mExtendedUsers = false;
  QStringList groupNames_;
  QStringList userNames_;
  // Slot s of user u: the number of a group, or above 19 for none. The rows
  // past the 16th are used only with the extended user list.
  std::array<std::array<quint8, kGroupRows>, kUserRows> memberships_{};
  std::array<Row, kGroupRows> groups_{};
  std::array<Row, kUserRows> users_{};
};

}  // namespace keypad
