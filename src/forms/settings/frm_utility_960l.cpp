// The Kiv960L's weights-and-measures lock form: its layout, the refresh of
// the lock display, the guarded lock request and the configuration commands.
#include "forms/settings/frm_utility_960l.h"

#include "device/configuration_lock_requests.h"
#include "device/wm_lock_guard.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "forms/window_ids.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "formkit/write_failure.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

constexpr qint16 kSystem = 91;
constexpr qint16 kClockPoint = 136;
constexpr int kLockStateBox = 4;
constexpr int kCrcValueBox = 5;
constexpr int kRollbacksBox = 6;
constexpr int kStatusValueBox = 7;
constexpr int kUnusedBox = 8;
constexpr qint16 kCommandParameter = 61;
constexpr qint16 kStatusParameter = 62;
// The last second of a minute in which a request may leave: the device mixes
// the guard code from its own minute when the request arrives.
constexpr int kLastSendSecond = 55;

// A padlock, shut or open, drawn in the system's colours.
QPixmap padlock(bool locked) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body = locked ? QColor(176, 32, 32) : QColor(32, 128, 48);
  QPen shackle(QColor(96, 96, 96), 3.5);
  p.setPen(shackle);
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  const double left = 9, right = 23, top = 4, base = 15;
  arc.moveTo(left, base);
  arc.lineTo(left, 11);
  arc.arcTo(left, top, right - left, 14, 180, -180);
  // An open lock's shackle is lifted and stands free on one side.
  arc.lineTo(right, locked ? base : 9);
  if (!locked) p.translate(0, -2);
  p.drawPath(arc);
  p.resetTransform();
  p.setPen(QPen(body.darker(140), 1));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(5, 14, 22, 16), 3, 3);
  p.setBrush(QColor(240, 240, 240));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(16, 20.5), 2.5, 2.5);
  p.drawRect(QRectF(15, 21, 2, 5));
  return pixmap;
}

bool numberOf(const QString& text, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

int wholeOf(const QString& text) {
  double v = 0;
  if (!numberOf(text, v)) return 0;
  return static_cast<int>(std::nearbyint(v));
}

// A whole number of a value read; false when it holds none.
bool wholeValue(const ParameterValue& value, int& number) {
  if (const auto* n = value.as<qint64>()) {
    number = static_cast<int>(*n);
    return true;
  }
  double v = 0;
  if (!numberOf(value.toText(nullptr), v)) return false;
  number = static_cast<int>(std::nearbyint(v));
  return true;
}

}  // namespace

QString frmUtility960L::LockStatusText(int code) {
  static const char* const kTexts[] = {"Calculating CRC...",     "Saving configuration...",
                                       "Rolling back configuration...", "Creating constant log...",
                                       "Error calculating CRC.", "Error saving configuration.",
                                       "Error rolling back.",    "Error creating constant log."};
  if (code < 1 || code > 8) return {};
  return QString::fromLatin1(kTexts[code - 1]);
}

QString frmUtility960L::crcText(const QString& valueRead) {
  bool ok = false;
  const QString text = valueRead.trimmed();
  qulonglong v = text.toULongLong(&ok);
  if (!ok) {
    // A value kept signed (a file of an older program) is the same 32 bits.
    const qlonglong s = text.toLongLong(&ok);
    if (!ok) return text.isEmpty() ? QStringLiteral("0") : QString();
    v = static_cast<qulonglong>(s);
  }
  v &= 0xFFFFFFFFull;
  return v == 0 ? QStringLiteral("0") : QString::number(v, 16).toUpper();
}

frmUtility960L::frmUtility960L()
    : PointForm(win::frmUtility960L.toString(), QStringLiteral("Weights and Measures Parameters Lock/Unlock"), kSystem,
                {.tagBoxIndex = -1,
                 .autoScan = false,
                 .copyPaste = false,
                 .pointList = false,
                 // Every value is of the device's one system point.
                 .openingPoint = [](qint16) { return qint16(1); }}) {
  using namespace controlarray;
  beginFrame(kFrame, 0, QStringLiteral("Lock/Unlock"));
  beginRow();
  addLabel(kLabel, 0, QStringLiteral("Current State :")).setWidth(1700);
  for (int locked = 0; locked < 2; ++locked) {
    if (locked) sameRow();
    ui::Frame& panel = beginFrame(QStringLiteral("frState"), locked, {});
    beginRow();
    ui::Label& picture = addLabel(QStringLiteral("imgState"), locked, {});
    picture.label()->setPixmap(padlock(locked == 1));
    picture.setWidth(540);
    sameRow();
    addLabel(QStringLiteral("lblState"), locked, locked ? QStringLiteral("Locked") : QStringLiteral("Unlocked"));
    end();
    end();
    borderless(panel);
  }
  end();
  beginRow();
  addLabel(kLabel, 1, QStringLiteral("Action :")).setWidth(1700);
  sameRow();
  addCommandButton(kCommandButton, kButtonUnlock, QStringLiteral("Unlock")).setWidth(1400);
  sameRow();
  addCommandButton(kCommandButton, kButtonLock, QStringLiteral("Lock")).setWidth(1400);
  end();
  end();

  beginFrame(kFrame, 1, QStringLiteral("Locked Configuration"));
  ui::TextBox& crc = addTextBox(kTextBox, kCrcBox, {}, QStringLiteral("CRC :"));
  makeDisplayOnly(crc);
  crc.setWidth(2400);
  box(kTimeStampBox, Bind(58), QStringLiteral("Time Stamp :"), kDisplay).setWidth(2400);
  box(kVersionBox, Bind(59), QStringLiteral("Version :"), kDisplay).setWidth(2400);
  beginRow();
  addCommandButton(kCommandButton, kButtonRollbackPrevious, QStringLiteral("Rollback to Previous")).setWidth(2300);
  sameRow();
  addCommandButton(kCommandButton, kButtonConstantLog, QStringLiteral("Create Constant Log")).setWidth(2300);
  sameRow();
  addCommandButton(kCommandButton, kButtonRollbackCurrent, QStringLiteral("Rollback to Current")).setWidth(2300);
  end();
  end();

  box(kLockStateBox, Bind(51), {}, kHidden);
  box(kCrcValueBox, Bind(57), {}, kHidden);
  box(kRollbacksBox, Bind(60), {}, kHidden);
  box(kStatusValueBox, Bind(62), {}, kHidden);
  box(kUnusedBox, Bind(63), {}, kHidden);
  addLabel(kLabel, 2, QStringLiteral("Status :"));
  ui::TextBox& status = addTextBox(kTextBox, kStatusBox, {});
  makeDisplayOnly(status);
  status.setWidth(5900);
  status.setText(QStringLiteral("This is the text of the current status."));
  finish();
  // OK does nothing here, and nothing is edited to apply.
  cmdButton(kButtonOK).setVisible(false);
  cmdButton(kButtonApply).setVisible(false);
  cmdButton(kButtonApply).setEnabled(false);
}

bool frmUtility960L::showsLocked() const {
  return control<ui::Frame>(QStringLiteral("frState"), 1).Visible();
}

void frmUtility960L::updateDerivedControls() {
  PointForm::updateDerivedControls();
  RefreshLockDisplay();
}

void frmUtility960L::RefreshLockDisplay() {
  bool locked = false;
  auto& unlockedPanel = control<ui::Frame>(QStringLiteral("frState"), 0);
  auto& lockedPanel = control<ui::Frame>(QStringLiteral("frState"), 1);
  const int state = wholeOf(TextBox(kLockStateBox).Text());
  if (state == 0) {
    cmdButton(kButtonLock).setVisible(true);
    cmdButton(kButtonUnlock).setVisible(false);
    unlockedPanel.setVisible(true);
    lockedPanel.setVisible(false);
  } else if (state == 1) {
    cmdButton(kButtonUnlock).setVisible(true);
    cmdButton(kButtonLock).setVisible(false);
    lockedPanel.setVisible(true);
    unlockedPanel.setVisible(false);
    locked = true;
  }
  // Nothing changes a device for a read-only user, or in a file.
  const bool acts = !mReadOnly && isOnlineView();
  const int rollbacks = wholeOf(TextBox(kRollbacksBox).Text());
  const bool current = !locked && (rollbacks == 1 || rollbacks == 3);
  const bool previous = !locked && (rollbacks == 2 || rollbacks == 3);
  cmdButton(kButtonRollbackCurrent).setEnabled(acts && current);
  cmdButton(kButtonRollbackPrevious).setEnabled(acts && previous);
  cmdButton(kButtonConstantLog).setEnabled(acts && locked);
  cmdButton(kButtonLock).setEnabled(acts);
  cmdButton(kButtonUnlock).setEnabled(acts);
  TextBox(kCrcBox).setText(crcText(TextBox(kCrcValueBox).Text()));
  TextBox(kStatusBox).setText(LockStatusText(wholeOf(TextBox(kStatusValueBox).Text())));
  mDataChanged = false;
}

void frmUtility960L::warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

void frmUtility960L::reread() {
  bool saved = false;
  Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, true);
  UpdateFormControls();
}

void frmUtility960L::ownButtonClicked(int index) {
  if (index < kButtonUnlock || index > kButtonRollbackCurrent) return;
  // Refused in the operation itself, whatever enabled the button.
  if (mReadOnly) {
    warn(QStringLiteral("A read-only user may not lock, unlock or roll back the configuration."));
    return;
  }
  if (!isOnlineView()) return;
  ui::FormRef<frmUtility960L> self(this);
  if (index == kButtonUnlock || index == kButtonLock) {
    const bool sent = SendLockRequest(index == kButtonLock ? wmlock::kLock : wmlock::kUnlock);
    if (!self) return;
    if (!sent) warn(QStringLiteral("Lock/Unlock FAILED."));
  } else {
    SendConfigCommand(index);
  }
  if (!self) return;
  reread();
}

bool frmUtility960L::ReadLockClockValues(quint8& minutes, quint8& clockValue) {
  ui::FormRef<frmUtility960L> self(this);
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  for (int wait = 0;; ++wait) {
    ParameterList list = parameterList({{kClockPoint, 1, 0}, {kClockPoint, 1, 1}, {kClockPoint, 1, 6}});
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) return false;
    int seconds = 0, m = 0, v = 0;
    if (!wholeValue(list[0].value, seconds) || !wholeValue(list[1].value, m) || !wholeValue(list[2].value, v))
      return false;
    if (seconds <= kLastSendSecond) {
      minutes = static_cast<quint8>(m);
      clockValue = static_cast<quint8>(v);
      return true;
    }
    if (wait >= kClockWaitSeconds) {
      warn(QStringLiteral("The device clock did not pass the end of its minute within %1 seconds.")
               .arg(kClockWaitSeconds));
      return false;
    }
    FormFuncs::Delay(1000);
    if (!self) return false;
  }
}

bool frmUtility960L::SendLockRequest(int action) {
  try {
    quint8 minutes = 0, clockValue = 0;
    if (!ReadLockClockValues(minutes, clockValue)) return false;
    if (wmlock::sendLockRequest(*parentView(), minutes, clockValue, action) != 0) return false;
    FormFuncs::Delay(2000);
    return true;
  } catch (const rt::Error& e) {
    warn(QStringLiteral("%1: Error %2\r\n%3").arg(Name()).arg(e.number()).arg(e.description()));
    return false;
  }
}

void frmUtility960L::SendConfigCommand(int button) {
  QString caption;
  int command = 0;
  switch (button) {
    case kButtonRollbackPrevious:
      caption = QStringLiteral("Rollback to Previous");
      command = 2;
      break;
    case kButtonConstantLog:
      caption = QStringLiteral("Create Constant Log");
      command = 3;
      break;
    default:
      caption = QStringLiteral("Rollback to Current");
      command = 1;
      break;
  }
  ui::FormRef<frmUtility960L> self(this);
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return;
  ParameterList write = parameterList({{kSystem, 1, kCommandParameter}});
  write[0].value = ParameterValue::text(QString::number(command));
  if (FormFuncs::tellWriteFailure(config->WriteValues(write)) != 0) {
    warn(caption + QStringLiteral(" - Request FAILED."));
    return;
  }
  FormFuncs::Delay(100);
  if (!self) return;
  QString text;
  int status = 0;
  for (int poll = 0;; ++poll) {
    ParameterList read = parameterList({{kSystem, 1, kStatusParameter}});
    if (FormFuncs::tellReadFailure(config->ReadValues(read)) != 0 || !wholeValue(read[0].value, status)) {
      warn(caption + QStringLiteral(" - Status Request FAILED."));
      return;
    }
    text = status == 0 ? caption + QStringLiteral(" - COMPLETED.") : LockStatusText(status);
    TextBox(kStatusBox).setText(text);
    if (status == 0 || (status >= 5 && status <= 8)) break;
    if (poll + 1 >= kStatusPollLimit) {
      warn(caption + QStringLiteral(" - the device still reports \"%1\" after %2 seconds.")
                         .arg(text.isEmpty() ? QString::number(status) : text)
                         .arg(kStatusPollLimit / 2));
      return;
    }
    FormFuncs::Delay(500);
    if (!self) return;
  }
  ui::msgBox(text, ui::Buttons::OK, status == 0 ? ui::Icon::Information : ui::Icon::Warning);
}
