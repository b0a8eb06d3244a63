// The WirelessHART catalogue's look-ups.
#include "devfiles/hart_catalogue.h"

#include "app/program_files.h"
#include "db/connection.h"
#include "db/statement.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace wihart {

namespace {

// The first row of a look-up's query, with its one code bound.
struct Row {
  // Stays false with no columns when the query gives no row, so callers test it before they index
  // the columns.
  bool found = false;
  db::Values columns;
};

// Copies the column values out before returning, because the statement is destroyed with this
// function. A database error passes through as rt::Error and is caught by the look-up that called.
Row firstRow(const db::Connection& connection, const QString& sql, const db::Value& key) {
  db::Statement statement(connection, sql);
  statement.bind({key});
  Row row;
  if (statement.step()) {
    row.found = true;
    for (int i = 0; i < statement.columnCount(); ++i) row.columns.push_back(statement.column(i));
  }
  return row;
}

}  // namespace

HartCatalogue::HartCatalogue(QString path, QString reportPlace) : path_(std::move(path)), place_(std::move(reportPlace)) {}

// Defined here because the header only declares db::Connection, and the unique_ptr needs the
// complete type to delete it.
HartCatalogue::~HartCatalogue() = default;

// With the dictionary at /opt/kiv/main.mdb this gives /opt/kiv/hart.mdb. With no dictionary it
// gives an empty path, which connection() treats as a missing file.
QString HartCatalogue::programCataloguePath() {
  const QString dictionary = app::files().kivDbFile();
  if (dictionary.isEmpty()) return {};
  return QDir(QFileInfo(dictionary).absolutePath()).absoluteFilePath(QStringLiteral("hart.mdb"));
}

void HartCatalogue::reportFailure([[maybe_unused]] const char* lookup, int number, const QString& description) {
  // From here on connection() returns null, so later look-ups give their fall-backs without a
  // second message.
  failed_ = true;
  // Pointers handed out by connection() are dead after this. A look-up that reports from its catch
  // block has already left firstRow, so its statement is gone before the connection is.
  connection_.reset();
  // The catalogue is named by its path, once: the later look-ups of this
  // window then show codes without asking again.
  const QString file = QDir::toNativeSeparators(path_.isEmpty() ? QStringLiteral("hart.mdb") : path_);
  const QString what = number == rt::kFileNotFound
                           ? QStringLiteral("The HART device catalogue %1 is missing").arg(file)
                           : QStringLiteral("The HART device catalogue %1 cannot be read (%2)").arg(file, description);
  ui::msgBox(what + QStringLiteral(": device types and units are shown by their codes. Reinstall the program to "
                                   "restore the catalogue."),
             ui::Buttons::OK, ui::Icon::Warning);
}

// Opens the catalogue on first use and returns a pointer that the catalogue still owns. A null
// result means the failure has already been reported.
db::Connection* HartCatalogue::connection(const char* lookup) {
  if (failed_) return nullptr;
  if (connection_) return connection_.get();
  // Tested before opening, so that an absent file gets the "missing" sentence and not a database
  // error text. A folder of that name counts as missing too.
  if (path_.isEmpty() || !QFileInfo(path_).isFile()) {
    reportFailure(lookup, rt::kFileNotFound, rt::standardDescription(rt::kFileNotFound));
    return nullptr;
  }
  try {
    connection_ = std::make_unique<db::Connection>(path_, db::OpenMode::ReadOnly);
  } catch (const rt::Error& e) {
    reportFailure(lookup, e.number(), e.description());
    return nullptr;
  }
  return connection_.get();
}

// Code 0 gives an empty text, 57 gives "57".
QString HartCatalogue::unitFallback(qint64 code) { return code == 0 ? QString() : QString::number(code); }

// Codes 1 and 63 give an empty text, while 0 gives "0" and 64 gives "64".
QString HartCatalogue::classificationFallback(qint64 code) {
  return code >= 1 && code <= 63 ? QString() : QString::number(code);
}

// 225 gives "00E1", 70000 gives "11170" and -1 gives "FFFFFFFF". deviceType() uses this both as
// its search key and as the text shown when nothing is found.
QString HartCatalogue::deviceTypeKey(qint64 code) {
  // A code as a 32-bit pattern: a negative one shows all eight digits.
  return QString::number(static_cast<quint32>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// 225 gives "E1" without padding, -2 gives "FFFE", and 70000 keeps its five digits as "11170".
QString HartCatalogue::adapterTypeKey(qint64 code) {
  // The code as a 16-bit number: a negative one shows its four-digit pattern.
  const quint32 pattern = code < 0 ? static_cast<quint16>(code) : static_cast<quint32>(code);
  return QString::number(pattern, 16).toUpper();
}

// Each look-up below: a failure of the catalogue (missing, unreadable, a
// table or column it lacks) is reported once and leaves the fall-back.

QString HartCatalogue::lookupText(const char* lookup, const QString& sql, const db::Value& key, int column,
                                 const QString& fallback) {
  // A null connection has been reported already, here or by an earlier look-up.
  db::Connection* c = connection(lookup);
  if (!c) return fallback;
  try {
    const Row row = firstRow(*c, sql, key);
    const auto at = static_cast<std::size_t>(column);
    // The found test must come first, since a row that was not found has no columns to index. The
    // index counts from zero in the order of the SELECT list.
    if (row.found && !row.columns[at].isNull()) return row.columns[at].text();
  } catch (const rt::Error& e) {
    reportFailure(lookup, e.number(), e.description());
  }
  // Reached when there is no row, when the column is null, and after a reported failure.
  return fallback;
}

QString HartCatalogue::unitText(qint64 code) {
  return lookupText("HartUnits",
                    QStringLiteral("SELECT UnitCode, ShortDescription FROM tUnits WHERE UnitCode = ? ORDER BY UnitCode"),
                    code, 1, unitFallback(code));
}

QString HartCatalogue::classificationText(qint64 code) {
  return lookupText(
      "DevVarClassUnits",
      QStringLiteral("SELECT ClassCode, Description FROM tDevVarCodes WHERE ClassCode = ? ORDER BY ClassCode"), code,
      1, classificationFallback(code));
}

HartCatalogue::DeviceType HartCatalogue::deviceType(qint64 code) {
  // The result starts as the fall-back and is overwritten field by field, so an early return or a
  // failure still leaves a usable text.
  DeviceType result{deviceTypeKey(code), QString()};
  db::Connection* c = connection("HartDeviceType");
  if (!c) return result;
  try {
    // A device type whose maker is not in tCompanyNames is not found by the join.
    const Row row = firstRow(*c,
                             QStringLiteral("SELECT d.ExpandedDeviceCode, d.Description, n.CompanyName "
                                            "FROM tExpandedDeviceTypeCodes AS d "
                                            "JOIN tCompanyNames AS n ON n.ID = d.CompanyName "
                                            "WHERE d.ExpandedDeviceCode = ? ORDER BY d.ExpandedDeviceCode"),
                             result.text);
    if (row.found) {
      // Text and company are filled independently: a row with a null description keeps the
      // hexadecimal code but still gets its maker.
      if (!row.columns[1].isNull()) result.text = row.columns[1].text();
      if (!row.columns[2].isNull()) result.company = row.columns[2].text();
    }
  } catch (const rt::Error& e) {
    reportFailure("HartDeviceType", e.number(), e.description());
  }
  return result;
}

// The search key is hexadecimal but the fall-back is decimal: code 225 is looked up as "E1" and
// shown as "225" when absent.
QString HartCatalogue::adapterType(qint64 code) {
  return lookupText("AttemptToDecodeAdapterType",
                    QStringLiteral("SELECT ExpandedDeviceCode, Description FROM tExpandedDeviceTypeCodes "
                                   "WHERE ExpandedDeviceCode = ? ORDER BY ExpandedDeviceCode"),
                    adapterTypeKey(code), 1, QString::number(code));
}

QString HartCatalogue::stateText(qint64 code) {
  return lookupText("DV_StateDescription", QStringLiteral("SELECT Description FROM tDV_State WHERE Code = ?"), code, 0,
                    QString::number(code));
}

// An unknown class and a failed catalogue both give nullopt; failed() tells them apart.
std::optional<std::array<qint64, 3>> HartCatalogue::setPoints(qint64 cls) {
  db::Connection* c = connection("DV_SetPoints");
  if (!c) return std::nullopt;
  try {
    const Row row =
        firstRow(*c, QStringLiteral("SELECT Setpoint1, Setpoint2, Setpoint3 FROM tDV_Class WHERE Class = ?"), cls);
    if (!row.found) return std::nullopt;
    std::array<qint64, 3> states{};
    // The three columns are read in SELECT order, so the query and the array size must agree. Set
    // points 1, null and 3 become {1, -1, 3}.
    for (size_t k = 0; k < states.size(); ++k)
      states[k] = row.columns[k].isNull() ? -1 : row.columns[k].toLongLong();
    return states;
  } catch (const rt::Error& e) {
    reportFailure("DV_SetPoints", e.number(), e.description());
  }
  return std::nullopt;
}

}  // namespace wihart
