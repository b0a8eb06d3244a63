// Building one database from its SQL and the dictionary's text files.
#include "loader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace mkdb {

namespace {

// A prepared statement that finalizes itself.
class Statement {
 public:
  // When preparing fails, SQLite leaves stmt_ null, so throwing from here, where the destructor
  // won't run, leaks no statement. runtime_error copies the message, which SQLite may overwrite at
  // its next call.
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be a temporary that is gone
  // before step() runs. Parameters are numbered from 1 here, result columns from 0 in the column
  // functions.
  void bind(int i, const std::optional<std::string>& v) {
    if (v) sqlite3_bind_text(stmt_, i, v->c_str(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(stmt_, i);
  }
  void bind(int i, long long v) { sqlite3_bind_int64(stmt_, i, v); }
  void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
  void bind(int i, std::optional<long long> v) {
    if (v) sqlite3_bind_int64(stmt_, i, *v);
    else sqlite3_bind_null(stmt_, i);
  }
  // True while a row is available; throws with the engine's message on failure.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(sqlite3_errmsg(db_));
  }
  // sqlite3_reset alone keeps the old values bound; clearing them makes a parameter that isn't
  // bound again NULL instead of the previous row's value.
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  long long columnInt(int i) { return sqlite3_column_int64(stmt_, i); }
  sqlite3_stmt* handle() const { return stmt_; }
  // NULL and empty text both come back as "". A caller that must tell them apart asks
  // sqlite3_column_type first, as linkedDefinition does.
  std::string columnText(int i) {
    const unsigned char* t = sqlite3_column_text(stmt_, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Does not double a quote inside the name. It relies on table and column names having passed
// isIdentifier in parseDirective, which admits no quote.
std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// SQLite ignores the case of table names, so names are brought to one form before they are
// compared or used as keys of origin_.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// A whole decimal number within [low, high].
long long wholeNumber(const SourceLine& where, const std::optional<std::string>& text, const char* what,
                      long long low, long long high) {
  static const std::regex digits("-?[0-9]+");
  // The length test keeps std::stoll from overflowing: twelve characters fit easily in a long
  // long. A missing field is refused here too, so callers with an optional number test for the
  // field first. "007" is read as 7; "+7" and "7.0" are refused.
  if (!text || !std::regex_match(*text, digits) || text->size() > 12) {
    throw DataError(where, std::string(what) + " must be a whole number" + (text ? ", not \"" + *text + "\"" : ""));
  }
  const long long v = std::stoll(*text);
  if (v < low || v > high) {
    throw DataError(where, std::string(what) + " " + *text + " is outside " + std::to_string(low) + " to " +
                               std::to_string(high));
  }
  return v;
}

void expectColumns(const Section& s, const std::vector<std::string>& expected) {
  // Names, order and count must all match, because the loaders read the fields by position.
  // readDataFile gives each row as many fields as its section has columns, so after this check
  // those positions exist.
  if (s.columns != expected) {
    std::string list;
    for (const std::string& c : expected) list += (list.empty() ? "" : " | ") + c;
    throw DataError(s.where, "this section's columns must be: " + list);
  }
}

// Byte sizes of the data type names; 0 marks text (AC), whose length the row gives.
const std::map<std::string, int>& dataTypeSizes() {
  static const std::map<std::string, int> sizes = {
      {"BIN", 1},  {"BN", 1},     {"UINT8", 1}, {"UINT16", 2}, {"UINT32", 4},     {"INT8", 1},
      {"INT16", 2}, {"INT32", 4}, {"FL", 4},    {"FLP", 4},    {"DOUBLE", 8},     {"TLP", 3},
      {"AC", 0},   {"TIME", 4},   {"DT6", 6},   {"HOURMINUTE", 2}};
  return sizes;
}

// The longest text a parameter can hold: the data type codes of texts end
// at 10 + 100.
constexpr int kMaxTextLength = 100;

// Skips blanks and SQL comments so that a statement's line is the line of its
// first word.
const char* skipBlanksAndComments(const char* p) {
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      p = end ? end + 2 : p + std::strlen(p);
    } else {
      return p;
    }
  }
}

}  // namespace

void Loader::runSchema(const std::filesystem::path& schema) {
  std::ifstream in(schema, std::ios::binary);
  if (!in) throw DataError({schema.filename().string(), 0}, "cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string sql = buffer.str();
  const char* begin = sql.c_str();
  const char* p = begin;
  // Statements are prepared one by one, each starting at the tail SQLite returned for the one
  // before, so that a failure can be reported at the line of its own statement.
  for (;;) {
    p = skipBlanksAndComments(p);
    if (!*p) break;
    const SourceLine where{schema.filename().string(),
                           1 + static_cast<int>(std::count(begin, p, '\n'))};
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, p, -1, &stmt, &tail) != SQLITE_OK) throw DataError(where, sqlite3_errmsg(db_));
    if (!stmt) break;
    int rc;
    // Rows that a statement returns are dropped, but it must still be stepped to its end to have
    // its full effect.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      // Copied before the finalize call, which may replace the text that SQLite's message pointer
      // refers to.
      const std::string message = sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      throw DataError(where, message);
    }
    sqlite3_finalize(stmt);
    p = tail;
  }
}

void Loader::loadData(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  if (ec) throw DataError({dir.string(), 0}, "the folder cannot be read: " + ec.message());
  // A directory is listed in no fixed order. Sorting fixes the order of the sections, and with it
  // the ids given out to parameters and links and which error is met first.
  std::sort(files.begin(), files.end());

  std::vector<Section> sections;
  for (const auto& f : files) {
    std::vector<Section> s = readDataFile(f);
    sections.insert(sections.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
  }
  // Sections are loaded by kind, not by place in the files. Plain tables go first because the
  // later loaders look up device types, versions, point types, conversions, ranges and groups in
  // them; a file may thus use rows that another, later file supplies.
  for (const Section& s : sections) {
    if (s.kind == SectionKind::Table) loadTable(s);
  }
  for (const Section& s : sections) {
    if (s.kind == SectionKind::VersionAliases) loadAliases(s);
  }
  for (const Section& s : sections) {
    if (s.kind == SectionKind::Parameters) loadParameters(s);
  }
  // Waits for the last parameter section: a bit row may stand before its whole parameter, and free
  // link ids can be given out only when all the pinned ones are known. The passes for defaults and
  // secrets below find their rows through the links inserted here.
  if (loadedParameters_) finishParameters();
  for (const Section& s : sections) {
    if (s.kind == SectionKind::PickListParameters) loadPickListParameters(s);
  }
  for (const Section& s : sections) {
    if (s.kind == SectionKind::ParameterDefaults) loadParameterDefaults(s);
  }
  for (const Section& s : sections) {
    if (s.kind == SectionKind::SecretParameters) loadSecretParameters(s);
  }
  // Runs after the last insert, so that it judges the finished database as a whole.
  checkForeignKeys();
  if (loadedParameters_) checkPointTypeAbbreviations();
}

void Loader::loadTable(const Section& s) {
  // These tables get their ids and checks from the sections made for them.
  const std::string t = upper(s.table);
  if (t == "TPARAMETERS" || t == "TLINKPARAMETERKIVTYPEVERSION") {
    throw DataError(s.where, "parameters and their links are written in an \"@parameters\" section");
  }
  if (t == "TLINKPARAMETERGROUP") {
    throw DataError(s.where, "parameters of pick-list groups are written in a \"@pick_list_parameters\" section");
  }
  if (t == "TKIVVERSIONALL") throw DataError(s.where, "version aliases are written in an \"@version_aliases\" section");
  // For the columns A and B these become "A", "B" (quoted) and ?, ?. Only names enter the SQL
  // text; the values are bound.
  std::string columns, marks;
  for (const std::string& c : s.columns) {
    columns += (columns.empty() ? "" : ", ") + quoted(c);
    marks += marks.empty() ? "?" : ", ?";
  }
  // The optional lets the statement be built inside the try block and outlive it. An unknown table
  // or column shows up while preparing, so it is reported at the directive's line and not at a
  // row's.
  std::optional<Statement> insert;
  try {
    insert.emplace(db_, "INSERT INTO " + quoted(s.table) + " (" + columns + ") VALUES (" + marks + ")");
  } catch (const std::runtime_error& e) {
    throw DataError(s.where, e.what());
  }
  for (const Row& row : s.rows) {
    // Values are bound as text or NULL; turning text into a number is left to the type the column
    // was declared with.
    for (size_t i = 0; i < row.fields.size(); ++i) insert->bind(static_cast<int>(i + 1), row.fields[i]);
    try {
      insert->step();
    } catch (const std::runtime_error& e) {
      throw DataError(row.where, s.table + ": " + e.what());
    }
    insert->reset();
    origin_[upper(s.table)][sqlite3_last_insert_rowid(db_)] = row.where;
  }
}

// The SQL must have exactly one parameter, for the key. Only whether a row comes back counts, not
// what is in it.
bool Loader::exists(const std::string& sql, long long key) {
  Statement q(db_, sql);
  q.bind(1, key);
  return q.step();
}

// The version is compared as text with tKivVersion alone, not with the aliases. An alias therefore
// can't be defined through another alias, nor can a parameter link name one.
std::optional<long long> Loader::versionId(long long kivTypeId, const std::string& version) {
  Statement q(db_, "SELECT KivVersionID FROM tKivVersion WHERE KivTypeID = ? AND Version = ?");
  q.bind(1, kivTypeId);
  q.bind(2, std::optional<std::string>(version));
  if (q.step()) return q.columnInt(0);
  return std::nullopt;
}

void Loader::loadAliases(const Section& s) {
  expectColumns(s, {"KivTypeID", "Version", "DictionaryVersion"});
  Statement insert(db_, "INSERT INTO tKivVersionAll (KivVersionID, KivTypeID, Version) VALUES (?, ?, ?)");
  for (const Row& row : s.rows) {
    const long long type = wholeNumber(row.where, row.fields[0], "KivTypeID", 0, 32767);
    if (!exists("SELECT 1 FROM tKivTypes WHERE KivTypeID = ?", type)) {
      throw DataError(row.where, "unknown device type " + std::to_string(type));
    }
    if (!row.fields[1]) throw DataError(row.where, "the firmware version text is missing");
    if (!row.fields[2]) throw DataError(row.where, "the dictionary version is missing");
    const std::optional<long long> id = versionId(type, *row.fields[2]);
    if (!id) {
      throw DataError(row.where, "device type " + std::to_string(type) + " has no dictionary version \"" +
                                     *row.fields[2] + "\"");
    }
    // The alias takes over the id of the dictionary version, so several firmware texts of a device
    // type can lead to one and the same version.
    insert.bind(1, *id);
    insert.bind(2, type);
    insert.bind(3, row.fields[1]);
    try {
      insert.step();
    } catch (const std::runtime_error& e) {
      throw DataError(row.where, std::string("tKivVersionAll: ") + e.what());
    }
    insert.reset();
    origin_["TKIVVERSIONALL"][sqlite3_last_insert_rowid(db_)] = row.where;
  }
}

void Loader::loadParameters(const Section& s) {
  // The default value a new configuration file gets is an optional last column.
  std::vector<std::string> columns{"PointType", "Parameter", "Name",         "Access",       "DataType",
                                   "Length",    "Abbrev",    "ConversionID", "RangeCheckID", "Links"};
  // Only the count decides here; expectColumns then checks that the eleventh column really is
  // called "Default", so another name there is still refused.
  const bool withDefault = s.columns.size() == columns.size() + 1;
  if (withDefault) columns.push_back("Default");
  expectColumns(s, columns);
  // Set even for a section without rows; loadData uses it to decide on finishParameters and the
  // abbreviation check.
  loadedParameters_ = true;
  // For "12.3" group 1 is "12" and group 2 is ".3"; for "12" group 2 is unmatched, which marks a
  // whole parameter. Three digits allow up to 999, hence the separate test against 255 below.
  static const std::regex parameterText("([0-9]{1,3})(\\.([1-8]))?");
  static const std::regex linkText("([0-9]+)@([^=@ \t]+)(=([0-9]+))?");
  Statement insert(db_,
                   "INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, Length, "
                   "Abbrev, ConversionID, RangeCheckID, \"Default\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const Row& row : s.rows) {
    const SourceLine& at = row.where;
    const auto& f = row.fields;
    const long long pointType = wholeNumber(at, f[0], "PointType", 0, 255);
    if (!exists("SELECT 1 FROM tPointTypes WHERE PointType = ?", pointType)) {
      throw DataError(at, "point type " + std::to_string(pointType) + " is not in tPointTypes");
    }
    std::smatch m;
    if (!f[1] || !std::regex_match(*f[1], m, parameterText)) {
      throw DataError(at, "Parameter must be a number from 0 to 255, or n.1 to n.8 for a bit of parameter n");
    }
    const long long whole = std::stoll(m[1].str());
    if (whole > 255) throw DataError(at, "Parameter " + *f[1] + " is above 255");
    const bool isBit = m[2].matched;
    // A bit is stored as a fraction of its parameter, 12.3 for bit 3 of parameter 12, and the
    // whole parameter as 12.0.
    const double parameter = std::stod(*f[1]);
    if (!f[2]) throw DataError(at, "the Name is missing");
    if (!f[3] || (*f[3] != "R/W" && *f[3] != "R/O")) throw DataError(at, "Access must be R/W or R/O");
    if (!f[4] || !dataTypeSizes().count(*f[4])) {
      throw DataError(at, "unknown data type \"" + f[4].value_or("") +
                              "\" (BIN, BN, UINT8, UINT16, UINT32, INT8, INT16, INT32, FL, FLP, DOUBLE, TLP, AC, "
                              "TIME, DT6, HOURMINUTE)");
    }
    const int size = dataTypeSizes().at(*f[4]);
    const long long length = wholeNumber(at, f[5], "Length", 1, kMaxTextLength);
    // A type of fixed size must repeat that size as its Length: UINT16 takes 2 and nothing else.
    // AC has size 0 in the table, so any length from 1 to kMaxTextLength stands.
    if (size != 0 && length != size) {
      throw DataError(at, *f[4] + " is " + std::to_string(size) + " bytes long, not " + std::to_string(length));
    }
    std::optional<long long> conversion, range;
    if (f[7]) {
      conversion = wholeNumber(at, f[7], "ConversionID", 1, 2147483647);
      if (!exists("SELECT 1 FROM tConversion WHERE ConversionID = ?", *conversion)) {
        throw DataError(at, "conversion " + *f[7] + " is not in tConversion");
      }
    }
    if (f[8]) {
      range = wholeNumber(at, f[8], "RangeCheckID", 1, 2147483647);
      if (!exists("SELECT 1 FROM tRange WHERE RangeCheckID = ?", *range)) {
        throw DataError(at, "range " + *f[8] + " is not in tRange");
      }
    }

    if (isBit) {
      // A point type can have a bit row only once, whatever device types it links to, whereas a
      // whole parameter may be defined again for other device types. emplace leaves the first
      // entry in place, so the message can point to it.
      auto [it, fresh] = bitRows_.emplace(std::make_pair(pointType, *f[1]), at);
      if (!fresh) {
        throw DataError(at, "point type " + std::to_string(pointType) + " already names bit row " + *f[1] + " at " +
                                it->second.text());
      }
      // The parameter the bit belongs to may come in a later row or file, so finishParameters
      // checks it.
      bitParents_.emplace_back(pointType, whole, at);
    } else {
      if (!f[6]) throw DataError(at, "the Abbrev is missing");
      const auto key = std::make_pair(pointType, upper(*f[6]));
      auto [it, fresh] = abbreviations_.emplace(key, std::make_pair(whole, at));
      // The same abbreviation is fine when it names the same parameter number, as several
      // definitions for different device types do. If "ABC" names parameter 4, then "abc" on
      // parameter 7 of that point type is refused.
      if (!fresh && it->second.first != whole) {
        throw DataError(at, "abbreviation " + *f[6] + " already names parameter " + std::to_string(it->second.first) +
                                " of point type " + std::to_string(pointType) + " at " + it->second.second.text());
      }
      wholeParameters_.emplace(pointType, whole);
      if (!f[9]) throw DataError(at, "a parameter needs at least one link (device type@version) in Links");
    }

    // Counted in a member, so that the ids run on from one parameter section to the next. The
    // links below need the id before the row itself is inserted.
    const long long parameterId = nextParameterId_++;
    std::set<long long> typesOfRow;
    if (f[9]) {
      std::istringstream tokens(*f[9]);
      std::string token;
      while (tokens >> token) {
        std::smatch lm;
        if (!std::regex_match(token, lm, linkText)) {
          throw DataError(at, "link \"" + token + "\" is not device type@version or device type@version=id");
        }
        const long long type = std::stoll(lm[1].str());
        if (!exists("SELECT 1 FROM tKivTypes WHERE KivTypeID = ?", type)) {
          throw DataError(at, "link \"" + token + "\": unknown device type " + lm[1].str());
        }
        const std::optional<long long> version = versionId(type, lm[2].str());
        if (!version) {
          throw DataError(at, "link \"" + token + "\": device type " + lm[1].str() + " has no dictionary version \"" +
                                  lm[2].str() + "\"");
        }
        if (!typesOfRow.insert(type).second) {
          throw DataError(at, "device type " + lm[1].str() + " is linked twice in one row");
        }
        if (!isBit) {
          // A device type may have only one definition of a whole parameter, over all rows and
          // files. Two rows for parameter 12 of one point type can stand side by side if their
          // links name different device types. Bit rows are left out, since bitRows_ already keeps
          // them unique.
          auto [it, fresh] = definedFor_.emplace(std::make_tuple(pointType, whole, type), at);
          if (!fresh) {
            throw DataError(at, "point type " + std::to_string(pointType) + " parameter " + std::to_string(whole) +
                                    " is already defined for device type " + lm[1].str() + " at " + it->second.text());
          }
        }
        PendingLink link{at, parameterId, type, *version, std::nullopt};
        if (lm[3].matched) {
          const long long pinned = std::stoll(lm[4].str());
          // Recorded at once, because finishParameters must know every pinned id before it gives
          // out free ones. The map spans all sections, so a repeat in another file is caught as
          // well.
          auto [it, fresh] = pinnedIds_.emplace(pinned, at);
          if (!fresh) throw DataError(at, "link id " + lm[4].str() + " is already given at " + it->second.text());
          link.pinnedId = pinned;
        }
        links_.push_back(link);
      }
    }

    insert.bind(1, parameterId);
    insert.bind(2, pointType);
    insert.bind(3, parameter);
    insert.bind(4, f[2]);
    insert.bind(5, f[3]);
    insert.bind(6, f[4]);
    insert.bind(7, length);
    insert.bind(8, f[6]);
    insert.bind(9, conversion);
    insert.bind(10, range);
    // Without the Default column the row has ten fields and f[10] doesn't exist; the condition
    // keeps it from being read and binds NULL.
    insert.bind(11, withDefault ? f[10] : std::optional<std::string>());
    try {
      insert.step();
    } catch (const std::runtime_error& e) {
      throw DataError(at, std::string("tParameters: ") + e.what());
    }
    insert.reset();
    // Keyed by the id given above. checkForeignKeys looks entries up by rowid, so this one is
    // found only while ParameterID is the table's rowid.
    origin_["TPARAMETERS"][parameterId] = at;
  }
}

namespace {

// The definition row that the device type of a row's field 0 links to for
// the point type and parameter of its fields 1 and 2, with the value of the
// column the find statement selects second (none when Null).
struct LinkedDefinition {
  long long id = 0;
  std::string name;  // "point type.parameter", for messages
  std::optional<std::string> value;
};

// The find statement must take device type, point type and parameter in that order, and return the
// id first and the value second. Only its first row is read: definedFor_ has kept a device type
// from having two definitions of a whole parameter.
LinkedDefinition linkedDefinition(const Row& row, Statement& find) {
  const long long type = wholeNumber(row.where, row.fields[0], "KivTypeID", 0, 32767);
  const long long pointType = wholeNumber(row.where, row.fields[1], "PointType", 0, 255);
  const long long parameter = wholeNumber(row.where, row.fields[2], "Parameter", 0, 255);
  LinkedDefinition d;
  d.name = std::to_string(pointType) + "." + std::to_string(parameter);
  find.bind(1, type);
  find.bind(2, pointType);
  find.bind(3, static_cast<double>(parameter));
  if (!find.step()) throw DataError(row.where, "device type " + std::to_string(type) + " has no parameter " + d.name);
  d.id = find.columnInt(0);
  // columnText turns NULL into "", so the type is asked first. An empty value then means that
  // nothing is set yet, which the callers treat differently from a value that disagrees.
  if (sqlite3_column_type(find.handle(), 1) != SQLITE_NULL) d.value = find.columnText(1);
  // Ends the query before the caller updates the same table, and readies the statement for the
  // next row.
  find.reset();
  return d;
}

// The find statement of linkedDefinition for one column of tParameters.
std::string linkedDefinitionQuery(const std::string& column) {
  // The column is put into the SQL as it is given, so a name that is an SQL keyword, such as
  // Default, must come already quoted. DISTINCT folds the repeats that several links of one
  // definition to the same device type would give.
  return "SELECT DISTINCT p.ParameterID, p." + column + " FROM tParameters p "
         "JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
         "WHERE l.KivTypeID = ? AND p.PointType = ? AND p.Parameter = ?";
}

}  // namespace

// The value a new configuration file of one device type gets for a
// parameter whose definition lies in another file. The definition row is
// shared by every device type linked to it, so two device types that want
// different defaults for one row are refused.
void Loader::loadParameterDefaults(const Section& s) {
  expectColumns(s, {"KivTypeID", "PointType", "Parameter", "Default"});
  Statement find(db_, linkedDefinitionQuery("\"Default\""));
  Statement update(db_, "UPDATE tParameters SET \"Default\" = ? WHERE ParameterID = ?");
  for (const Row& row : s.rows) {
    if (!row.fields[3]) throw DataError(row.where, "the default value is missing");
    const LinkedDefinition d = linkedDefinition(row, find);
    // A default set in the parameter section counts as well as one set by an earlier row.
    // Repeating the same text is accepted: after "5", another "5" passes and "6" is refused. The
    // comparison is of text, so "5" and "5.0" differ.
    if (d.value && *d.value != *row.fields[3]) {
      throw DataError(row.where, "parameter " + d.name + " already has the default \"" + *d.value +
                                     "\" for a device type sharing it");
    }
    update.bind(1, row.fields[3]);
    update.bind(2, d.id);
    update.step();
    update.reset();
  }
}

// A parameter whose value is a secret on one device type: its definition row
// is marked, on every point (no module type) or on the module points whose
// parameter 0 holds the module type given. A row shared by device types that
// mark it differently is refused.
void Loader::loadSecretParameters(const Section& s) {
  expectColumns(s, {"KivTypeID", "PointType", "Parameter", "ModuleType"});
  Statement find(db_, linkedDefinitionQuery("Secret"));
  Statement update(db_, "UPDATE tParameters SET Secret = ? WHERE ParameterID = ?");
  for (const Row& row : s.rows) {
    // A missing module type is stored as 0, which stands for every point. A given one must be at
    // least 1, so the two can't be confused.
    const long long module = row.fields[3] ? wholeNumber(row.where, row.fields[3], "ModuleType", 1, 255) : 0;
    const LinkedDefinition d = linkedDefinition(row, find);
    // NULL means not marked yet, while "0" is a mark. If one device type marks a row without a
    // module type and another sharing it gives 12, "0" and "12" differ and the second is refused.
    if (d.value && *d.value != std::to_string(module))
      throw DataError(row.where, "parameter " + d.name + " is already marked otherwise for a device type sharing it");
    update.bind(1, module);
    update.bind(2, d.id);
    update.step();
    update.reset();
  }
}

void Loader::finishParameters() {
  // Holds for the point type as a whole: a definition of the parameter for any device type is
  // enough for its bit rows.
  for (const auto& [pointType, whole, at] : bitParents_) {
    if (!wholeParameters_.count({pointType, whole})) {
      throw DataError(at, "bit row of parameter " + std::to_string(whole) + ", which point type " +
                              std::to_string(pointType) + " does not define");
    }
  }
  Statement insert(db_,
                   "INSERT INTO tLinkParameterKivTypeVersion (LinkParameterKivTypeVersionID, ParameterID, KivTypeID, "
                   "KivVersionID) VALUES (?, ?, ?, ?)");
  long long next = 1;
  for (const PendingLink& link : links_) {
    long long id;
    // Links without a pinned id get the lowest numbers not pinned, in the order they were read.
    // With 1, 2 and 5 pinned, the others get 3, 4, 6 and so on. A pinned id further down the list
    // is skipped too, since pinnedIds_ is already complete.
    if (link.pinnedId) {
      id = *link.pinnedId;
    } else {
      while (pinnedIds_.count(next)) ++next;
      id = next++;
    }
    insert.bind(1, id);
    insert.bind(2, link.parameterId);
    insert.bind(3, link.kivTypeId);
    insert.bind(4, link.kivVersionId);
    try {
      insert.step();
    } catch (const std::runtime_error& e) {
      throw DataError(link.where, std::string("tLinkParameterKivTypeVersion: ") + e.what());
    }
    insert.reset();
  }
}

void Loader::loadPickListParameters(const Section& s) {
  // A group names a parameter by point type and number; it links every
  // definition of it (one per set of device types), and the selector's query
  // keeps those of the connected device type.
  expectColumns(s, {"ParameterGroupID", "Sequence", "PointType", "Parameter"});
  Statement find(db_,
                 "SELECT ParameterID FROM tParameters WHERE PointType = ? AND Parameter = ? "
                 "AND Parameter = CAST(Parameter AS INTEGER) ORDER BY ParameterID");
  Statement insert(db_, "INSERT INTO tLinkParameterGroup (ParameterGroupID, ParameterID, Sequence) VALUES (?, ?, ?)");
  for (const Row& row : s.rows) {
    const long long group = wholeNumber(row.where, row.fields[0], "ParameterGroupID", 1, 2147483647);
    if (!exists("SELECT 1 FROM tParameterGroup WHERE ParameterGroupID = ?", group)) {
      throw DataError(row.where, "parameter group " + std::to_string(group) + " is not in tParameterGroup");
    }
    const long long sequence = wholeNumber(row.where, row.fields[1], "Sequence", 0, 2147483647);
    const long long pointType = wholeNumber(row.where, row.fields[2], "PointType", 0, 255);
    const long long parameter = wholeNumber(row.where, row.fields[3], "Parameter", 0, 255);
    find.bind(1, pointType);
    find.bind(2, parameter);
    // The ids are gathered and the query reset before any insert, so no read of tParameters is
    // open while tLinkParameterGroup is written.
    std::vector<long long> ids;
    while (find.step()) ids.push_back(find.columnInt(0));
    find.reset();
    if (ids.empty()) {
      throw DataError(row.where, "point type " + std::to_string(pointType) + " has no parameter " +
                                     std::to_string(parameter) + " in the parameter files");
    }
    // Each definition gets the same sequence number. If parameter 12 has definitions 40 and 90, a
    // row with sequence 3 adds two links, both at 3.
    for (long long id : ids) {
      insert.bind(1, group);
      insert.bind(2, id);
      insert.bind(3, sequence);
      try {
        insert.step();
      } catch (const std::runtime_error& e) {
        throw DataError(row.where, std::string("tLinkParameterGroup: ") + e.what());
      }
      insert.reset();
      // A single source row may have produced several links, and each of their rowids leads back
      // to it.
      origin_["TLINKPARAMETERGROUP"][sqlite3_last_insert_rowid(db_)] = row.where;
    }
  }
}

void Loader::checkForeignKeys() {
  Statement check(db_, "PRAGMA foreign_key_check");
  // No row means no broken reference. Otherwise only the first one is reported; others show up on
  // the next run, once it has been corrected.
  if (!check.step()) return;
  const std::string table = check.columnText(0);
  const long long rowid = check.columnInt(1);
  const std::string parent = check.columnText(2);
  const std::string message = "the row refers to a " + parent + " row that does not exist";
  // Rows without an entry in origin_, such as those the schema script inserts or the links from
  // finishParameters, are reported by table name and rowid instead of file and line.
  const auto t = origin_.find(upper(table));
  if (t != origin_.end()) {
    const auto r = t->second.find(rowid);
    if (r != t->second.end()) throw DataError(r->second, table + ": " + message);
  }
  throw DataError({table, 0}, "row " + std::to_string(rowid) + ": " + message);
}

void Loader::checkPointTypeAbbreviations() {
  // Point types are found by their abbreviation among the point types of one
  // device type, so no two of them may share one there.
  Statement q(db_,
              "SELECT l.KivTypeID, t.Abbrev, group_concat(DISTINCT t.PointType) "
              "FROM tPointTypes t JOIN tParameters p ON p.PointType = t.PointType "
              "JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
              "GROUP BY l.KivTypeID, upper(t.Abbrev) HAVING count(DISTINCT t.PointType) > 1");
  // The grouping uses the upper-case abbreviation, so "Abc" and "ABC" clash. A point type counts
  // for a device type only through a parameter linked to it, so two that never meet on one device
  // type may share an abbreviation.
  if (q.step()) {
    // group_concat returns a list such as "3,7"; the part before the first comma, 3, picks the row
    // to blame. HAVING ensures at least two numbers, so there is a comma to find.
    const long long pointType = std::stoll(q.columnText(2).substr(0, q.columnText(2).find(',')));
    SourceLine where{"tPointTypes", 0};
    const auto t = origin_.find("TPOINTTYPES");
    if (t != origin_.end() && t->second.count(pointType)) where = t->second.at(pointType);
    throw DataError(where, "point types " + q.columnText(2) + " share the abbreviation " + q.columnText(1) +
                               " on device type " + std::to_string(q.columnInt(0)));
  }
}

}  // namespace mkdb
