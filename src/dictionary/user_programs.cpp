// The user program tables: their answers outside what they hold.
#include "dictionary/user_programs.h"

#include "dictionary/user_display_tables.h"

#include <algorithm>

namespace {

QString textAt(const QStringList& list, int index) {
  return index >= 0 && index < list.size() ? list.at(index) : QString();
}

}  // namespace

QString UserProgramNames::UserProgramName(int iPgm) const { return names_ ? textAt(*names_, iPgm) : QString(); }

void UserProgramNames::StoreUserProgramName(const QStringList& sUserProgramName) {
  if (store_ == Store::KeepsNamesWhenGivenNone && sUserProgramName.isEmpty()) return;
  names_ = sUserProgramName;
}

QString UserProgramTable::UserProgramVersion(int iPgm) const { return textAt(versions_, iPgm); }
QString UserProgramTable::UserProgramDate(int iPgm) const { return textAt(dates_, iPgm); }

qint32 UserProgramTable::UserProgramId(int iPgm) const {
  return iPgm >= 0 && iPgm < ids_.size() ? ids_.at(iPgm) : 0;
}

void UserProgramTable::SetUserProgramId(int iPgm, qint32 lUserProgramId) {
  if (iPgm >= 0 && iPgm < ids_.size()) ids_[iPgm] = lUserProgramId;
}

QString UserProgramTable::UserProgramPointTypes(const UserDisplayTables& tables, int iPgm) {
  QStringList types;
  const int end = std::min(256, tables.KivPointTypeTypeCount());
  for (int t = 0; t < end; ++t) {
    if (tables.KivPointTypeType(t) == iPgm) types << QString::number(t);
  }
  return types.join(QLatin1Char(' '));
}
