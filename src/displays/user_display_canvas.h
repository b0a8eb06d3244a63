// The canvas of a user display: one real control per object of a
// UserDisplayDocument, placed at its twips in its container (the canvas, a
// frame object or a page of the tab control), later objects above earlier
// ones. A text object on a TLP parameter has its "..." picker button beside
// it; a chart shows its four TLPs as the series of a trend chart.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <memory>

class QPushButton;
class QTabWidget;
class QWidget;
class UserDisplayDocument;

namespace ui {
class TwipCanvas;
}

class UserDisplayCanvas {
 public:
  explicit UserDisplayCanvas(QWidget* parent = nullptr);
  ~UserDisplayCanvas();
  Q_DISABLE_COPY(UserDisplayCanvas)

  ui::TwipCanvas* canvas() const { return canvas_; }

  // A text object's "..." picker button: its side, and its gap to the text's right.
  static constexpr int kTlpButtonSize = 300;
  static constexpr int kTlpButtonGap = 30;

  // Shows the document's objects, in place of those shown before.
  void show(const UserDisplayDocument& doc);

  // The control of an object key ("TextBox|3", "frTab|1"), null when none.
  QWidget* control(const QString& key) const { return controls_.value(key); }
  // The "..." picker button of a text object, null when it has none.
  QPushButton* tlpButton(const QString& textKey) const { return tlpButtons_.value(textKey); }
  QTabWidget* tabControl() const { return tab_; }

  // The canvas as a picture, at its size.
  QImage render();

 private:
  void clear();

  ui::TwipCanvas* canvas_;
  QTabWidget* tab_ = nullptr;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QPushButton*> tlpButtons_;
};
