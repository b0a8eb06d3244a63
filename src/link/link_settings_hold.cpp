// The counted hold of the link's retries and reply time-out.
#include "link/link_settings_hold.h"

namespace {

// One set of kept values for the program's link: every hold shares them.
struct Kept {
  int holders = 0;
  qint16 retries = 0;
  float timeout = 0.0f;
};

Kept& kept() {
  static Kept k;
  return k;
}

}  // namespace

std::shared_ptr<LinkSettingsHold> LinkSettingsHold::take(std::shared_ptr<LinkSettings> settings, qint16 retries,
                                                         float timeoutSeconds) {
  if (!settings) return nullptr;
  Kept& k = kept();
  if (k.holders == 0) {
    k.retries = settings->NumRetries();
    k.timeout = settings->TotalTimeoutConstant();
  }
  ++k.holders;
  settings->NumRetries(retries);
  settings->TotalTimeoutConstant(timeoutSeconds);
  return std::shared_ptr<LinkSettingsHold>(new LinkSettingsHold(std::move(settings)));
}

LinkSettingsHold::~LinkSettingsHold() {
  Kept& k = kept();
  if (k.holders <= 0) return;
  if (--k.holders > 0) return;
  settings_->NumRetries(k.retries);
  settings_->TotalTimeoutConstant(k.timeout);
}

qint16 LinkSettingsHold::savedRetries() const { return kept().retries; }
float LinkSettingsHold::savedTimeout() const { return kept().timeout; }
int LinkSettingsHold::holders() { return kept().holders; }
