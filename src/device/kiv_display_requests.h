// KivDisplayRequests: whole user displays and the keypad display definition
// of a 960-family device, moved in pieces between the device and a byte
// array (a display read with opcode 100 kind 6, the keypad definition read
// and written with opcode 201). A request module over the device's request
// interface, held by the device object as its UserDisplaySource.
#pragma once

#include "device/device_request_module.h"
#include "device/fst_version_source.h"
#include "device/user_display_source.h"

#include <optional>

class KivDisplayRequests : public UserDisplaySource, private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // One whole user display, driving the progress bar and hiding it and the
  // label once everything is in, when they are given.
  rt::Outcome ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes) override;
  rt::Outcome ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                 ui::Label* label) override;
  // The whole keypad display definition, read and written in pieces.
  bool ReadKivKeypadDisplay_960(QByteArray& buffer) override;
  bool WriteKivKeypadDisplay_960(const QByteArray& buffer) override;
  // The same with their progress; a write that fails part-way counts the
  // pieces the device took (it keeps them).
  bool ReadKivKeypadDisplay_960(QByteArray& buffer, KeypadTransfer& transfer) override;
  bool WriteKivKeypadDisplay_960(const QByteArray& buffer, KeypadTransfer& transfer) override;
  const rt::Failure* keypadFailure() const override { return keypadFailure_ ? &*keypadFailure_ : nullptr; }
  // A user display into a slot (opcode 100 kind 5), and its removal. An
  // empty image, one too long for the length field or a slot beyond a byte
  // is rt::Error 5 before any request.
  bool WriteKivDisplay_960(qint16 iDisplayIndex, const QByteArray& bytes, DisplayWrite& transfer) override;
  bool RemoveKivDisplay_960(qint16 iDisplayIndex) override;

 private:
  // One kind-5 request: `count` bytes of `bytes` from `offset`, with `total`.
  bool sendDisplayBlock(qint16 iDisplayIndex, quint32 total, quint32 offset, const QByteArray& bytes, int count);

  std::optional<rt::Failure> keypadFailure_;
};

// KivFstVersions: an FST's version and description texts of the device, from
// the FST support (through its hook); held by the device object as its
// FstVersionSource.
class KivFstVersions : public FstVersionSource {
 public:
  // 0 on success.
  rt::Outcome GetFstVersionInfo(ViewAccess* CView, qint16 iFstNumber, QString& sVersion, QString& sDescription) override;
};
