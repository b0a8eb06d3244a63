// Builds ".960" configuration files for tests: a copy of the template with
// the configuration reply, position table, parameter rows, displays, keypad
// image, user programs, FSTs and user point types a test asks for, per
// device family.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace cfgtest {

class ConfigFileBuilder {
 public:
  // A file whose configuration reply reports `typeByte` at byte 24, with a
  // data length (byte 5) that lets every count byte up to 235 be read.
  explicit ConfigFileBuilder(std::uint8_t typeByte);

  ConfigFileBuilder& configByte(int index, std::uint8_t value);
  // Stores a configuration reply of this length (longer than 255 is a damaged file).
  ConfigFileBuilder& configLength(int length);
  ConfigFileBuilder& position(const std::vector<std::uint8_t>& table);
  ConfigFileBuilder& value(int pointType, int pointNumber, int parameter, const QString& text);
  // Parameters 0, 1, ... of one point.
  ConfigFileBuilder& point(int pointType, int pointNumber, const std::vector<QString>& values);
  ConfigFileBuilder& display(int number, const QString& name, int type, int pointType, const QByteArray& image);
  // A display row whose Data is Null.
  ConfigFileBuilder& displayWithoutData(int number, const QString& name, int type, int pointType);
  ConfigFileBuilder& keypad(const QByteArray& image);
  ConfigFileBuilder& userProgram(int number, const QString& name);
  // An FST row; its Code and Text are Null unless given.
  ConfigFileBuilder& fst(int number, const QString& version, const QString& description,
                         std::optional<QByteArray> code = std::nullopt, std::optional<QString> text = std::nullopt);
  ConfigFileBuilder& userPointType(int pointType, const QString& description);
  // A file of the older layout: no Data2 in tKivDisplay, no tKivKeypadDisplay,
  // no Text in tFST.
  ConfigFileBuilder& olderLayout();
  ConfigFileBuilder& withoutTable(const QString& table);
  ConfigFileBuilder& withoutVersionRow();
  // A statement run on the file after everything else (a trigger that makes
  // later writes fail, a damaged row).
  ConfigFileBuilder& sql(const QString& statement);

  // Writes the file (a copy of the built template) and returns its path.
  QString write(const QString& path) const;

 private:
  struct Row {
    int pointType, pointNumber, parameter;
    QString text;
  };
  struct Display {
    int number;
    QString name;
    int type, pointType;
    std::optional<QByteArray> image;
  };
  std::vector<std::uint8_t> config_;
  std::vector<std::uint8_t> position_;
  std::vector<Row> rows_;
  std::vector<Display> displays_;
  std::optional<QByteArray> keypad_;
  std::vector<std::pair<int, QString>> programs_;
  struct Fst {
    int number;
    QString version, description;
    std::optional<QByteArray> code;
    std::optional<QString> text;
  };
  std::vector<Fst> fsts_;
  std::vector<std::pair<int, QString>> userPointTypes_;
  std::vector<QString> dropTables_;
  bool older_ = false;
  bool noVersionRow_ = false;
  std::vector<QString> statements_;
};

// Family presets. Flagship (types 6, 11, 15): the version text in 91/3 and
// the device information rows. Older series (2, 3, 8, 10 and byte-4
// products): the version text in 15/11 and 15/23, 15/24 when given.
ConfigFileBuilder flagshipFile(std::uint8_t type, const QString& versionText = QStringLiteral("W68123      Ver 3.30"));
ConfigFileBuilder olderSeriesFile(std::uint8_t type, const QString& versionText,
                                  std::optional<QString> flags = std::nullopt,
                                  std::optional<QString> productCode = std::nullopt);

// Configuration byte of a flagship point type's count.
constexpr int flagshipCountIndex(int pointType) { return pointType - 35; }

}  // namespace cfgtest
