// Building one database: the schema's statements, then the rows of the
// dictionary's text files, with the checks that keep the dictionary
// consistent (device types and versions of every link, one definition of a
// parameter per device type, unique abbreviations).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sqlite3.h>

#include "data_file.h"

namespace mkdb {

class Loader {
 public:
  explicit Loader(sqlite3* db) : db_(db) {}

  // Executes every statement of the SQL file in order. Throws DataError naming
  // the line where the failing statement begins.
  void runSchema(const std::filesystem::path& schema);

  // Loads every "*.txt" file of the folder, in file-name order: plain table
  // sections first, then version aliases, then parameters with their links;
  // then the parameters of the pick-list groups; then the defaults given for
  // parameters defined elsewhere and the marks of the secret parameters; then
  // checks the references between tables.
  // Throws DataError.
  void loadData(const std::filesystem::path& dir);

 private:
  struct PendingLink {
    SourceLine where;
    long long parameterId = 0;
    long long kivTypeId = 0;
    long long kivVersionId = 0;
    std::optional<long long> pinnedId;
  };

  void loadTable(const Section& section);
  void loadAliases(const Section& section);
  void loadParameters(const Section& section);
  void finishParameters();
  void loadPickListParameters(const Section& section);
  void loadParameterDefaults(const Section& section);
  void loadSecretParameters(const Section& section);
  void checkForeignKeys();
  void checkPointTypeAbbreviations();

  bool exists(const std::string& sql, long long key);
  std::optional<long long> versionId(long long kivTypeId, const std::string& version);

  sqlite3* db_;
  // Which source line made each row, by table and rowid, for messages about
  // references that fail only once every file is loaded.
  std::map<std::string, std::map<long long, SourceLine>> origin_;

  long long nextParameterId_ = 1;
  std::vector<PendingLink> links_;
  std::map<long long, SourceLine> pinnedIds_;
  // (point type, whole parameter, device type) -> the row that defines it
  std::map<std::tuple<long long, long long, long long>, SourceLine> definedFor_;
  // (point type, bit row number text) -> its row
  std::map<std::pair<long long, std::string>, SourceLine> bitRows_;
  // (point type, abbreviation in capitals) -> (parameter, row)
  std::map<std::pair<long long, std::string>, std::pair<long long, SourceLine>> abbreviations_;
  // whole parameters present per point type, and bit rows waiting for them
  std::set<std::pair<long long, long long>> wholeParameters_;
  std::vector<std::tuple<long long, long long, SourceLine>> bitParents_;
  bool loadedParameters_ = false;
};

}  // namespace mkdb
