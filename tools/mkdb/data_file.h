// Reading the dictionary's text files: sections introduced by a directive line
// that names the table and its columns, then one row per line with the fields
// separated by "|".
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkdb {

// Where a row or directive came from, for messages of the form file:line.
struct SourceLine {
  std::string file;
  int line = 0;
  std::string text() const { return file + ":" + std::to_string(line); }
};

// A failure tied to a place in a source file; what() reads "file:line: message".
class DataError : public std::runtime_error {
 public:
  DataError(const SourceLine& where, const std::string& message)
      : std::runtime_error(where.text() + ": " + message), where_(where) {}
  const SourceLine& where() const { return where_; }

 private:
  SourceLine where_;
};

// One row: its fields in column order; an empty field is no value (NULL).
struct Row {
  SourceLine where;
  std::vector<std::optional<std::string>> fields;
};

// The kinds of section a directive can open.
enum class SectionKind {
  Table,           // "@table tName: Col | Col ..."  rows go into the table as they stand
  Parameters,      // "@parameters: ..."              parameter rows with their device links
  VersionAliases,  // "@version_aliases: ..."         firmware versions mapped to dictionary versions
  PickListParameters,  // "@pick_list_parameters: ..." parameters of a pick-list group, by point type and number
  ParameterDefaults,   // "@parameter_defaults: ..." the default of a parameter defined elsewhere, per device type
  SecretParameters,    // "@secret_parameters: ..." a parameter whose value is a secret, per device type
};

struct Section {
  SourceLine where;
  SectionKind kind = SectionKind::Table;
  std::string table;                 // for Table sections
  std::vector<std::string> columns;  // as the directive names them
  std::vector<Row> rows;
};

// Reads one text file. Blank lines and lines whose first non-blank character
// is "#" are skipped; every other line is a directive or a row of the section
// opened by the last directive. Throws DataError for a malformed line.
std::vector<Section> readDataFile(const std::filesystem::path& path);

// Blanks removed at both ends.
std::string trim(const std::string& s);

}  // namespace mkdb
