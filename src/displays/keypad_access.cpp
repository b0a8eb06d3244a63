// Keypad screen access: the access text's grammar, the group and user grids
// and the groups and users read from the device or file.
#include "displays/keypad_access.h"
#include "formkit/write_failure.h"

#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"

namespace keypad {

namespace {

constexpr qint16 kUsersPointType = 92;
constexpr qint16 kGroupNamesPointType = 123;
// A user's first group slot is parameter 6, its label parameter 0.
constexpr int kFirstSlotParameter = 6;
constexpr quint8 kNoGroup = 255;

// Extended user lists by device type: the first protocol version that has them.
struct ExtendedUsersFrom {
  qint16 kivType;
  const char* version;
};
constexpr ExtendedUsersFrom kExtendedUsers[] = {{6, "3.30"}, {11, "2.20"}, {15, "1.10"}};

std::optional<int> number(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || text.isEmpty() || !text.at(0).isDigit()) return std::nullopt;
  return n;
}

// One entry of an access text; none when it is not kind, row and level.
std::optional<AccessEntry> entryOf(const QString& text) {
  const QStringList parts = text.split(u':');
  if (parts.size() != 3) return std::nullopt;
  const std::optional<int> row = number(parts[1]), level = number(parts[2]);
  if (!row || !level) return std::nullopt;
  return AccessEntry{parts[0] == QLatin1String("G"), *row, *level};
}

bool inGrid(const AccessEntry& e) {
  return e.level >= 0 && e.level < kAccessLevels && e.row >= 0 && e.row < (e.group ? kGroupRows : kUserRows);
}

}  // namespace

std::optional<std::vector<AccessEntry>> parseAccessText(const QString& text) {
  std::vector<AccessEntry> entries;
  if (text.isEmpty()) return entries;
  for (const QString& part : text.split(u',')) {
    const std::optional<AccessEntry> e = entryOf(part);
    if (!e || !inGrid(*e)) return std::nullopt;
    entries.push_back(*e);
  }
  return entries;
}

QString accessText(const std::vector<AccessEntry>& entries) {
  QStringList parts;
  for (const AccessEntry& e : entries)
    parts << (e.group ? QStringLiteral("G:") : QStringLiteral("U:")) + QString::number(e.row) + u':' +
                 QString::number(e.level);
  return parts.join(u',');
}

bool hasExtendedUsers(qint16 kivType, const QString& protocolVersion) {
  for (const ExtendedUsersFrom& f : kExtendedUsers)
    if (f.kivType == kivType) return rt::versionAtLeast(protocolVersion, QString::fromLatin1(f.version));
  return false;
}

KeypadAccessModel::KeypadAccessModel(ViewAccess* view) : view_(view) {
  if (view) mExtendedUsers = hasExtendedUsers(view->KivType(), view->KivProtocolVersion());
  for (int g = 0; g < kGroupRows; ++g) groupNames_ << QStringLiteral("Group %1").arg(g + 1);
  for (int u = 0; u < kUserRows; ++u) userNames_ << QStringLiteral("User %1").arg(u + 1);
  // A user whose point is never read belongs to no group (a zero would make
  // it a member of the first group).
  for (auto& userSlots : memberships_) userSlots.fill(kNoGroup);
  ShowAccessControl(QString());
}

bool KeypadAccessModel::GetGroupNames() {
  try {
    ConfigSource* config = view_ ? view_->Config() : nullptr;
    const std::optional<PointValues> names = config ? FormFuncs::tellReadFailure(config->GetPointData(kGroupNamesPointType, 1)) : std::nullopt;
    if (!names) return false;
    for (qsizetype c = 0; c < names->size(); ++c) {
      if (c >= kGroupRows)
        throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The device names more than 20 security groups."));
      groupNames_[c] = names->at(c).second.trimmed();
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:GetGroupNames Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool KeypadAccessModel::GetGroupDef() {
  try {
    // The editor's own view, whichever view is active.
    ConfigSource* config = view_ ? view_->Config() : nullptr;
    const qint16 n = config ? config->NumPoints(kUsersPointType, true) : 0;
    // A device that holds more users than the list shows is read up to the
    // list, and the person told so in words.
    if (n > userRows())
      ui::msgBox(QStringLiteral("The device has %1 users; the access lists show the first %2 of them.")
                     .arg(n)
                     .arg(userRows()),
                 ui::Buttons::OK, ui::Icon::Information);
    for (int b = 0; b < n && b < userRows(); ++b) {
      const std::optional<PointValues> user = FormFuncs::tellReadFailure(config->GetPointData(kUsersPointType, static_cast<qint16>(b + 1)));
      if (!user) continue;
      if (!user->isEmpty()) userNames_[b] = user->at(0).second.trimmed();
      for (int s = 0; s < kGroupRows; ++s) {
        const qsizetype item = kFirstSlotParameter + s;
        if (item >= user->size()) break;
        // A slot that holds no group number (empty, or a text the device
        // left there) is a slot of no group: the user is shown in none.
        bool ok = false;
        const uint slot = user->at(item).second.trimmed().toUInt(&ok);
        memberships_[b][s] = ok && slot <= 255 ? static_cast<quint8>(slot) : kNoGroup;
      }
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:GetGroupDef Error "), e, ui::Icon::Warning);
    return false;
  }
}

std::vector<int> KeypadAccessModel::GetUserGroups(int user) const {
  std::vector<int> groups;
  for (const quint8 slot : memberships_.at(user))
    if (slot < kGroupRows) groups.push_back(slot);
  return groups;
}

std::vector<int> KeypadAccessModel::GetGroupUsers(int group) const {
  std::vector<int> users;
  for (int u = 0; u < userRows(); ++u)
    for (const quint8 slot : memberships_[u])
      if (slot == group) users.push_back(u);
  return users;
}

void KeypadAccessModel::ShowAccessControl(const QString& text) {
  for (Row& r : groups_) r.fill(Unchecked);
  for (Row& r : users_) r.fill(Unchecked);
  if (!text.isEmpty()) {
    for (const QString& part : text.split(u',')) {
      const std::optional<AccessEntry> e = entryOf(part);
      // A level outside the three, or a group outside the grid, is refused:
      // it is never shown on another row's boxes. User rows past the grid
      // are left out.
      if (e && !e->group && e->row >= kUserRows && e->level >= 0 && e->level < kAccessLevels) continue;
      if (!e || !inGrid(*e)) {
        ui::reportError(QStringLiteral("frmKeypadDisplayEditor:ShowAccessControl Error "),
                        rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The access entry \"%1\" names no box.").arg(part)),
                        ui::Icon::Warning);
        return;
      }
      (e->group ? groups_[e->row] : users_[e->row])[e->level] = Checked;
    }
    for (int g = 0; g < kGroupRows; ++g) SetUserInheritedAccess(g);
  }
  CheckBoxManager();
}

QString KeypadAccessModel::Check1_Click(int index) {
  const int row = index / kAccessLevels, level = index % kAccessLevels;
  if (row < 0 || row >= kGroupRows) return currentText();
  Row& r = groups_[row];
  const Box before = r[level];
  if (before == Grayed) {
    r[level] = Checked;  // an implied level made explicit
  } else if (before == Unchecked) {
    r.fill(Unchecked);
    r[level] = Checked;
  } else {
    r.fill(Unchecked);
    r[kReadWrite] = Grayed;
  }
  SetUserInheritedAccess(row);
  CheckBoxManager();
  return currentText();
}

QString KeypadAccessModel::Check2_Click(int index) {
  const int row = index / kAccessLevels, level = index % kAccessLevels;
  if (row < 0 || row >= kUserRows) return currentText();
  Row& r = users_[row];
  const Box before = r[level];
  if (before == Grayed) {
    r[level] = Checked;
  } else if (before == Unchecked) {
    r.fill(Unchecked);
    r[level] = Checked;
  } else {
    r[level] = Unchecked;
  }
  for (const int g : GetUserGroups(row)) SetUserInheritedAccess(g);
  CheckBoxManager();
  return currentText();
}

bool KeypadAccessModel::explicitRow(const Row& row) {
  for (const Box b : row)
    if (b == Checked) return true;
  return false;
}

void KeypadAccessModel::SetUserInheritedAccess(int group) {
  for (const int u : GetGroupUsers(group)) {
    Row& r = users_[u];
    const bool isExplicit = explicitRow(r);
    for (Box& b : r)
      if (b == Grayed) b = Unchecked;
    if (isExplicit) continue;
    int flags = 0;
    for (const int h : GetUserGroups(u)) {
      const Row& g = groups_[h];
      if (g[kReadWrite] == Checked) flags |= 4;
      else if (g[kReadOnly] == Checked) flags |= 2;
      else if (g[kNoAccess] == Checked) flags |= 1;
      else if (g[kReadWrite] == Grayed) flags |= 8;
      else if (g[kNoAccess] == Grayed) flags |= 16;
    }
    int level = kReadWrite;
    if (flags & 4) level = kReadWrite;
    else if (flags & 2) level = kReadOnly;
    else if (flags & 1) level = kNoAccess;
    else if (flags & 16) level = kNoAccess;
    r[level] = Grayed;
  }
}

void KeypadAccessModel::CheckBoxManager() {
  bool any = false;
  for (const Row& r : groups_) any = any || explicitRow(r);
  for (int u = 0; u < userRows(); ++u) any = any || explicitRow(users_[u]);
  auto implied = [](Row& r, int level) {
    r.fill(Unchecked);
    r[level] = Grayed;
  };
  if (!any) {
    // Nothing restricted: every group and user reads and writes.
    for (Row& r : groups_) implied(r, kReadWrite);
    for (int u = 0; u < userRows(); ++u) implied(users_[u], kReadWrite);
    return;
  }
  for (int u = 0; u < userRows(); ++u)
    if (!explicitRow(users_[u])) implied(users_[u], kNoAccess);
  for (int g = 0; g < kGroupRows; ++g) {
    if (!explicitRow(groups_[g])) implied(groups_[g], kNoAccess);
    SetUserInheritedAccess(g);
  }
}

QString KeypadAccessModel::currentText() const {
  std::vector<AccessEntry> entries;
  for (int g = 0; g < kGroupRows; ++g)
    for (int l = 0; l < kAccessLevels; ++l)
      if (groups_[g][l] == Checked) entries.push_back({true, g, l});
  for (int u = 0; u < kUserRows; ++u)
    for (int l = 0; l < kAccessLevels; ++l)
      if (users_[u][l] == Checked) entries.push_back({false, u, l});
  return accessText(entries);
}

}  // namespace keypad
