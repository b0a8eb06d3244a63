// The teller of the link's notices, held by the program context.
#include "link/link_notices.h"

#include "app/service_slot.h"

namespace {
std::shared_ptr<LinkNoticeTeller>& teller() { return app::service<LinkNoticeTeller, "LinkNotices">(); }
}  // namespace

void setLinkNoticeTeller(std::shared_ptr<LinkNoticeTeller> t) { teller() = std::move(t); }

void tellLinkNotice(const rt::Failure& notice) {
  // Held for the call: the teller's box lets events run, which may replace it.
  if (const std::shared_ptr<LinkNoticeTeller> t = teller()) t->tell(notice);
}
