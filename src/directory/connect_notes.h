// The connect's and the identification's notes told to the person, each in
// a box of its own, in the order they were noted; the device object keeps
// them (`TakeConnectNotes`) and the window that connected calls this. The
// notes and questions of a request's reply policy are shown the same way,
// by the service the composition installs.
#pragma once

#include "device/device_notes.h"
#include "ui/interaction.h"

#include <memory>

inline ui::Icon connectNoteIcon(const DeviceNote& note) {
  if (note.warning) return ui::Icon::Warning;
  return note.information ? ui::Icon::Information : ui::Icon::None;
}

inline void tellConnectNotes(const DeviceNotes& notes) {
  for (const DeviceNote& note : notes) ui::msgBox(note.text, ui::Buttons::OK, connectNoteIcon(note), note.title);
}

// The program's request notices: each note in its box, a question in a box
// with the question icon and Yes and No.
class BoxedRequestNotices : public RequestNotices {
 public:
  void tell(const DeviceNotes& notes) override { tellConnectNotes(notes); }
  bool ask(const QString& question) override {
    return ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
  }
};

inline std::shared_ptr<RequestNotices> boxedRequestNotices() { return std::make_shared<BoxedRequestNotices>(); }
