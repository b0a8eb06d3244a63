// What a connect or an identification has to tell a person: the warnings it
// met on the way (firmware older than the program fully supports, a device
// type it does not support, reads that failed) and, when it failed, why. The
// device object shows nothing: it keeps them, and the window that connected
// tells them (`tellConnectNotes`, directory/connect_notes.h).
#pragma once

#include <QString>
#include <utility>
#include <vector>

struct DeviceNote {
  QString text;
  // The box's title; empty for the program's own.
  QString title;
};

using DeviceNotes = std::vector<DeviceNote>;

// Adds one note.
inline void addNote(DeviceNotes& notes, QString text, QString title = QString()) {
  notes.push_back(DeviceNote{std::move(text), std::move(title)});
}
