// The rows of a configuration save, written into a file made from the template.
#include "transfer/config_file_writer.h"

#include <QFileInfo>

#include "device/kiv_log_support.h"
#include "runtime/error.h"
#include "views/config_file_format.h"

namespace transfer {

namespace {

}  // namespace

// At 70000 bytes the parts are 65536 and 4464; at exactly 65536 the second part is empty, because
// only a longer input reaches mid().
std::pair<QByteArray, QByteArray> splitDataColumns(const QByteArray& bytes) {
  return {bytes.left(kDataColumnBytes), bytes.size() > kDataColumnBytes ? bytes.mid(kDataColumnBytes) : QByteArray()};
}

// The order of these steps matters: the transaction and the tables are both built on the open
// connection, and the tables come last so that what they write falls inside the transaction. A
// missing file is refused before the connection is touched.
ConfigFileWriter::ConfigFileWriter(const QString& path) {
  if (!QFileInfo::exists(path)) throw rt::Error(53, QStringLiteral("File not found: %1").arg(path));
  cn_.open(path, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
  tx_ = std::make_unique<db::Transaction>(cn_);
  tables_ = std::make_unique<ConfigFileTables>(cn_);
}

// Teardown runs in the reverse order of construction: the tables go first, then the transaction,
// while cn_ is still open to carry out the rollback.
ConfigFileWriter::~ConfigFileWriter() {
  tables_.reset();
  tx_.reset();  // rolls back unless committed
}

// An invalid timeUploaded is stored as Null instead of as a text. The id returned is the
// connection's last insert id, so it has to be read before another insert replaces it.
qint32 ConfigFileWriter::addUpload(qint32 kivHeaderId, const QString& operatorId, const QDateTime& timeUploaded) {
  cn_.execute(QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)"),
              {kivHeaderId, operatorId,
               timeUploaded.isValid() ? db::Value(KivReadWriteSupport::fileDateTimeText(timeUploaded)) : db::Value()});
  return static_cast<qint32>(cn_.lastInsertRowId());
}

void ConfigFileWriter::addRawConfig(qint32 configHeaderId, const QByteArray& config, const QByteArray& position) {
  tables_->addConfig(configHeaderId, ConfigFileFormat::fixedBytes(config, ConfigFileFormat::kConfigBytes),
                     ConfigFileFormat::fixedBytes(position, ConfigFileFormat::kPositionBytes));
}

void ConfigFileWriter::addParameter(qint32 configHeaderId, qint16 pointType, qint16 pointNumber, qint16 parameter,
                                    const QString& value) {
  tables_->addValue(configHeaderId, pointType, pointNumber, parameter, value);
}

void ConfigFileWriter::addDisplay(qint32 configHeaderId, qint16 displayNumber, const QString& name, qint16 type,
                                  qint16 pointType, const std::optional<QByteArray>& image) {
  // Without an image both values stay as they were constructed, so neither column gets bytes. An
  // image of 100000 bytes puts 65536 into Data and 34464 into Data2.
  db::Value data, data2;
  if (image) {
    const auto [first, rest] = splitDataColumns(*image);
    data = first;
    data2 = rest;
  }
  cn_.execute(QStringLiteral("INSERT INTO tKivDisplay (ConfigHeaderID, DisplayNumber, Name, Type, PointType, Data, "
                             "Data2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {configHeaderId, displayNumber, name, type, pointType, data, data2});
}

void ConfigFileWriter::addUserProgram(qint32 configHeaderId, qint16 programNumber, const QString& name) {
  cn_.execute(QStringLiteral("INSERT INTO tUserProgram (ProgramNumber, ConfigHeaderID, Name) VALUES (?, ?, ?)"),
              {programNumber, configHeaderId, name});
}

// The image goes whole into the one Data column here; it is not split as addDisplay does.
void ConfigFileWriter::addKeypadDisplay(qint32 configHeaderId, const std::optional<QByteArray>& image) {
  cn_.execute(QStringLiteral("INSERT INTO tKivKeypadDisplay (ConfigHeaderID, Data) VALUES (?, ?)"),
              {configHeaderId, image ? db::Value(*image) : db::Value()});
}

// The row carries no ConfigHeaderID, so the returned row id is what ties a later setFstText call
// to it.
qint64 ConfigFileWriter::addFst(qint16 fstNumber, const QString& version, const QString& description,
                                const QByteArray& code) {
  cn_.execute(QStringLiteral("INSERT INTO tFST (FstNumber, version, Description, Code) VALUES (?, ?, ?, ?)"),
              {fstNumber, version, description, code});
  return cn_.lastInsertRowId();
}

// The row is found by the id that addFst returned; an id that matches no row updates nothing and
// raises no SQL error.
void ConfigFileWriter::setFstText(qint64 row, const QString& text) {
  cn_.execute(QStringLiteral("UPDATE tFST SET Text = ? WHERE rowid = ?"), {text, row});
}

void ConfigFileWriter::addResourceFile(qint32 configHeaderId, const QString& name, const QByteArray& bytes) {
  tables_->addResourceFile(configHeaderId, name, bytes);
}

void ConfigFileWriter::addSoftPointFile(int pointId, const QString& name, const QByteArray& bytes) {
  tables_->addSoftPointFile(pointId, name, bytes);
}

void ConfigFileWriter::setNetConfigFile(const QByteArray& bytes) { tables_->setNetConfigFile(bytes); }

// This must be the last call on a writer. The tables are released before the commit, and the
// methods that go through tables_ need them, so nothing more can be added afterwards, even when
// the commit throws.
void ConfigFileWriter::commit() {
  tables_.reset();
  tx_->commit();
}

}  // namespace transfer
