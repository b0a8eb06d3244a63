// What the link has to tell a person when no caller asked: a modem call that
// dropped, a line lost while the program was idle or in the middle of an
// exchange, a port that failed to close. The link shows nothing itself: it
// hands each notice to the teller the program installs (the main window's,
// which shows it in a box); with none installed it is not told.
#pragma once

#include "runtime/failure.h"

#include <memory>

class LinkNoticeTeller {
 public:
  virtual ~LinkNoticeTeller() = default;
  virtual void tell(const rt::Failure& notice) = 0;
};

void setLinkNoticeTeller(std::shared_ptr<LinkNoticeTeller> teller);
// Hands one notice to the installed teller.
void tellLinkNotice(const rt::Failure& notice);
