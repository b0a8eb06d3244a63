// Default link services and the program-wide link flags.
#include "link/link_services.h"

#include "app/link_state.h"
#include "app/service_slot.h"
#include "link/frame.h"

bool gCommMonitorOpen() { return app::linkState().commMonitorOpen(); }
bool gAuditLogDownload() { return app::linkState().auditLogDownload(); }

namespace {

std::shared_ptr<LinkDialogs>& dialogs() { return app::serviceWithStandIn<LinkDialogs, "LinkDialogs">(); }

std::shared_ptr<CommMonitor>& monitor() { return app::service<CommMonitor, "CommMonitor">(); }

// The secret exchanges open now, and whether the last request sent was one.
int gSecretScopes = 0;
bool gLastRequestSecret = false;

// Every byte past the header: the data and the CRC.
std::vector<bool> pastHeader(std::size_t n) {
  std::vector<bool> mask(n, false);
  for (std::size_t i = frame::kPosData; i < n; ++i) mask[i] = true;
  return mask;
}

}  // namespace

LinkDialogs& linkDialogs() { return *dialogs(); }
void setLinkDialogs(std::shared_ptr<LinkDialogs> d) { dialogs() = d ? std::move(d) : std::make_shared<LinkDialogs>(); }

CommMonitor* commMonitor() { return monitor().get(); }
void setCommMonitor(std::shared_ptr<CommMonitor> m) {
  monitor() = std::move(m);
  gLastRequestSecret = false;
}

SecretExchange::SecretExchange() { ++gSecretScopes; }
SecretExchange::~SecretExchange() { --gSecretScopes; }
bool secretExchangeActive() { return gSecretScopes > 0; }

namespace {
ReplyCheck* gReplyCheck = nullptr;
}  // namespace

ReplyCheck::ReplyCheck(Answers answers, bool tellsApart)
    : answers_(std::move(answers)), tellsApart_(tellsApart), outer_(gReplyCheck) {
  gReplyCheck = this;
}
bool replyCheckTellsApart() { return gReplyCheck && gReplyCheck->answers_ && gReplyCheck->tellsApart_; }
ReplyCheck::~ReplyCheck() { gReplyCheck = outer_; }
bool replyAnswersRequest(std::span<const std::uint8_t> frame) {
  return !gReplyCheck || !gReplyCheck->answers_ || gReplyCheck->answers_(frame);
}

std::vector<bool> commDebugSecretMask(int kind, std::span<const std::uint8_t> bytes) {
  switch (kind) {
    case kDebugSent:
      gLastRequestSecret = secretExchangeActive();
      return gLastRequestSecret ? pastHeader(bytes.size()) : requestSecretMask(bytes);
    case kDebugReceived:
    case kDebugFlushed:
      // Received bytes may start with foreign ones, so no header can be told
      // apart with certainty: every byte is masked.
      return secretExchangeActive() || gLastRequestSecret ? std::vector<bool>(bytes.size(), true)
                                                          : std::vector<bool>();
    default:
      return {};
  }
}

QString commDebugHexLine(std::span<const std::uint8_t> bytes, const std::vector<bool>& masked) {
  static const char kDigits[] = "0123456789ABCDEF";
  QString line;
  line.reserve(static_cast<qsizetype>(bytes.size()) * 3 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i < masked.size() && masked[i]) {
      line += QLatin1String("** ");
      continue;
    }
    line += QLatin1Char(kDigits[bytes[i] >> 4]);
    line += QLatin1Char(kDigits[bytes[i] & 0x0F]);
    line += QLatin1Char(' ');
  }
  return line;
}

std::vector<bool> requestSecretMask(std::span<const std::uint8_t> f) {
  if (f.size() < static_cast<std::size_t>(frame::kOverhead) || f[frame::kPosOpcode] != frame::kLoginOpcode) return {};
  int from = 0;
  int to = 0;  // one past the password
  switch (f[frame::kPosDataLength]) {
    case 5: case 6: case 11: from = 9; to = 11; break;     // short login and logout: 16-bit password
    case 70: case 71: case 76: from = 36; to = 76; break;  // long login and logout: enciphered password
    default: return {};
  }
  std::vector<bool> mask(f.size(), false);
  for (int i = from; i < to && i < static_cast<int>(f.size()); ++i) mask[static_cast<std::size_t>(i)] = true;
  mask[f.size() - 1] = mask[f.size() - 2] = true;  // the CRC
  return mask;
}
