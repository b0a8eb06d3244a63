// ui::StatusBar: the main window's status bar as the lower layers see it:
// panels by number holding a text or a picture from the program's resources.
// The program installs the one of its main window; until then (and in tests)
// a recording one keeps what was set.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class QStatusBar;
class QLabel;
class QTimer;

namespace ui {

// Pictures from the program's resources that the status bar shows.
enum Picture : int {
  kPictureNone = 0,
  kPictureOffLine = 126,  // "OFF-LINE", black on red, 80 x 20
  kPictureOnLine = 127,   // "ON-LINE", black on green, 80 x 20
};

class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual void setPanelText(int panel, const QString& text) = 0;
  virtual void setPanelPicture(int panel, int picture) = 0;
  // Redraws the bar at once.
  virtual void refresh() {}
  virtual QString panelText(int panel) const = 0;
  virtual int panelPicture(int panel) const = 0;
};

StatusBar& statusBar();
void setStatusBar(std::shared_ptr<StatusBar> bar);

// Keeps the panels' contents and every text each panel was given, in order.
class RecordingStatusBar : public StatusBar {
 public:
  void setPanelText(int panel, const QString& text) override;
  void setPanelPicture(int panel, int picture) override;
  QString panelText(int panel) const override;
  int panelPicture(int panel) const override;

  std::map<int, QStringList> textHistory;
  std::map<int, QList<int>> pictureHistory;

 private:
  std::map<int, QString> texts_;
  std::map<int, int> pictures_;
};

std::shared_ptr<RecordingStatusBar> installRecordingStatusBar();

// A status bar of labels on a QStatusBar; panel 1 is the first label.
class QtStatusBar : public StatusBar {
 public:
  QtStatusBar(QStatusBar* bar, int panelCount);
  void setPanelText(int panel, const QString& text) override;
  void setPanelPicture(int panel, int picture) override;
  void refresh() override;
  QString panelText(int panel) const override;
  int panelPicture(int panel) const override;

  // Layout of a panel: shown or not, its least width in pixels, centred or left-aligned.
  void setPanelLayout(int panel, bool visible, int minimumWidth, bool centred);
  // The panel shows the time of day and keeps it current.
  void showTimeOfDay(int panel);

 private:
  QLabel* label(int panel) const;
  QStatusBar* bar_;
  QTimer* clock_ = nullptr;
  std::map<int, QLabel*> labels_;
  std::map<int, int> pictures_;
};

}  // namespace ui
