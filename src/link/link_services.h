// What the device link asks of the windows above it: the connect progress
// window's Cancel, the modem call progress window, the directory entry
// editor, the modem disconnect notice, the main window's enabling and the
// communications monitor. The windows install their implementation when
// they exist; until then (and in tests) the defaults below record nothing
// and answer "not loaded".
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <functional>
#include <span>
#include <vector>
#include "app/link_state.h"

class LinkDialogs {
 public:
  virtual ~LinkDialogs() = default;

  // The connect progress window ("frmDirectConnect") is loaded and its
  // Cancel has been pressed.
  virtual bool connectProgressCancelled() { return false; }

  // The modem call progress window ("frmCallProgress").
  virtual void showCallProgress() {}
  virtual void setCallProgressStatus(const QString& /*text*/) {}
  virtual void setCallState(const QString& /*text*/) {}
  virtual void unloadCallProgress() {}

  // The directory entry editor ("frmKivDirectoryCommSetup").
  virtual bool entryEditorLoaded() { return false; }
  virtual void hideEntryEditor() {}
  virtual void showEntryEditorOnTop() {}
  virtual void unloadEntryEditor() {}

  // The notice that asks the user to wait while the modem hangs up.
  virtual void showModemDisconnectNotice() {}
  virtual void unloadModemDisconnectNotice() {}

  // Enabling of the main window.
  virtual void setMainWindowEnabled(bool /*enabled*/) {}
};

LinkDialogs& linkDialogs();
void setLinkDialogs(std::shared_ptr<LinkDialogs> dialogs);

// Line kinds of the communications monitor.
enum CommDebugKind : int {
  kDebugSent = 0,      // a request frame as written
  kDebugReceived = 1,  // every byte received during an attempt
  kDebugFlushed = 2,   // stale bytes flushed before a request
  kDebugText = 99,     // a status text that reports a protocol error
};

// The communications monitor window, while it is open.
class CommMonitor {
 public:
  virtual ~CommMonitor() = default;
  virtual void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) = 0;
};

// A monitor line of bytes: each byte as two upper-case hexadecimal digits and a
// blank; a byte whose entry in `masked` is true shows as "** " instead.
QString commDebugHexLine(std::span<const std::uint8_t> bytes, const std::vector<bool>& masked = {});

// Which bytes of a request frame hold a secret: the password of a login or
// logout request, and the CRC that would give a short password away. Empty
// when the frame holds none.
std::vector<bool> requestSecretMask(std::span<const std::uint8_t> frame);

// While one of these lives, the exchanges carry a secret the caller knows of
// (a network join or encryption key written or read): the monitor shows the
// data and CRC bytes of their requests as "** " (the addresses, opcode and
// length stay), and every byte received or flushed after such a request (a
// late reply too) until the next request that carries none.
class SecretExchange {
 public:
  SecretExchange();
  ~SecretExchange();
  SecretExchange(const SecretExchange&) = delete;
  SecretExchange& operator=(const SecretExchange&) = delete;
};
bool secretExchangeActive();

// While one of these lives, a reply of the request's own opcode answers the
// request only when `answers` says so of its frame (header, data and CRC). The
// protocol carries no sequence number. A reply that comes after its request
// has timed out can come during the wait for another request of the same
// opcode. Only what the reply echoes of its request tells the two apart. A
// reply that does not answer is shown in the monitor and dropped, and the wait
// goes on. If the time-out passes with no other reply, the attempt fails and
// the request is tried again. If the last attempt fails this way, its last
// dropped reply is handed back, so the caller can say how it differs. Error
// replies, and replies whose CRC fails, are never judged.
// A check that cannot tell every other request's reply apart (`tellsApart`
// false: an FST code chunk, which echoes no offset) leaves the link to skip
// the replies still owed to earlier attempts first.
class ReplyCheck {
 public:
  using Answers = std::function<bool(std::span<const std::uint8_t> frame)>;
  explicit ReplyCheck(Answers answers, bool tellsApart = true);
  ~ReplyCheck();
  ReplyCheck(const ReplyCheck&) = delete;
  ReplyCheck& operator=(const ReplyCheck&) = delete;

 private:
  Answers answers_;
  bool tellsApart_;
  ReplyCheck* outer_;
  friend bool replyAnswersRequest(std::span<const std::uint8_t> frame);
  friend bool replyCheckTellsApart();
};
// True while the innermost check in force tells every other reply apart.
bool replyCheckTellsApart();
// True when no check is in force, or the innermost one takes `frame`.
bool replyAnswersRequest(std::span<const std::uint8_t> frame);

// The monitor's mask of a line of `kind` of `count` bytes: empty when it shows
// no secret. A sent line settles whether the bytes that follow it are secret.
std::vector<bool> commDebugSecretMask(int kind, std::span<const std::uint8_t> bytes);

// True while the communications monitor window is open; nothing is logged otherwise.
bool gCommMonitorOpen();
CommMonitor* commMonitor();
void setCommMonitor(std::shared_ptr<CommMonitor> monitor);

// True after the user agreed at a login to download a full audit log: error
// replies of the "other" class then count as success.
bool gAuditLogDownload();
