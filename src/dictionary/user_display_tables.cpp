// UserDisplayTables: the bounds of the user display tables and their stores.
#include "dictionary/user_display_tables.h"

#include "runtime/error.h"

namespace {

constexpr std::uint8_t kNoDisplay = 255;
constexpr qint16 kNoEntry = -1;

[[noreturn]] void outOfRange() { throw rt::Error(rt::kSubscriptOutOfRange); }

template <class List>
const auto& element(const List& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) outOfRange();
  return list[index];
}

QString textAt(const QStringList& list, int index) {
  return index >= 0 && index < list.size() ? list.at(index) : QString();
}

void setTextAt(QStringList& list, int index, const QString& text) {
  if (index >= 0 && index < list.size()) list[index] = text;
}

}  // namespace

UserDisplayTables::UserDisplayTables(Outside outside)
    : outside_(outside),
      displayTypes_(kDisplaySlots, kNoDisplay),
      displayPointTypes_(kDisplaySlots, kNoDisplay),
      displayNames_(QList<QString>(kDisplaySlots)) {}

qint16 UserDisplayTables::byteOrNoEntry(const std::vector<std::uint8_t>& table, int index) const {
  if (outside_ == Outside::Fails) return element(table, index);
  return index >= 0 && index < static_cast<int>(table.size()) ? table[index] : kNoEntry;
}

template <class List>
void UserDisplayTables::store(List& kept, const List& given) const {
  if (outside_ == Outside::Fails && given.empty()) outOfRange();
  kept = given;
}

std::uint8_t UserDisplayTables::KivDisplayType(int index) const { return element(displayTypes_, index); }
void UserDisplayTables::StoreKivDisplayType(const std::vector<std::uint8_t>& table) { store(displayTypes_, table); }

QString UserDisplayTables::KivDisplayName(int index) const { return element(displayNames_, index); }
void UserDisplayTables::StoreKivDisplayName(const QStringList& names) { store(displayNames_, names); }

qint16 UserDisplayTables::KivDisplayPointType(int index) const { return byteOrNoEntry(displayPointTypes_, index); }
void UserDisplayTables::StoreKivDisplayPointType(const std::vector<std::uint8_t>& table) {
  store(displayPointTypes_, table);
}

qint16 UserDisplayTables::KivPointTypeType(int index) const { return byteOrNoEntry(pointTypeTypes_, index); }
void UserDisplayTables::StoreKivPointTypeType(const std::vector<std::uint8_t>& table) { store(pointTypeTypes_, table); }

qint16 UserDisplayTables::KivPointTypePointType(int index) const { return byteOrNoEntry(pointTypePointTypes_, index); }
void UserDisplayTables::StoreKivPointTypePointType(const std::vector<std::uint8_t>& table) {
  store(pointTypePointTypes_, table);
}

QString UserDisplayTables::KivDisplayMenuDef(int index) const { return textAt(menuDefs_, index); }
void UserDisplayTables::KivDisplayMenuDef(int index, const QString& text) { setTextAt(menuDefs_, index, text); }
void UserDisplayTables::StoreKivDisplayMenuDef(const QStringList& defs) { store(menuDefs_, defs); }

QString UserDisplayTables::KivDisplayTreeDef(int index) const { return textAt(treeDefs_, index); }
void UserDisplayTables::KivDisplayTreeDef(int index, const QString& text) { setTextAt(treeDefs_, index, text); }
void UserDisplayTables::StoreKivDisplayTreeDef(const QStringList& defs) { store(treeDefs_, defs); }
