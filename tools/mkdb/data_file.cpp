// Reading the dictionary's text files into sections of rows.
#include "data_file.h"

#include <fstream>
#include <sstream>

namespace mkdb {

namespace {

// Only ASCII letters and "_" may start a name; digits and "-" are accepted from the second
// character on. So "tRange" and "a-1" pass, while "1a" and the empty string fail.
bool isIdentifier(const std::string& s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (i > 0 && (digit || c == '-')))) return false;
  }
  return true;
}

// Fields are parted by "|"; a "\\|" stands for a bar inside a field (the two
// parts of a name that differ by meter type).
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> out;
  std::string raw;
  auto finish = [&out](const std::string& text) {
    // Trimming comes before the quote test, so blanks outside the quotes go and those inside stay.
    // The quotes don't protect a bar: the line is already split by the time they are looked at.
    std::string field = trim(text);
    // A field in double quotes keeps the text between them as it stands, outer blanks included.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
    out.push_back(field);
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // The test comes before the plain bar's, and the extra ++i consumes the bar so that it can't
    // end the field. The line a\|b|c gives the fields "a|b" and "c"; a backslash before any other
    // character is kept.
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      raw += '|';
      ++i;
    } else if (c == '|') {
      finish(raw);
      raw.clear();
    } else {
      raw += c;
    }
  }
  // The text after the last bar is a field too, so n bars outside escapes give n + 1 fields: "a|"
  // gives "a" and an empty field.
  finish(raw);
  return out;
}

// Checks that the bytes are UTF-8, the encoding of every text in the databases.
bool isUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Number of continuation bytes that the lead byte calls for. A continuation byte in lead
    // position (0x80 to 0xBF), 0xC0, 0xC1 and anything above 0xF4 are refused.
    int more = 0;
    if (c < 0x80) more = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) more = 1;
    else if ((c & 0xF0) == 0xE0) more = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) more = 3;
    else return false;
    if (i + more >= s.size()) return false;  // the sequence runs past the end
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

Section parseDirective(const SourceLine& where, const std::string& line) {
  // line starts with '@'
  const size_t colon = line.find(':');
  if (colon == std::string::npos) throw DataError(where, "a directive needs \":\" before its column list");
  // Takes the text between "@" and the first colon: "@table tRange: A | B" leaves "table tRange".
  // A missing word leaves its string empty, and a third one lands in extra.
  std::istringstream head(line.substr(1, colon - 1));
  std::string kind, table, extra;
  head >> kind >> table >> extra;
  Section section;
  section.where = where;
  if (kind == "table") {
    if (!isIdentifier(table) || !extra.empty()) throw DataError(where, "\"@table\" needs one table name");
    section.kind = SectionKind::Table;
    section.table = table;
  } else if (kind == "parameters" || kind == "version_aliases" || kind == "pick_list_parameters" ||
             kind == "parameter_defaults" || kind == "secret_parameters") {
    if (!table.empty()) throw DataError(where, "\"@" + kind + "\" takes no table name");
    section.kind = kind == "parameters"             ? SectionKind::Parameters
                   : kind == "version_aliases"      ? SectionKind::VersionAliases
                   : kind == "pick_list_parameters" ? SectionKind::PickListParameters
                   : kind == "parameter_defaults"   ? SectionKind::ParameterDefaults
                                                    : SectionKind::SecretParameters;
  } else {
    throw DataError(where, "unknown directive \"@" + kind +
                               "\" (expected @table, @parameters, @version_aliases, @pick_list_parameters, "
                               "@parameter_defaults or @secret_parameters)");
  }
  // An empty list still yields one empty field, which isIdentifier refuses, so a section has at
  // least one column.
  for (const std::string& c : splitFields(line.substr(colon + 1))) {
    if (!isIdentifier(c)) throw DataError(where, "\"" + c + "\" is not a column name");
    section.columns.push_back(c);
  }
  return section;
}

}  // namespace

std::string trim(const std::string& s) {
  // "\r" is among the blanks because readDataFile opens its files in binary mode, where a CRLF
  // line end leaves it on the line.
  const char* blanks = " \t\r\n";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

std::vector<Section> readDataFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  SourceLine where{path.filename().string(), 0};
  if (!in) throw DataError(where, "cannot be read");
  std::vector<Section> sections;
  std::string line;
  while (std::getline(in, line)) {
    ++where.line;
    // Checked before comments are skipped, so a comment line must be UTF-8 as well.
    if (!isUtf8(line)) throw DataError(where, "the line is not UTF-8 text");
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t[0] == '@') {
      sections.push_back(parseDirective(where, t));
      continue;
    }
    if (sections.empty()) throw DataError(where, "a row before any directive (\"@table ...: ...\")");
    // The reference holds for this pass only; a later directive's push_back may move the sections.
    Section& s = sections.back();
    const std::vector<std::string> fields = splitFields(t);
    if (fields.size() != s.columns.size()) {
      throw DataError(where, "expected " + std::to_string(s.columns.size()) + " fields separated by \"|\", found " +
                                 std::to_string(fields.size()));
    }
    Row row;
    row.where = where;
    for (const std::string& f : fields) {
      // Both nothing between two bars and a pair of quotes with nothing inside arrive here as
      // empty, and become NULL.
      if (f.empty()) row.fields.emplace_back(std::nullopt);
      else row.fields.emplace_back(f);
    }
    s.rows.push_back(std::move(row));
  }
  return sections;
}

}  // namespace mkdb
