// The display catalogue of display.mdb: for each object type (0, the display
// itself, to 13) the properties it lists, in their sequence, with the name
// the property grid shows, how it is edited, its data type, its default and
// its CodeName (the key of its value).
#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <memory>

struct ObjectPropertyDef {
  bool Visible = true;
  qint16 PropertyTypeId = 0;
  QString Name;
  qint16 InputTypeId = 0;
  QString DataType;
  QString DefaultValue;
  QString CodeName;
  bool operator==(const ObjectPropertyDef&) const = default;
};

class DisplayCatalogue {
 public:
  // The lists of display.mdb: of every type the rows whose tObjectProperties
  // entry is enabled, by Sequence. An unreadable catalogue throws rt::Error.
  static std::shared_ptr<const DisplayCatalogue> LoadObjectPropertyDefs(const QString& displayDbFile);

  // The list of an object type; empty for a type outside 0 to 13.
  const QVector<ObjectPropertyDef>& defs(qint16 typeId) const;

 private:
  std::array<QVector<ObjectPropertyDef>, 14> defs_;
};
