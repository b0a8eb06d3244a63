// kivsim::PointStore: parameter definitions read from the dictionary, values
// kept as bytes, and the faults queued for the next read replies.
#include "sim_points.h"

#include <QCoreApplication>
#include <QDir>

#include "db/connection.h"
#include "db/statement.h"
#include "runtime/version_text.h"

namespace kivsim {

namespace {

// The program's selection of a view's parameters (whole-numbered rows of
// point types the dictionary lists, linked to the device type at the
// version or below, versions compared as texts). Two link rows of device
// type 6 belong to version 2.00 below 3.00 and to 3.00 from there on (the
// program rewrites them in its dictionary; here they are read either way).
// On device type 10 from version 1.90 on, point types 7, 10, 41 and 42 come
// only from user programs.
const char* const kDefinitionsSql =
    "SELECT DISTINCT p.PointType, CAST(p.Parameter AS INTEGER), p.DataType, p.Length "
    "FROM tParameters AS p "
    "JOIN tLinkParameterKivTypeVersion AS l ON l.ParameterID = p.ParameterID "
    "JOIN tKivVersion AS v ON v.KivVersionID = l.KivVersionID "
    "JOIN tPointTypes AS pt ON pt.PointType = p.PointType "
    "WHERE v.KivTypeID = ? AND p.Parameter = CAST(p.Parameter AS INTEGER) "
    "AND (CASE WHEN v.KivTypeID = 6 AND l.LinkParameterKivTypeVersionID IN (19467, 19468) THEN ? "
    "     ELSE v.Version END) <= ? COLLATE NOCASE "
    "AND NOT (? AND p.PointType IN (7, 10, 41, 42)) "
    "ORDER BY 1, 2";

}  // namespace

void PointStore::loadDictionary(const QString& path, int kivType, const QString& version) {
  db::Connection kiv(path, db::OpenMode::ReadOnly);
  db::Statement rows(kiv, QString::fromLatin1(kDefinitionsSql));
  // The two type-6 rows the program links to "3.00" from that version on and to "1.00" below it.
  const QString switchedVersion =
      rt::versionAtLeast(version, QStringLiteral("3.00")) ? QStringLiteral("3.00") : QStringLiteral("1.00");
  const bool withoutType10Points = kivType == 10 && rt::versionAtLeast(version, QStringLiteral("1.90"));
  rows.bind({kivType, switchedVersion, version, withoutType10Points ? 1 : 0});
  std::map<int, std::vector<ParameterDef>> types;
  while (rows.step()) {
    ParameterDef def;
    def.parameter = rows.column(1).toInt();
    def.dataType = rows.column(2).text().trimmed();
    def.length = rows.column(3).toInt();
    types[rows.column(0).toInt()].push_back(def);
  }
  types_ = std::move(types);
}

QString PointStore::dictionaryBesideExecutable() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kiv.mdb"));
}

void PointStore::definePointType(int pointType, const std::vector<ParameterDef>& parameters) {
  std::vector<ParameterDef> defs = parameters;
  for (std::size_t i = 0; i < defs.size(); ++i) defs[i].parameter = static_cast<int>(i);
  types_[pointType] = std::move(defs);
}

bool PointStore::hasPointType(int pointType) const { return types_.count(pointType) > 0; }

int PointStore::parameterCount(int pointType) const {
  const auto it = types_.find(pointType);
  return it == types_.end() ? 0 : static_cast<int>(it->second.size());
}

const ParameterDef* PointStore::parameter(int pointType, int parameter) const {
  const auto it = types_.find(pointType);
  if (it == types_.end()) return nullptr;
  for (const ParameterDef& def : it->second) {
    if (def.parameter == parameter) return &def;
  }
  return nullptr;
}

QByteArray PointStore::value(int pointType, int point, int parameter) const {
  const ParameterDef* def = this->parameter(pointType, parameter);
  if (!def) return {};
  const auto it = values_.find(valueKey(pointType, point, parameter));
  return it == values_.end() ? QByteArray(def->length, '\0') : it->second;
}

bool PointStore::setValue(int pointType, int point, int parameter, const QByteArray& bytes) {
  const ParameterDef* def = this->parameter(pointType, parameter);
  if (!def || bytes.size() != def->length || point < 0 || point > 255) return false;
  values_[valueKey(pointType, point, parameter)] = bytes;
  return true;
}

void PointStore::clearValues() { values_.clear(); }

void PointStore::injectFault(const PointFault& fault, int count) {
  if (count == 0) return;
  faults_.emplace_back(fault, count);
}

void PointStore::clearFaults() { faults_.clear(); }

bool PointStore::takeFault(PointFault& fault) {
  if (faults_.empty()) return false;
  auto& front = faults_.front();
  fault = front.first;
  if (front.second > 0 && --front.second == 0) faults_.pop_front();
  return true;
}

std::vector<WrittenValue> writtenValues(const QByteArray& data, const PointStore& store) {
  std::vector<WrittenValue> rows;
  if (data.isEmpty()) return rows;
  qsizetype at = 1;
  for (int i = 0; i < static_cast<std::uint8_t>(data[0]) && at + 3 <= data.size(); ++i) {
    const int pointType = static_cast<std::uint8_t>(data[at]);
    const int parameter = static_cast<std::uint8_t>(data[at + 2]);
    const ParameterDef* def = store.parameter(pointType, parameter);
    if (!def || at + 3 + def->length > data.size()) break;
    rows.push_back({pointType, static_cast<std::uint8_t>(data[at + 1]), parameter, data.mid(at + 3, def->length)});
    at += 3 + def->length;
  }
  return rows;
}

}  // namespace kivsim
