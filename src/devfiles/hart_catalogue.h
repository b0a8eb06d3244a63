// wihart::HartCatalogue: the WirelessHART catalogue hart.mdb beside the
// program's databases, as the WirelessHART form looks its codes up: units,
// device-variable classifications, expanded device types with their makers,
// adapter types, and the discrete variables' states and classes.
//
// The file is opened read-only at the first look-up and stays open for the
// catalogue's life (one opening of the form). Every look-up binds its code
// as a parameter and gives, for a code the catalogue lacks, its fall-back:
// the unit code ("" for 0), the classification code ("" for 1 to 63), the
// device type as four-digit hexadecimal, the adapter type and the state in
// decimal. A catalogue that is missing or cannot be read is reported once,
// by the look-up that found it so; every look-up after it gives its fall-back.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Value;
}

namespace wihart {

class HartCatalogue {
 public:
  // `path`: the catalogue file; `reportPlace`: the form's name, before the
  // look-up's name in the report of a failure.
  HartCatalogue(QString path, QString reportPlace);
  ~HartCatalogue();
  Q_DISABLE_COPY(HartCatalogue)

  // The catalogue beside the program's dictionary.
  static QString programCataloguePath();

  // A unit code's short text.
  QString unitText(qint64 code);
  // A device-variable classification's text.
  QString classificationText(qint64 code);
  // An expanded device type's text and its maker's name ("" when unknown):
  // the key is the code as upper-case hexadecimal of at least four digits.
  struct DeviceType {
    QString text;
    QString company;
  };
  DeviceType deviceType(qint64 code);
  // An adapter type's text: the key is the code's hexadecimal text as it
  // stands, without leading zeros (a negative code as its 16-bit pattern).
  QString adapterType(qint64 code);
  // A discrete-variable state's text.
  QString stateText(qint64 code);
  // The three state codes a discrete-variable class offers, -1 for an empty
  // set point; none for a class the catalogue lacks.
  std::optional<std::array<qint64, 3>> setPoints(qint64 cls);

  // The fall-backs, for a code the catalogue lacks.
  static QString unitFallback(qint64 code);
  static QString classificationFallback(qint64 code);
  static QString deviceTypeKey(qint64 code);
  static QString adapterTypeKey(qint64 code);

  // The catalogue could not be opened or read (and said so once).
  bool failed() const { return failed_; }

 private:
  // The open connection; null (after one report) when the catalogue cannot be used.
  db::Connection* connection(const char* lookup);
  void reportFailure(const char* lookup, int number, const QString& description);
  // Column `column` of the first row `sql` finds for `key`; `fallback` when
  // it finds none, the column is empty or the catalogue fails.
  QString lookupText(const char* lookup, const QString& sql, const db::Value& key, int column,
                     const QString& fallback);

  QString path_;
  QString place_;
  std::unique_ptr<db::Connection> connection_;
  bool failed_ = false;
};

}  // namespace wihart
