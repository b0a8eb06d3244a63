// The EFM conversion's rules apart from its window.
#include "collect/efm_conversion.h"

#include <QDir>
#include <QLocale>

#include "collect/efm_converter.h"
#include "plugin/component.h"
#include "runtime/text.h"

namespace efmconv {

namespace {

// The rows keep the order the header lists. Flow-Cal has two rows that share one library and
// differ only in cfxVersion; the 0 in the other two is never compared.
const Component kComponents[kComponentCount] = {
    {"ctlRozo1", "Brennic.ROZO", "Brennic.so", kRozo, 0},
    {"ctlDorvex1", "Dorvex.ctlDorvex", "Dorvex.so", kAgaDet, 0},
    {"ZiroVev1", "CoastalFlowFilter.ZiroVev", "DodaRodUvuvuv.so", kFlowCal, 5},
    {"cfx8filter", "CoastalFlowFilter.cfx8", "DodaRodUvuvuv.so", kFlowCal, 8},
};

}  // namespace

const Component* components() { return kComponents; }

// cfxVersion counts only for kFlowCal: kRozo with version 8 still gives ctlRozo1, while kFlowCal
// with version 7 gives null, so callers must check the result.
const Component* componentOf(ConversionType type, int cfxVersion) {
  for (const Component& c : kComponents)
    if (c.type == type && (type != kFlowCal || c.cfxVersion == cfxVersion)) return &c;
  return nullptr;
}

bool offered(ConversionType type) {
  for (const Component& c : kComponents)
    if (c.type == type && plugin::libraryExists(QString::fromLatin1(c.file))) return true;
  return false;
}

int initialConversion(int preferred) {
  // The range test comes before the cast, so a value such as -1 falls through to the fixed order
  // below: with only the kAgaDet library present, a preferred 0 yields 2.
  if (preferred >= kRozo && preferred <= kAgaDet && offered(static_cast<ConversionType>(preferred))) return preferred;
  for (int t : {kFlowCal, kRozo, kAgaDet})
    if (offered(static_cast<ConversionType>(t))) return t;
  return -1;
}

std::unique_ptr<EfmConverter> createComponent(const Component& component) {
  return plugin::create<EfmConverter>(QString::fromLatin1(component.file), QString::fromLatin1(component.identifier));
}

QStringList loadFailures() {
  QStringList failures;
  for (const Component& c : kComponents) {
    const QString failure = plugin::loadFailure(QString::fromLatin1(c.file));
    // Two components share a library and would report the same sentence twice; the contains test
    // keeps one.
    if (!failure.isEmpty() && !failures.contains(failure)) failures << failure;
  }
  return failures;
}

QString forbiddenNameCharacters() { return QStringLiteral("\\/:*?\"<>|"); }

bool hasForbiddenCharacter(const QString& name) {
  for (QChar c : forbiddenNameCharacters())
    if (name.contains(c)) return true;
  return false;
}

QString cleanMeterName(const QString& name) {
  QString out = name;
  const QString forbidden = forbiddenNameCharacters();
  // Replacement is one for one, so "a/b:c" becomes "a b c" and the length changes only in the cut
  // below.
  for (QChar& c : out)
    if (forbidden.contains(c) || c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  out = out.left(kMaxNameLength);
  // This runs last, on the final text: an empty name gives "_" and ".." gives "__".
  if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..")) out = QString(std::max<qsizetype>(out.size(), 1), QLatin1Char('_'));
  return out;
}

QString namePrefix(bool addressAndGroup, qint16 address, qint16 group, bool collectionDate, const QDateTime& date) {
  QString prefix;
  if (addressAndGroup)
    prefix += QStringLiteral("A") + QString::number(address) + QStringLiteral("G") + QString::number(group) +
              QLatin1Char('_');
  if (collectionDate) {
    // Month names are English whatever the user's locale: address 1, group 2 and 5 March 2024
    // 14:30 give "A1G2_05Mar2024_1430_".
    const QLocale english(QLocale::English);
    prefix += date.toString(QStringLiteral("dd")) + english.monthName(date.date().month(), QLocale::ShortFormat) +
              date.toString(QStringLiteral("yyyy_HHmm")) + QLatin1Char('_');
  }
  return prefix;
}

QString uniqueBaseName(const QString& folder, const QString& base, const QStringList& patterns) {
  QStringList filters;
  for (const QString& p : patterns) filters << base + QLatin1Char('*') + p;
  const QStringList matches = QDir(folder).entryList(filters, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  qint16 counter = 0;
  for (const QString& m : matches) {
    // The counter ends at no less than the number of matches and above the number read after each
    // match's last underscore. "M.cfx" alone gives "M_1"; "M_7.cfx" alone gives "M_8", since 7 + 1
    // exceeds 1.
    ++counter;
    const int underscore = m.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0) continue;
    const QString after = m.mid(underscore + 1);
    int digits = 0;
    while (digits < after.size() && after.at(digits).isDigit()) ++digits;
    // At most four digits are read, which keeps n + 1 within qint16.
    const int n = digits == 0 ? 0 : after.left(std::min(digits, 4)).toInt();
    if (n + 1 > counter) counter = static_cast<qint16>(n + 1);
  }
  return counter > 0 ? base + QLatin1Char('_') + QString::number(counter) : base;
}

}  // namespace efmconv
