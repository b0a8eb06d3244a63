// ReplyTimeoutRaise: raises the link's reply time-out for a scope (a long
// transfer whose device needs longer to answer each request), or sets it to
// a given value (`SetTo`), and puts the time-out back however the scope
// ends, an exception included.
#pragma once

#include "link/link_settings.h"

class ReplyTimeoutRaise {
 public:
  // The time-out for the scope, whatever it was before.
  struct SetTo {
    float seconds;
  };
  ReplyTimeoutRaise(LinkSettings& settings, float extraSeconds)
      : settings_(settings), kept_(settings.TotalTimeoutConstant()) {
    settings_.TotalTimeoutConstant(kept_ + extraSeconds);
  }
  ReplyTimeoutRaise(LinkSettings& settings, SetTo to) : settings_(settings), kept_(settings.TotalTimeoutConstant()) {
    settings_.TotalTimeoutConstant(to.seconds);
  }
  ~ReplyTimeoutRaise() { settings_.TotalTimeoutConstant(kept_); }
  ReplyTimeoutRaise(const ReplyTimeoutRaise&) = delete;
  ReplyTimeoutRaise& operator=(const ReplyTimeoutRaise&) = delete;

 private:
  LinkSettings& settings_;
  float kept_;
};
