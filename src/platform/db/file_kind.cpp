// Refusing paths by their kind, and finding the code a schema holds.
#include "db/file_kind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <sys/stat.h>

#include "db/connection.h"
#include "db/statement.h"

namespace db {

// Checks a file before it is used, by its kind, its name's length and the size its header
// promises, and lists the code a database schema holds. The path checks answer with a sentence
// ready to show, or with an empty string when there is nothing to object to. cutShort words what
// cutFile measures, while codeInSchema works on a connection that is already open.
QString notAPlainFile(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
    return shown + QStringLiteral(" does not exist.");
  // The kind comes from stat, which does not open the file, so a pipe without a writer cannot
  // block here.
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return shown + QStringLiteral(" is a folder, not a file.");
  if (S_ISFIFO(info.st_mode)) return shown + QStringLiteral(" is a pipe, not a file: it is not opened.");
  if (S_ISSOCK(info.st_mode)) return shown + QStringLiteral(" is a socket, not a file: it is not opened.");
  return shown + QStringLiteral(" is a device, not a file: it is not opened.");
}

QString nameTooLongToEdit(const QString& path) {
  // The longest name a folder entry takes, and the longest path the engine opens.
  constexpr int kMostNameBytes = 255;
  constexpr int kMostPathBytes = 512;
  constexpr int kJournalSuffix = 8;  // "-journal"
  const QFileInfo info(path);
  const qsizetype name = QFile::encodeName(info.fileName()).size();
  const qsizetype whole = QFile::encodeName(info.absoluteFilePath()).size();
  // Lengths are counted in encoded bytes, not characters, so accented letters can use up the room
  // sooner. A name may have up to 247 bytes (247 + 8 = 255) and the absolute path up to 503.
  if (name + kJournalSuffix <= kMostNameBytes && whole + kJournalSuffix < kMostPathBytes) return {};
  return QStringLiteral("%1 has a name too long to be edited in place: the program keeps a journal beside a file "
                        "while it changes it, and this name leaves no room for one. Copy or rename the file to a "
                        "shorter name, and open that.")
      .arg(QDir::toNativeSeparators(path));
}

std::optional<CutFile> cutFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = f.read(100);
  const qint64 size = f.size();
  // The 16 bytes compared are the 15 visible characters and the zero byte that ends them.
  if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3", 16))) return std::nullopt;
  const auto byte = [&head](int i) { return static_cast<quint32>(static_cast<std::uint8_t>(head[i])); };
  quint32 pageSize = byte(16) << 8 | byte(17);
  // The two-byte field cannot hold 65536, so the file format writes 1 for it. Other sizes are
  // stored as they are: bytes 0x10 0x00 give 4096.
  if (pageSize == 1) pageSize = 65536;
  // A page size is a power of two from 512 up. This also rules out zero before the divisions
  // below.
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
  const quint32 pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
  // The header's count holds only while its change counter matches the one it was written with.
  const bool countValid = pages > 0 && head.mid(24, 4) == head.mid(92, 4);
  // Without a valid count nothing is expected, and only a file ending inside a page is taken as
  // cut.
  const qint64 expected = countValid ? static_cast<qint64>(pages) * pageSize : 0;
  if (size % pageSize == 0 && size >= expected) return std::nullopt;
  // With 4096-byte pages and a valid count of 3, a file of 10000 bytes should hold 12288. Without
  // a valid count the size is rounded up to the next full page, here also 12288.
  return CutFile{size, std::max<qint64>(expected, (size / pageSize + 1) * pageSize)};
}

QString cutShort(const QString& path) {
  const std::optional<CutFile> cut = cutFile(path);
  if (!cut) return {};
  return QStringLiteral("%1 is cut short: only %2 of its %3 bytes are there, so part of the configuration is "
                        "missing. Open the copy it was made from, or save the device again.")
      .arg(QDir::toNativeSeparators(path))
      .arg(cut->size)
      .arg(cut->expected);
}

QStringList codeInSchema(const Connection& connection) {
  QStringList found;
  Statement st(connection, QStringLiteral("SELECT type, name FROM main.sqlite_schema WHERE type IN ('view', 'trigger') "
                                          "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%') ORDER BY rowid"));
  while (st.step()) {
    const QString type = st.column(0).text();
    // A table row can only be a virtual one, as the query lets no other table through, so its type
    // is shown as "virtual table".
    found << (type == QLatin1String("table") ? QStringLiteral("virtual table") : type) + QLatin1Char(' ') +
                 st.column(1).text();
  }
  return found;
}

}  // namespace db
