// The ".960" file builder of the tests.
#include "common/config_file_builder.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "dictionary/databases.h"

namespace cfgtest {

namespace {

QByteArray bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

// The reply starts as 255 bytes, 0 to 254, all zero but for the three set here. Later configByte
// calls can overwrite any of them, the type byte included.
ConfigFileBuilder::ConfigFileBuilder(std::uint8_t typeByte) : config_(255, 0) {
  config_[5] = 230;
  config_[12] = 3;
  config_[24] = typeByte;
}

// An index past the end grows the reply, filling the gap with zeros: byte 300 on the initial 255
// gives a reply of 301 bytes. The index must not be negative.
ConfigFileBuilder& ConfigFileBuilder::configByte(int index, std::uint8_t value) {
  if (index >= static_cast<int>(config_.size())) config_.resize(index + 1, 0);
  config_[index] = value;
  return *this;
}

// Cuts the reply or pads it with zeros, so its place among the configByte calls matters: a length
// of 20 drops the type byte at 24, and a later configByte past the end lengthens the reply again.
ConfigFileBuilder& ConfigFileBuilder::configLength(int length) {
  config_.resize(length, 0);
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::position(const std::vector<std::uint8_t>& table) {
  position_ = table;
  return *this;
}

// Rows are only collected here. A second call for the same point and parameter adds a second row
// and does not replace the first.
ConfigFileBuilder& ConfigFileBuilder::value(int pointType, int pointNumber, int parameter, const QString& text) {
  rows_.push_back({pointType, pointNumber, parameter, text});
  return *this;
}

// A value's place in the list is its parameter number, so three values fill parameters 0, 1 and 2.
// An empty string still makes a row; to leave a parameter out, use value() for those after the
// gap.
ConfigFileBuilder& ConfigFileBuilder::point(int pointType, int pointNumber, const std::vector<QString>& values) {
  for (std::size_t p = 0; p < values.size(); ++p) value(pointType, pointNumber, static_cast<int>(p), values[p]);
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::display(int number, const QString& name, int type, int pointType,
                                              const QByteArray& image) {
  displays_.push_back({number, name, type, pointType, image});
  return *this;
}

// The missing image is kept as nullopt, which write() stores differently from an empty image given
// to display().
ConfigFileBuilder& ConfigFileBuilder::displayWithoutData(int number, const QString& name, int type, int pointType) {
  displays_.push_back({number, name, type, pointType, std::nullopt});
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::keypad(const QByteArray& image) {
  keypad_ = image;
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::userProgram(int number, const QString& name) {
  programs_.emplace_back(number, name);
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::fst(int number, const QString& version, const QString& description,
                                          std::optional<QByteArray> code, std::optional<QString> text) {
  fsts_.push_back(Fst{number, version, description, std::move(code), std::move(text)});
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::userPointType(int pointType, const QString& description) {
  userPointTypes_.emplace_back(pointType, description);
  return *this;
}

// Only sets a flag: write() fills the newer layout first and then cuts it down, so this may be
// called before or after the rows are added.
ConfigFileBuilder& ConfigFileBuilder::olderLayout() {
  older_ = true;
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::withoutTable(const QString& table) {
  dropTables_.push_back(table);
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::withoutVersionRow() {
  noVersionRow_ = true;
  return *this;
}

ConfigFileBuilder& ConfigFileBuilder::sql(const QString& statement) {
  statements_.push_back(statement);
  return *this;
}

// Leaves the builder unchanged, so one builder can write several files. All changes to the copy
// run in one transaction, in a fixed order: rows, then layout changes, then the test's own
// statements.
QString ConfigFileBuilder::write(const QString& path) const {
  db::Connection::copyDatabase(gTemplateDbFile(), path);
  db::Connection cn(path);
  db::Transaction transaction(cn);
  if (noVersionRow_) cn.execute(QStringLiteral("DELETE FROM tVersion"));
  cn.execute(QStringLiteral("INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, ?, ?)"),
             {bytes(config_), bytes(position_)});
  for (const Row& r : rows_) {
    cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                              "VALUES (1, ?, ?, ?, ?)"),
               {r.pointType, r.pointNumber, r.parameter, r.text});
  }
  for (const Display& d : displays_) {
    db::Value data, data2;
    // Without an image both values stay default, hence Null. With one, Data takes the first 65536
    // bytes and Data2 the rest: 70000 bytes split into 65536 and 4464. At 65536 or fewer Data2 is
    // an empty array, not Null.
    if (d.image) {
      data = db::Value(d.image->left(65536));
      data2 = db::Value(d.image->size() > 65536 ? d.image->mid(65536) : QByteArray(""));
    }
    cn.execute(QStringLiteral("INSERT INTO tKivDisplay (ConfigHeaderID, DisplayNumber, Name, Type, PointType, Data, "
                              "Data2) VALUES (1, ?, ?, ?, ?, ?, ?)"),
               {d.number, d.name, d.type, d.pointType, data, data2});
  }
  if (keypad_)
    cn.execute(QStringLiteral("INSERT INTO tKivKeypadDisplay (ConfigHeaderID, Data) VALUES (1, ?)"), {*keypad_});
  for (const auto& [number, name] : programs_)
    cn.execute(QStringLiteral("INSERT INTO tUserProgram (ProgramNumber, ConfigHeaderID, Name) VALUES (?, 1, ?)"),
               {number, name});
  for (const Fst& f : fsts_)
    cn.execute(QStringLiteral("INSERT INTO tFST (FstNumber, version, Description, Code, Text) VALUES (?, ?, ?, ?, ?)"),
               {f.number, f.version, f.description, f.code ? db::Value(*f.code) : db::Value(),
                f.text ? db::Value(*f.text) : db::Value()});
  for (const auto& [type, description] : userPointTypes_)
    cn.execute(QStringLiteral("INSERT INTO tPointTypesUserData (PointType, Description, Abbrev, NumberOfParameters) "
                              "VALUES (?, ?, 'UDP', 0)"),
               {type, description});
  // Must follow the inserts above, which name Data2, Text and the keypad table. Whatever they
  // stored there goes with the column or table, so an image keeps only its first 65536 bytes.
  if (older_) {
    cn.execute(QStringLiteral("ALTER TABLE tKivDisplay DROP COLUMN Data2"));
    cn.execute(QStringLiteral("DROP TABLE tKivKeypadDisplay"));
    cn.execute(QStringLiteral("ALTER TABLE tFST DROP COLUMN Text"));
  }
  // There is no IF EXISTS, so a table named here must still be in the file: naming
  // tKivKeypadDisplay together with olderLayout() makes this statement fail.
  for (const QString& table : dropTables_) cn.execute(QStringLiteral("DROP TABLE \"%1\"").arg(table));
  // Run once the layout is final, so a trigger created here cannot disturb the builder's own
  // inserts.
  for (const QString& statement : statements_) cn.execute(statement);
  transaction.commit();
  return path;
}

ConfigFileBuilder flagshipFile(std::uint8_t type, const QString& versionText) {
  ConfigFileBuilder b(type);
  b.position(std::vector<std::uint8_t>(240, 0));
  // The count index of type 91 is 91 - 35 = 56, so byte 56 reports the single point filled below.
  b.configByte(flagshipCountIndex(91), 1);
  b.point(91, 1, {QStringLiteral("240"), QStringLiteral("3"), QStringLiteral("  North Well  "), versionText});
  b.value(91, 1, 8, QStringLiteral("3000")).value(91, 1, 9, QStringLiteral("450")).value(91, 1, 52, QStringLiteral("1000"));
  return b;
}

// Flags or a product code left as nullopt write no row at all, which differs from a row with empty
// text.
ConfigFileBuilder olderSeriesFile(std::uint8_t type, const QString& versionText, std::optional<QString> flags,
                                  std::optional<QString> productCode) {
  ConfigFileBuilder b(type);
  b.position(std::vector<std::uint8_t>(70, 0));
  b.point(15, 1, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Meter Yard")});
  b.value(15, 1, 11, versionText);
  if (flags) b.value(15, 1, 23, *flags);
  if (productCode) b.value(15, 1, 24, *productCode);
  return b;
}

}  // namespace cfgtest
