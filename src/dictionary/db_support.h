// DbSupport: the parameter dictionary's queries and look-ups, the mapping of
// firmware versions to dictionary versions, device type names, and the
// upkeep of the program's databases.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <vector>
#include "app/program_files.h"
#include "runtime/failure.h"

namespace db {
class Connection;
class Recordset;
}  // namespace db
class ConfigDataStore;
class ViewAccess;

// Abbreviations and names of a point type and one of its parameters.
struct PointParameterNameRecord {
  QString PointTypeAbbrev;
  QString PointTypeDescription;
  QString ParameterAbbrev;
  QString ParameterName;
};

// Device type names by code (entry 0 unused); filled at start-up from tKivTypes.
const QStringList& gKivTypeNames();

namespace DbSupport {

// Data type name and length of one parameter; `found` false where the
// dictionary has no row of it.
struct ParameterDataDef {
  QString dataType;
  qint16 length = 0;
  bool found = false;
  // The dictionary marks the parameter a secret on some point (any
  // tParameters.Secret mark, whatever module type it names).
  bool secret = false;
};

// --- building a view's dictionary ---------------------------------------------
// Each shows nothing: a dictionary that cannot be read (or, for the parameter
// rows, not brought to the view's version) is put in `failure` when one is
// given, and the caller opening the view says it. GetKivParameterDef gives
// an empty list then, the two others none.
std::shared_ptr<db::Recordset> GetKivParameterDef(ConfigDataStore& configData, rt::Failure* failure = nullptr);
std::shared_ptr<db::Recordset> GetKivPointTypes(ConfigDataStore& configData, rt::Failure* failure = nullptr);
std::shared_ptr<db::Recordset> GetExtraFstParameters(ConfigDataStore& configData, rt::Failure* failure = nullptr);

// --- look-ups ---------------------------------------------------------------
// The look-ups below read the view's rows already loaded and show nothing: a
// row they cannot read counts as one not found (and is put in `failure`
// where the look-up takes one).
// Data type name and length of a parameter (and optionally its name, access
// and conversion Method/Value1/Value2, 0 where Null). False when not found,
// with dataType "?" and length 0.
bool GetParameterDataDef(ConfigDataStore* configData, qint16 pointType, qint16 parameter, QString& dataType,
                         qint16& length, QVariant* name = nullptr, QVariant* access = nullptr,
                         std::array<QVariant, 3>* conversion = nullptr, rt::Failure* failure = nullptr);
// GetParameterDataDef of every parameter of a point type at once, indexed by
// parameter number (empty when the point type has no row), in one pass over
// its rows: for work that takes a whole point.
std::vector<ParameterDataDef> GetPointTypeDataDefs(ConfigDataStore* configData, qint16 pointType);
bool IsTlpParameter(ConfigDataStore* configData, qint16 pointType, qint16 parameter);
bool IsReadOnlyParameter(ViewAccess& view, qint16 pointType, qint16 parameter);
// The secret mark of a parameter (tParameters.Secret): none for a value
// that may be shown, 0 for a secret on every point, a module type code for a
// secret on a module point whose parameter 0 holds that module type.
std::optional<int> ParameterSecret(ConfigDataStore* configData, qint16 pointType, qint16 parameter);
qint16 NumParameters(ViewAccess& view, qint16 pointType);
bool PointTypeHasTag(ViewAccess& view, qint16 pointType);
// A parameter below 0 asks for the point type only.
PointParameterNameRecord PointTypeParameterName(ViewAccess& view, qint16 pointType, qint16 parameter);
QString GetBitParameterNames(qint16 pointType, qint32 parameter, qint32 value);

// --- versions and names -----------------------------------------------------
// The dictionary version of the view's firmware, "" when the dictionary holds
// none of its type. Shows nothing: what a person is told (a firmware not
// officially supported, unless `reconnect` or `suppressMessage`; no version of
// the type) is put in `notice`, and the caller that identifies or opens shows
// it (with an information icon and the title "Warning" when a version was
// found, a critical one when none).
QString GetKivProtocolVersion(ConfigDataStore& configData, bool reconnect, bool suppressMessage,
                              QString* notice = nullptr);
QString GetKivTypeName(ViewAccess& view);
// Fills gKivTypeNames() from tKivTypes.
void LoadKivTypeNames();

// --- database upkeep ------------------------------------------------------
void SetUserDbPermissions(const QString& userDbPath);
// The upkeep below shows nothing: a step that fails ends alone, the others
// run, and the first failure is put in `failure` for the caller to tell.
bool CheckKivUserDatabase(const QString& userDbPath, rt::Failure* failure = nullptr);
// Gives a data file the user-data tables it lacks (copies of the template's)
// and finds a table of its own that hides a dictionary table. False when
// the path is no database.
bool UpdateDB960Links(const QString& path, rt::Failure* failure = nullptr);
// The same on a connection already open to the file.
bool UpdateDB960Links(db::Connection& file, rt::Failure* failure = nullptr);
// Appends the view's user point types to the data file; its failure (a
// read-only, full or damaged file, named) comes back to be told.
rt::Outcome CopyUserDataInfo(ViewAccess& view, const QString& filePath);

}  // namespace DbSupport
