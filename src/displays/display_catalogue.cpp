// Loading the display catalogue from display.mdb.
#include "displays/display_catalogue.h"

#include "db/connection.h"
#include "db/recordset.h"

std::shared_ptr<const DisplayCatalogue> DisplayCatalogue::LoadObjectPropertyDefs(const QString& displayDbFile) {
  auto catalogue = std::make_shared<DisplayCatalogue>();
  db::Connection cn(displayDbFile, db::OpenMode::ReadOnly);
  for (int type = 0; type < static_cast<int>(catalogue->defs_.size()); ++type) {
    db::Recordset rs;
    rs.Open(cn,
                     QStringLiteral("SELECT o.Visible, p.PropertyTypeId, p.Name, p.InputTypeId, p.DataType, "
                                    "p.DefaultValue, p.CodeName FROM tProperties p JOIN tObjectProperties o "
                                    "ON o.PropertyTypeId = p.PropertyTypeId WHERE o.ObjectTypeId = ? AND o.Enabled = 1 "
                                    "ORDER BY o.Sequence"),
                     {type});
    for (; !rs.Eof(); rs.MoveNext()) {
      ObjectPropertyDef d;
      d.Visible = rs.Fields(0).Value().toInt() != 0;
      d.PropertyTypeId = static_cast<qint16>(rs.Fields(1).Value().toInt());
      d.Name = rs.Fields(2).Value().text();
      d.InputTypeId = static_cast<qint16>(rs.Fields(3).Value().toInt());
      d.DataType = rs.Fields(4).Value().text();
      d.DefaultValue = rs.Fields(5).Value().text();
      d.CodeName = rs.Fields(6).Value().text();
      catalogue->defs_[type].push_back(d);
    }
  }
  return catalogue;
}

const QVector<ObjectPropertyDef>& DisplayCatalogue::defs(qint16 typeId) const {
  static const QVector<ObjectPropertyDef> none;
  if (typeId < 0 || typeId >= static_cast<qint16>(defs_.size())) return none;
  return defs_[typeId];
}
