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
// Installs the reader (none: back to the default that finds nothing).
void setUserDisplayHeaderReader(std::shared_ptr<UserDisplayHeaderReader> reader);
