// What a connect or an identification has to tell a person: the warnings it
// met on the way (firmware older than the program fully supports, a device
// type it does not support, reads that failed) and, when it failed, why. The
// device object shows nothing: it keeps them (`AddConnectNote`), and the
// window that connected takes them (`TakeConnectNotes`) and tells them
// (`tellConnectNotes`, directory/connect_notes.h).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct DeviceNote {
  QString text;
  // The box's title; empty for the program's own.
  QString title;
  // A warning; false for a note shown without an icon (a routine's report,
  // a directory entry that is gone).
  bool warning = true;
  // Not a warning but a notice (a full audit log, a locked configuration):
  // shown with the information icon.
  bool information = false;
};

using DeviceNotes = std::vector<DeviceNote>;

class clsKiv;

// Adds one note.
inline void addNote(DeviceNotes& notes, QString text, QString title = QString()) {
  notes.push_back(DeviceNote{std::move(text), std::move(title), true});
}

// The notes a device object's connect and identifications made since they
// were last taken, in order (and forgets them).
DeviceNotes TakeConnectNotes(const clsKiv& kiv);
// Adds a note of the device object, or a list of them.
void AddConnectNote(const clsKiv& kiv, QString text, QString title = QString());
// Adds a note shown without an icon.
void AddPlainConnectNote(const clsKiv& kiv, QString text);
void AddConnectNotes(const clsKiv& kiv, DeviceNotes notes);
// Forgets the device object's notes (a new connect, or the object's end).
void ForgetConnectNotes(const clsKiv& kiv);

// What a reconnect noted is handed to the program by the teller it installs
// (the main window shows each note); without one it is not told.
void setReconnectNotesTeller(std::function<void(const DeviceNotes&)> teller);
void tellReconnectNotes(const DeviceNotes& notes);

// What the reply policy of a request meets while the request runs and a
// person must hear or answer at once: a full audit log (a notice, or at a
// login the question whether to download it now), a locked configuration,
// a failed login (a renewed one too); and a fault of the program in a count
// the device object gives. The device object shows nothing: it hands them to
// the service the program installs (composition; `boxedRequestNotices()` in
// directory/connect_notes.h shows them in boxes). The stand-in tells nothing
// and answers every question No.
class RequestNotices {
 public:
  virtual ~RequestNotices() = default;
  // Tells the notes, in order.
  virtual void tell(const DeviceNotes& /*notes*/) {}
  // Asks `question` with Yes and No: true for Yes.
  virtual bool ask(const QString& /*question*/) { return false; }
};

RequestNotices& requestNotices();
void setRequestNotices(std::shared_ptr<RequestNotices> notices);
