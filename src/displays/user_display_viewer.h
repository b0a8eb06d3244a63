// A user display file shown as its canvas in a child window of the main
// window: the file is read into its document for the view it is opened on
// (with the device check and every message of the reading) and its objects
// are shown where they lie. The window holds the document, and with it the
// pictures the display carries, until it closes.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class UserDisplayCanvas;
class UserDisplayDocument;
class ViewAccess;

class UserDisplayViewer : public QWidget {
 public:
  UserDisplayViewer();
  ~UserDisplayViewer() override;

  // Reads the file; false (and nothing shown) when it could not be read whole.
  bool ViewDisplayFromFile(ViewAccess* view, const QString& path);

  const UserDisplayDocument& document() const { return *doc_; }
  UserDisplayCanvas& canvas() const { return *canvas_; }

 private:
  std::unique_ptr<UserDisplayDocument> doc_;
  std::unique_ptr<UserDisplayCanvas> canvas_;
};

// Opens a display file in a new viewer on the main window; false when it was
// not read.
bool openUserDisplayViewer(ViewAccess* view, const QString& path);
