// UserDisplayTables: the user display slots (kind, name, point type, menu
// and tree definitions) and the kinds of the user point types, as a device's
// metadata or a ".960" file keeps them. One class serves both; they differ
// only in how a table answers outside what it holds (`Outside`). A plain
// struct each holds as its part, found with as<UserDisplayTables>().
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct UserDisplayTables {
  // Display numbers a new set of tables has (0 to 245), each with no display (255).
  static constexpr int kDisplaySlots = 246;

  enum class Outside {
    // A device's metadata: the display point types and both point-type
    // tables answer -1 outside, and a store takes any list.
    AnswersNoEntry,
    // A file's data holder: those tables fail with error 9 outside (or
    // before one was stored), and a store given an empty list fails with
    // error 9 and keeps the list it had.
    Fails,
  };

  explicit UserDisplayTables(Outside outside);

  // Display kind and name: outside the table error 9.
  std::uint8_t KivDisplayType(int index) const;
  void StoreKivDisplayType(const std::vector<std::uint8_t>& bDisplayType);
  QString KivDisplayName(int index) const;
  void StoreKivDisplayName(const QStringList& sDisplayName);
  qint16 KivDisplayPointType(int index) const;
  void StoreKivDisplayPointType(const std::vector<std::uint8_t>& bDisplayPointType);
  // The user point types' kinds (the program slot that defines each) and point types.
  qint16 KivPointTypeType(int index) const;
  void StoreKivPointTypeType(const std::vector<std::uint8_t>& bPointTypeType);
  // Entries the point-type kinds table holds.
  int KivPointTypeTypeCount() const { return static_cast<int>(pointTypeTypes_.size()); }
  qint16 KivPointTypePointType(int index) const;
  void StoreKivPointTypePointType(const std::vector<std::uint8_t>& bPointTypePointType);
  // Menu and tree definitions never fail: "" outside the table, and a write
  // outside it stores nothing.
  QString KivDisplayMenuDef(int index) const;
  void KivDisplayMenuDef(int index, const QString& sText);
  void StoreKivDisplayMenuDef(const QStringList& sDisplayMenuDef);
  QString KivDisplayTreeDef(int index) const;
  void KivDisplayTreeDef(int index, const QString& sText);
  void StoreKivDisplayTreeDef(const QStringList& sDisplayTreeDef);

 private:
  qint16 byteOrNoEntry(const std::vector<std::uint8_t>& table, int index) const;
  template <class List>
  void store(List& kept, const List& given) const;

  Outside outside_;
  std::vector<std::uint8_t> displayTypes_, displayPointTypes_;
  QStringList displayNames_;
  std::vector<std::uint8_t> pointTypeTypes_, pointTypePointTypes_;
  QStringList menuDefs_, treeDefs_;
};
