// The hook through which the configuration file reader gets the menu and
// tree definition texts from the head of a user display image. The user
// display document lies above the views and installs the reader when it
// exists; until then no definition is found and the display's menu and tree
// definitions stay empty.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class UserDisplayHeaderReader {
 public:
  virtual ~UserDisplayHeaderReader() = default;
  // From the first bytes of a display image (at most 241), the menu and tree
  // definition texts; true when both were read.
  virtual bool GetMenuAndTreeDefinition(const QByteArray& head, QString& menuDef, QString& treeDef) {
    (void)head;
    (void)menuDef;
    (void)treeDef;
    return false;
  }
};

UserDisplayHeaderReader& userDisplayHeaderReader();
// The reader of format-2 display images: after the display's name (a text
// ended by a zero byte from offset 10) come the form type, for form type 2
// the count of point types, the point types and an empty text, then three
// version bytes, the device type, a four-byte time stamp and the update mode;
// the menu definition follows (ended by a zero byte), a reserved byte, and the
// tree definition (ended by a zero byte). A text that runs to the head's
// last byte ends before it. A head too short for the tree definition is
// reported ("GetMenuAndTreeDefinition Error ") and gives false, keeping what
// was read.
class DisplayImageHeaderReader : public UserDisplayHeaderReader {
 public:
  bool GetMenuAndTreeDefinition(const QByteArray& head, QString& menuDef, QString& treeDef) override;
};

// Installs the reader (none: back to the default that finds nothing).
void setUserDisplayHeaderReader(std::shared_ptr<UserDisplayHeaderReader> reader);
