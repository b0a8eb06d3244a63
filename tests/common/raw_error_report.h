// Whether a box shown to a person is a run-time error's report rather than
// a message that says what to do: the error's number ("Error # 13",
// "Error13", "Apply Error 6"), or its bare standard description.
#pragma once

#include <QRegularExpression>
#include <QString>

inline bool isRawErrorReport(const QString& text) {
  static const QRegularExpression raw(QStringLiteral(
      "Error\\s*#|\\bError\\s*-?\\d+|Error-?\\d+|Object variable|Type mismatch|Subscript out of range|"
      "Invalid procedure call|Application-defined or object-defined error"));
  return raw.match(text).hasMatch();
}
