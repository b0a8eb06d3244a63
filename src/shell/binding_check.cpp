// The shipped answer of the forms' binding check: its key, and the file
// written by the build and read at start.
//
// The file is text, one field a line, and ends with the SHA-256 of all that
// precedes it:
//   Vantrel binding check 1
//   program <build identity>
//   forms <fingerprint>
//   dictionary <hash of the dictionary's rows>
//   found <length in bytes>
//   <the message, UTF-8, that many bytes>
//   sum <hash of the lines above>
#include "shell/binding_check.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "app/program_identity.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/whole_file.h"
#include "runtime/error.h"
#include "shell/screen_forms.h"

namespace bindingcheck {
namespace {

const QByteArray kFirstLine = QByteArrayLiteral("Vantrel binding check 1");
// Far above any message the check gives; a larger file is not read.
constexpr qint64 kLargestFile = 1 << 20;

QByteArray sumOf(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool isHex(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Reads "<name> <value>\n" at `at`, moving past it; the value is empty when the line is not that.
QByteArray field(const QByteArray& text, qsizetype& at, const QByteArray& name) {
  const qsizetype end = text.indexOf('\n', at);
  if (end < 0) return {};
  const QByteArray line = text.mid(at, end - at);
  if (!line.startsWith(name + ' ')) return {};
  at = end + 1;
  return line.mid(name.size() + 1);
}

}  // namespace

QByteArray contentHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

namespace {

// A value with its type, so that 1, 1.0, "1" and a blob of "1" differ.
void addValue(QCryptographicHash& hash, const db::Value& v) {
  const auto type = static_cast<char>(v.type());
  hash.addData(QByteArrayView(&type, 1));
  QByteArray bytes;
  switch (v.type()) {
    case db::Value::Type::Null: return;
    case db::Value::Type::Integer: bytes = QByteArray::number(v.toLongLong()); break;
    case db::Value::Type::Double: {
      const double d = v.toDouble();
      bytes = QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
      break;
    }
    case db::Value::Type::Text: bytes = v.toString().toUtf8(); break;
    case db::Value::Type::Blob: bytes = v.toByteArray(); break;
  }
  hash.addData(QByteArray::number(bytes.size()) + ':');
  hash.addData(bytes);
}

QString quotedName(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

}  // namespace

QByteArray rowsHash(const QString& path) {
  try {
    const db::Connection dictionary(path, db::OpenMode::ReadOnly, db::ConnectionOptions{.fromOutside = true});
    QCryptographicHash whole(QCryptographicHash::Sha256);
    QStringList tables;
    db::Statement schema(dictionary, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema "
                                                    "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name"));
    while (schema.step()) {
      for (int c = 0; c < 4; ++c) addValue(whole, schema.column(c));
      if (schema.column(0).text() == QLatin1String("table")) tables << schema.column(1).text();
    }
    // Each table's rows as a sorted list of their hashes: the order the file keeps them in is no content.
    for (const QString& table : tables) {
      db::Statement rows(dictionary, QStringLiteral("SELECT * FROM ") + quotedName(table));
      std::vector<QByteArray> digests;
      while (rows.step()) {
        QCryptographicHash row(QCryptographicHash::Sha256);
        for (int c = 0; c < rows.columnCount(); ++c) addValue(row, rows.column(c));
        digests.push_back(row.result());
      }
      std::sort(digests.begin(), digests.end());
      whole.addData(table.toUtf8() + '\n' + QByteArray::number(static_cast<qint64>(digests.size())) + '\n');
      for (const QByteArray& d : digests) whole.addData(d);
    }
    return whole.result().toHex();
  } catch (const rt::Error&) {
    return {};
  }
}

Key keyOf(const ScreenFormRegistry& registry, const QString& dictionaryPath) {
  return Key{app::programBuildId(), registry.formsFingerprint().toLatin1(), rowsHash(dictionaryPath)};
}

QByteArray answerText(const Key& key, const QString& found) {
  const QByteArray message = found.toUtf8();
  QByteArray text = kFirstLine + '\n';
  text += "program " + key.program + '\n';
  text += "forms " + key.forms + '\n';
  text += "dictionary " + key.dictionary + '\n';
  text += "found " + QByteArray::number(message.size()) + '\n';
  text += message + '\n';
  return text + "sum " + sumOf(text) + '\n';
}

std::optional<QString> readAnswer(const QString& path, const Key& key) {
  if (!key.complete()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile) return std::nullopt;
  const QByteArray text = file.read(kLargestFile + 1);
  if (text.size() > kLargestFile || !text.startsWith(kFirstLine + '\n')) return std::nullopt;
  qsizetype at = kFirstLine.size() + 1;
  const Key made{field(text, at, "program"), field(text, at, "forms"), field(text, at, "dictionary")};
  if (!isHex(made.program) || !isHex(made.forms) || !isHex(made.dictionary)) return std::nullopt;
  const QByteArray length = field(text, at, "found");
  bool numeric = false;
  const qsizetype size = length.toLongLong(&numeric);
  if (!numeric || size < 0 || QByteArray::number(size) != length || size > text.size() - at - 1) return std::nullopt;
  const QByteArray message = text.mid(at, size);
  at += size;
  if (text.at(at) != '\n') return std::nullopt;
  ++at;
  const QByteArray body = text.left(at);
  const QByteArray sum = field(text, at, "sum");
  if (sum.isEmpty() || at != text.size() || sum != sumOf(body)) return std::nullopt;
  if (!(made == key)) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString found = utf8.decode(message);
  if (utf8.hasError()) return std::nullopt;
  return found;
}

void writeAnswer(const QString& path, const Key& key, const QString& found) {
  if (!key.complete()) throw rt::Error(rt::kInvalidArgument, QStringLiteral("the program, its forms or the dictionary is unknown"));
  db::WholeFile whole(path);
  QFile file(whole.path());
  const QByteArray text = answerText(key, found);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
    throw rt::Error(75, QStringLiteral("Path/File access error"));
  file.close();
  whole.commit();
}

}  // namespace bindingcheck
