// A point type of the tests' own with one parameter of every data type the
// dictionary lists (and one whose range row bounds it to an hour of the
// day), added to a copy of kiv.mdb for a device type; a bound form of its
// boxes with the standard buttons; and one table of what a person types into
// each box: what the device and the ".960" file keep of it, or that it is
// refused before anything is written. The form kit's tests run the table on
// a simulated device, the views' tests on a file.
#pragma once

#include "db/connection.h"
#include "dictionary/parameter_value.h"
#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "ui/controls.h"

#include <QByteArray>
#include <QString>
#include <span>
#include <vector>

namespace typedfields {

constexpr qint16 kFieldType = 230;

struct FieldRow {
  qint16 parameter;
  const char* dataType;
  qint16 length;
  int rangeCheckId = 0;  // 0: none
};

// Parameter 14 takes the range row of an hour of the day (0 to 23), which
// the box's check holds it to.
inline const std::vector<FieldRow>& fieldRows() {
  static const std::vector<FieldRow> rows = {
      {0, "AC", 10},     {1, "BIN", 1},    {2, "UINT8", 1},       {3, "UINT16", 2},  {4, "UINT32", 4},
      {5, "INT8", 1},    {6, "INT16", 2},  {7, "INT32", 4},       {8, "FL", 4},      {9, "DOUBLE", 8},
      {10, "TLP", 3},    {11, "HOURMINUTE", 2}, {12, "TIME", 4},  {13, "DT6", 6},    {14, "FL", 4, 1},
  };
  return rows;
}

inline ValueType typeOf(qint16 parameter) {
  for (const FieldRow& r : fieldRows())
    if (r.parameter == parameter) return ValueType::of(QString::fromLatin1(r.dataType), r.length);
  return {};
}

// The rows of point type 230 in `kivMdb`, linked to `kivType` from its first dictionary version.
inline void addFieldRows(const QString& kivMdb, qint16 kivType) {
  db::Connection cn;
  cn.open(kivMdb);
  cn.execute(QStringLiteral("INSERT INTO tPointTypes (PointType, Description, Abbrev) VALUES (%1, 'Typed Fields', 'TYF')")
                 .arg(kFieldType));
  for (const FieldRow& r : fieldRows()) {
    cn.execute(QStringLiteral("INSERT INTO tParameters (PointType, Parameter, Name, Access, DataType, Length, Abbrev, "
                              "RangeCheckID) VALUES (?, ?, ?, 'R/W', ?, ?, ?, ?)"),
               {static_cast<int>(kFieldType), static_cast<int>(r.parameter), QStringLiteral("Field %1").arg(r.parameter),
                QString::fromLatin1(r.dataType), static_cast<int>(r.length), QStringLiteral("FLD%1").arg(r.parameter),
                r.rangeCheckId ? db::Value(r.rangeCheckId) : db::Value()});
  }
  cn.execute(QStringLiteral("INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID) "
                            "SELECT p.ParameterID, %1, (SELECT MIN(KivVersionID) FROM tKivVersion WHERE KivTypeID = %1) "
                            "FROM tParameters p WHERE p.PointType = %2")
                 .arg(kivType)
                 .arg(kFieldType));
}

// The row texts a new point of the type holds (each as the program writes it).
inline std::vector<QString> initialRows() {
  return {QStringLiteral("OLD"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("1.5"),
          QStringLiteral("0, 0, 0"), QStringLiteral("1"), QStringLiteral("01/01/2000 00:00:00"),
          QStringLiteral("01/01/2000 00:00:00"), QStringLiteral("1.0")};
}

// One box per parameter (TextBox n shows parameter n), and the standard buttons.
class FieldsForm : public BoundForm {
 public:
  FieldsForm() : BoundForm(QStringLiteral("frmTypedFields"), kFieldType) {
    for (const FieldRow& r : fieldRows()) box(r.parameter, Bind(r.parameter), QStringLiteral("Field %1 :").arg(r.parameter));
    addPointFormButtons();
    wireStandardEvents();
  }
  ui::TextBox& fieldBox(int parameter) { return control<ui::TextBox>(QStringLiteral("TextBox"), parameter); }
  // Presses the Apply button as a person does.
  void pressApply() { control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click(); }
};

struct TypedCase {
  const char* name;
  qint16 parameter;
  const char* typed;  // UTF-8
  // The row text the device and the file keep of the value; null: refused.
  const char* kept;
  // A part of the refusal's message (the range), "" for none to check.
  const char* message = "";
};

inline const std::vector<TypedCase>& typedCases() {
  static const std::vector<TypedCase> cases = {
      {"Text", 0, "WELL 7", "WELL 7"},
      {"BitFieldTop", 1, "255", "255"},
      {"BitFieldBeyond", 1, "256", nullptr, "between 0 and 255"},
      {"BitFieldBlank", 1, "", nullptr, "empty"},
      {"Uint8Letters", 2, "ab", nullptr, "not a number"},
      {"Uint8Negative", 2, "-1", nullptr, "between 0 and 255"},
      {"Uint8Beyond", 2, "999", nullptr, "between 0 and 255"},
      {"Uint8FullWidthDigits", 2, "\xEF\xBC\x91\xEF\xBC\x92", nullptr, "digits 0 to 9"},
      {"Uint16Top", 3, "65535", "65535"},
      {"Uint16Beyond", 3, "65536", nullptr, "between 0 and 65535"},
      {"Uint32Top", 4, "4294967295", "4294967295"},
      {"Uint32Beyond", 4, "4294967296", nullptr, "between 0 and 4294967295"},
      {"Int8Bottom", 5, "-128", "-128"},
      {"Int8Beyond", 5, "128", nullptr, "between -128 and 127"},
      {"Int16Bottom", 6, "-32768", "-32768"},
      {"Int16Beyond", 6, "32768", nullptr, "between -32768 and 32767"},
      {"Int32Bottom", 7, "-2147483648", "-2147483648"},
      {"Int32Beyond", 7, "2147483648", nullptr, "between -2147483648 and 2147483647"},
      {"SingleValue", 8, "2.25", "2.25"},
      {"SingleBeyond", 8, "9e99", nullptr, "3.402823e+38"},
      {"SingleArabicIndicDigit", 8, "\xD9\xA3", nullptr, "digits 0 to 9"},
      {"SingleNearerZeroThanItHolds", 8, "1.5e-50", nullptr, "nearer 0 than the parameter holds"},
      {"SingleNearerZeroSaysItsRange", 8, "-1.5e-50", nullptr, "between -3.402823e+38 and 3.402823e+38"},
      {"DoubleValue", 9, "12345.5", "12345.5"},
      {"DoubleBeyond", 9, "1e999", nullptr, "not a number"},
      {"TlpNumbers", 10, "230,0,2", "230, 0, 2"},
      {"HourMinute", 11, "1230", "1230"},
      {"HourMinuteBeyond", 11, "65536", nullptr, "between 0 and 65535"},
      {"TimeDate", 12, "01/02/2020 03:04:05", "01/02/2020 03:04:05"},
      {"TimeNoDate", 12, "99/99/2020", nullptr, "not a date"},
      {"TimeFullWidthDigit", 12, "\xEF\xBC\x90" "1/02/2020", nullptr, "digits 0 to 9"},
      {"Dt6Date", 13, "03/04/2021 05:06:07", "03/04/2021 05:06:07"},
      {"Dt6BeyondItsYears", 13, "03/04/2035", nullptr, "not a date"},
  };
  return cases;
}

// The row text of a device field's bytes, as the file keeps the same value.
inline QString rowTextOf(qint16 parameter, const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return ParameterValue::decode(typeOf(parameter), std::span<const std::uint8_t>(data, bytes.size()), 0).fileRowText();
}

}  // namespace typedfields
