// The writer of a configuration save's rows into a ".960" file made from the
// template: the upload row, the raw configuration row, one row per saved
// parameter, the user displays, user programs, keypad display, FSTs and the
// device files that belong to the configuration.
// Every row of one writer goes into one transaction, kept only by commit():
// a writer dropped without it leaves the file as it was.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "views/config_file_format.h"
#include "views/config_file_tables.h"

namespace transfer {

// Bytes a Data column holds at most; the rest goes into the second column.
inline constexpr qsizetype kDataColumnBytes = 65536;
// Characters of a user display's name kept on the flagship series.
inline constexpr qsizetype kDisplayNameColumnSize = 50;

// The first kDataColumnBytes bytes and the rest (empty when there is none).
std::pair<QByteArray, QByteArray> splitDataColumns(const QByteArray& bytes);

class ConfigFileWriter {
 public:
  // Opens the file (it must exist) and begins the transaction.
  explicit ConfigFileWriter(const QString& path);
  ~ConfigFileWriter();
  ConfigFileWriter(const ConfigFileWriter&) = delete;
  ConfigFileWriter& operator=(const ConfigFileWriter&) = delete;

  // The upload row; its ConfigHeaderID, which every later row of the run carries.
  qint32 addUpload(qint32 kivHeaderId, const QString& operatorId, const QDateTime& timeUploaded);
  // The raw configuration: `config` and `position` are stored at exactly
  // ConfigFileFormat::kConfigBytes and kPositionBytes bytes (cut or zero filled).
  void addRawConfig(qint32 configHeaderId, const QByteArray& config, const QByteArray& position);
  void addParameter(qint32 configHeaderId, qint16 pointType, qint16 pointNumber, qint16 parameter,
                    const QString& value);
  // A display slot; `image` none: the row has no bytes (empty slot or failed read).
  void addDisplay(qint32 configHeaderId, qint16 displayNumber, const QString& name, qint16 type, qint16 pointType,
                  const std::optional<QByteArray>& image);
  void addUserProgram(qint32 configHeaderId, qint16 programNumber, const QString& name);
  void addKeypadDisplay(qint32 configHeaderId, const std::optional<QByteArray>& image);
  // An FST row without its text; the row's id for setFstText.
  qint64 addFst(qint16 fstNumber, const QString& version, const QString& description, const QByteArray& code);
  void setFstText(qint64 row, const QString& text);
  // The device files kept in the file (through ConfigFileTables).
  void addResourceFile(qint32 configHeaderId, const QString& name, const QByteArray& bytes);
  void addSoftPointFile(int pointId, const QString& name, const QByteArray& bytes);
  void setNetConfigFile(const QByteArray& bytes);

  // Keeps every row written; throws when the file refuses.
  void commit();

 private:
  db::Connection cn_;
  std::unique_ptr<db::Transaction> tx_;
  std::unique_ptr<ConfigFileTables> tables_;
};

}  // namespace transfer
