// The shared pieces of the log reads and data files: the collection's cancel
// flag, the two-digit year window, date texts and the byte-to-text helpers.
#include "device/kiv_log_support.h"
#include "app/link_state.h"
#include "app/service_slot.h"

#include "dictionary/form_funcs_values.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"

#include <QLocale>

bool gCancelCollection() { return app::linkState().cancelCollection(); }

namespace KivReadWriteSupport {

namespace {
std::shared_ptr<ParameterValueDecoder>& decoder() {
  return app::service<ParameterValueDecoder, "DecodeParameterValue">();
}
}  // namespace

int expandTwoDigitYear(int twoDigits, int currentYear) {
  if (twoDigits < 0 || twoDigits > 99) return twoDigits;
  const int latest = currentYear + 19;
  int year = (latest / 100) * 100 + twoDigits;
  if (year > latest) year -= 100;
  return year;
}

int expandTwoDigitYear(int twoDigits) { return expandTwoDigitYear(twoDigits, QDate::currentDate().year()); }

QDateTime deviceDateTime(int twoDigitYear, int month, int day, int hours, int minutes, int seconds) {
  if (twoDigitYear < 0 || twoDigitYear > 99) return {};
  const QDate date(expandTwoDigitYear(twoDigitYear), month, day);
  const QTime time(hours, minutes, seconds);
  if (!date.isValid() || !time.isValid()) return {};
  return rt::naiveDateTime(date, time);
}

QString gridTimeText(qint32 seconds) {
  return rt::formatDateTime(FormFuncs::ConvertSecondsSince1970ToDate(seconds), QStringLiteral("mm/dd/yyyy hh:nn:ss"));
}

QString fileDateTimeText(const QDateTime& value) {
  if (!value.isValid()) return {};
  return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString fileTimeText(qint32 seconds) { return fileDateTimeText(FormFuncs::ConvertSecondsSince1970ToDate(seconds)); }

QDateTime parseFileDateTime(const QString& text) {
  QDateTime value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!value.isValid()) return {};
  return rt::naiveDateTime(value.date(), value.time());
}

QString userDateTimeText(const QDateTime& value) {
  if (!value.isValid()) return {};
  const QLocale locale;
  const QString dateFormat = locale.language() == QLocale::C ? QStringLiteral("M/d/yyyy")
                                                             : locale.dateFormat(QLocale::ShortFormat);
  return locale.toString(value.date(), dateFormat) + QLatin1Char(' ') +
         value.time().toString(QStringLiteral("HH:mm:ss"));
}

QString userTimeText(qint32 seconds) { return userDateTimeText(FormFuncs::ConvertSecondsSince1970ToDate(seconds)); }

QDateTime parseUserDateTime(const QString& text) {
  QDateTime value;
  if (!rt::parseDateTime(text, value, rt::DateOrder::Locale)) return {};
  return rt::naiveDateTime(value.date(), value.time());
}

QString GetText(std::span<const std::uint8_t> buffer, int first, int last) {
  QString text;
  const int end = std::min<int>(last, static_cast<int>(buffer.size()) - 1);
  for (int i = std::max(first, 0); i <= end; ++i) {
    const std::uint8_t b = buffer[static_cast<std::size_t>(i)];
    if (b >= 32 && b <= 126) text.append(QChar(b));
  }
  return text;
}

QString GetTlpText(std::span<const std::uint8_t> buffer, int i) {
  if (i < 0 || i + 2 >= static_cast<int>(buffer.size())) {
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The TLP lies outside the record."));
  }
  return QStringLiteral("%1,%2,%3").arg(buffer[i]).arg(buffer[i + 1]).arg(buffer[i + 2]);
}

QString DecodeParameterValue(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& value) {
  const std::shared_ptr<ParameterValueDecoder> d = decoder();
  return d ? d->decode(view, pointType, parameter, value) : value;
}

void setParameterValueDecoder(std::shared_ptr<ParameterValueDecoder> d) {
  decoder() = std::move(d);
}

}  // namespace KivReadWriteSupport
