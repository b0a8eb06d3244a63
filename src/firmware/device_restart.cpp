// The flash waits and the reconnect loop after a firmware restart.
#include "firmware/device_restart.h"

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "dictionary/config_reply_cache.h"
#include "firmware/status_colours.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "views/views.h"

namespace firmware {

namespace {

// Byte 6 of the configuration reply is 0 while the device waits for firmware.
constexpr int kUpdateModeByte = 6;

bool cancelled(const RestartHost& host) {
  return (host.stillOpen && !host.stillOpen()) || (host.cancelRequested && host.cancelRequested());
}

// Waits `seconds` seconds one at a time; false when cancelled meanwhile.
bool waitSeconds(const RestartHost& host, int seconds) {
  for (int i = 0; i < seconds; ++i) {
    app::delay(1000);
    if (cancelled(host)) return false;
  }
  return true;
}

bool identifiedOutsideUpdateMode(clsView& view) {
  clsKiv* kiv = view.as<clsKiv>();
  if (!kiv) return false;
  try {
    if (!kiv->Reconnect(view)) return false;
  } catch (const rt::Error&) {
    return false;
  }
  const ConfigReplyCache* config = view.as<ConfigReplyCache>();
  return config && config->KivConfig(kUpdateModeByte) != 0;
}

}  // namespace

RestartPlan flagshipCpuPlan() { return {}; }

int waitWhileFlashing(const RestartPlan& plan, const RestartHost& host, bool compressed) {
  // The restarting device drops the line: the program lets it go first,
  // since the line it would lose is reopened after the wait anyway.
  commForm().ClosePort();
  app::delay(plan.firstPauseMs);
  if (host.lamps) host.lamps(true);
  int outcome = kCompleted;
  if (compressed && plan.decompressSeconds > 0) {
    if (host.status) host.status(QStringLiteral("Waiting for device to decompress image file."), QColor());
    if (!waitSeconds(host, plan.decompressSeconds)) outcome = kCancelled;
  }
  if (outcome == kCompleted) {
    if (host.status) host.status(QStringLiteral("Waiting for device to flash memory."), QColor());
    if (!waitSeconds(host, plan.flashSeconds)) outcome = kCancelled;
  }
  if (host.lamps) host.lamps(false);
  if (outcome == kCancelled) {
    // The line stays closed: the update says so, and the main window shows the link as it is.
    if (host.status) host.status(QStringLiteral("Firmware Update CANCELLED."), firmware::kYellow);
    KivReadWriteSupport::ShowOffLine();
    programRegistry().EnableMenuItems();
  }
  return outcome;
}

int reconnectAfterRestart(const std::shared_ptr<clsView>& view, const RestartPlan& plan, const RestartHost& host) {
  int outcome = kFailed;
  if (host.status) host.status(QStringLiteral("Trying to reconnect to device."), QColor());
  if (plan.reconnectBaud > 0) gComm().BaudRate(plan.reconnectBaud);
  // The restarted device dropped the line: the link opens again on the
  // same settings (its result shows in the attempts that follow).
  commForm().OpenCommPort(-1, false);
  for (int attempt = 0; attempt < plan.attempts && view; ++attempt) {
    if (host.dot) host.dot();
    clsKiv* kiv = view->as<clsKiv>();
    bool answered = false;
    try {
      answered = kiv && readConfigAnswer(*kiv, false) == 0;
    } catch (const rt::Error&) {
      answered = false;
    }
    if (answered) {
      app::delay(plan.settleMs);
      if (cancelled(host)) {
        outcome = kCancelled;
        break;
      }
      if (identifiedOutsideUpdateMode(*view)) {
        outcome = kCompleted;
        break;
      }
    }
    app::delay(plan.attemptPauseMs);
    if (cancelled(host)) {
      outcome = kCancelled;
      break;
    }
  }
  if (host.status) {
    if (outcome == kCancelled) host.status(QStringLiteral("Reconnect to device CANCELLED."), firmware::kYellow);
    else if (outcome == kFailed) host.status(QStringLiteral("Reconnect to device FAILED."), firmware::kRed);
    else host.status(QStringLiteral("Reconnect to device COMPLETED."), QColor());
  }
  return outcome;
}

}  // namespace firmware
