#include "installer/sennic/sennic.h"

namespace installer::sennic {

std::optional<std::string> valueText(const std::optional<std::string>& value) {
  if (!value || value->size() > kValueBuffer) return std::nullopt;
  std::string text = value->substr(0, value->find('\0'));
  if (text.size() >= kValueBuffer) text.resize(kValueBuffer - 1);
  return text;
}

bool isDataAccessPresent(const RegistrySource& registry) {
  const std::optional<std::string> text = valueText(registry());
  if (!text) return false;
  const std::optional<Version> version = leadingVersion(*text);
  return version && *version >= kFirstPresent;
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
