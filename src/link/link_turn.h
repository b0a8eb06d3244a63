// LinkTurn: the one way to wait for a free link.
//
// While an exchange waits for its reply, a request started from an event
// handler would be refused (the link is busy): whatever must talk to the
// device then waits its turn. A turn runs its action at once when the link
// is free, or as soon as the exchange under way has ended. When the link it
// waited for closes meanwhile (the port closed, the communication form
// unloaded), the action never runs: the turn ends with its failure instead,
// since the action would reach no device or another one.
#pragma once

#include <functional>
#include <memory>

#include "app/timer.h"

class frmComm;

class LinkTurn {
 public:
  using Action = std::function<void()>;

  LinkTurn();
  ~LinkTurn();
  LinkTurn(const LinkTurn&) = delete;
  LinkTurn& operator=(const LinkTurn&) = delete;

  // True while an exchange waits for its reply.
  static bool busy();

  // Runs `action` now when the link is free; otherwise once it is free, or
  // `failed` (when given) when the link closes first. A turn holds one
  // action: a later call replaces the waiting one.
  void whenFree(Action action, Action failed = {});
  // True while an action waits.
  bool waiting() const { return static_cast<bool>(action_); }
  // Drops the waiting action without running either callback.
  void cancel();
  // Decides a waiting action now (the program ends): it runs when the link
  // is free and still open, its failure runs otherwise.
  void finishNow();

 private:
  void check();
  void end(bool free);
  bool linkClosed() const;

  Action action_;
  Action failed_;
  std::weak_ptr<frmComm> link_;  // the communication form the action waits for
  quint64 closings_ = 0;         // its closings when the wait began
  app::Timer timer_;
};
