// The ".960" configuration file's value encodings.
#include "views/config_file_format.h"

#include "dictionary/config_reply_cache.h"
#include "dictionary/parameter_value.h"
#include "dictionary/tlp_text.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace ConfigFileFormat {

QByteArray bytesOf(const db::Value& value) {
  switch (value.type()) {
    case db::Value::Type::Null:
      return {};
    case db::Value::Type::Blob:
      return value.toByteArray();
    case db::Value::Type::Text:
      return rt::toAnsi(value.toString());
    default:
      return rt::toAnsi(value.toString());
  }
}

db::Value valueOf(const QByteArray& bytes) {
  // An empty byte string is still a BLOB, never Null: readers tell an empty
  // image from a missing one.
  return db::Value(bytes.isNull() ? QByteArray("") : bytes);
}

QByteArray joinDisplayImage(const QByteArray& data, const QByteArray& data2) {
  if (!data2.isEmpty() && data.size() != kDisplayDataBytes)
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("The display image's second part does not follow a full first part."));
  return data + data2;
}

QByteArray storedConfig(const ConfigReplyCache& reply) {
  QByteArray bytes(kConfigBytes, '\0');
  for (int i = 0; i < kConfigBytes; ++i) bytes[i] = static_cast<char>(reply.KivConfig(i));
  return bytes;
}

QByteArray storedPosition(const ConfigReplyCache& reply) {
  QByteArray bytes(kPositionBytes, '\0');
  for (int i = 0; i < kPositionBytes; ++i) bytes[i] = static_cast<char>(reply.PointTypePosition(i));
  return bytes;
}

QByteArray fixedBytes(const QByteArray& bytes, int size) { return bytes.left(size).leftJustified(size, '\0'); }

qint16 parameterOfKey(const QString& key, qint16 pointType) {
  const qsizetype dot = key.indexOf(QLatin1Char('.'));
  bool typeOk = false, parameterOk = false;
  const int type = dot > 0 ? key.left(dot).toInt(&typeOk) : 0;
  const int parameter = dot > 0 ? key.mid(dot + 1).toInt(&parameterOk) : 0;
  if (!typeOk || !parameterOk || type != pointType || parameter < 0 || parameter > 255)
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("The value key \"%1\" names no parameter of point type %2.").arg(key).arg(pointType));
  return static_cast<qint16>(parameter);
}

QString tlpValueText(const TLPRecord& tlp) {
  return ParameterValue(ValueType::ofCode(kDataTypeTLP, 3), tlp).fileRowText();
}

qint16 wholeNumber(const QString& text) { return rt::cInt(text); }

double leadingNumber(const QString& text) { return rt::val(text); }

qint16 wholeNumber(const ParameterValue& value) { return wholeNumberOf(value); }

double leadingNumber(const ParameterValue& value) { return leadingNumberOf(value); }

}  // namespace ConfigFileFormat
