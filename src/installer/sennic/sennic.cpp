#include "installer/sennic/sennic.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace installer::sennic {

double versionNumber(const std::string& text) {
  // The installer's own locale may read a comma as the decimal point.
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (!c) return 0;
  return ::strtod_l(text.c_str(), nullptr, c);
}

std::optional<std::string> valueText(const std::optional<std::string>& value) {
  if (!value || value->size() > kValueBuffer) return std::nullopt;
  std::string text = value->substr(0, value->find('\0'));
  if (text.size() >= kValueBuffer) text.resize(kValueBuffer - 1);
  return text;
}

bool isDataAccessPresent(const RegistrySource& registry) {
  const std::optional<std::string> text = valueText(registry());
  if (!text) return false;
  return versionNumber(*text) >= kFirstPresent;
}

void reportFailure(unsigned status, const MessageSink& show) {
  if (status != 0) show("FAILURE");
}

unsigned checkForDataAccess(Session& session, const RegistrySource& registry, const MessageSink& show) {
  if (isDataAccessPresent(registry)) {
    // A failure here goes unreported: the package then installs the
    // components again, which does no harm.
    session.setProperty("MDACISPRESENT", "1");
    return 0;
  }
  if (session.evaluateCondition("MDACINSTALLCMD") == Condition::True) return 0;
  reportFailure(session.setProperty("MDACINSTALLCMD", kQuietSetupCommand), show);
  return 0;
}

}  // namespace installer::sennic
