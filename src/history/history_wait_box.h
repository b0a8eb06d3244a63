// The small wait window a history form shows while it rewrites a file: its
// text, the hourglass, always on top; it closes when it goes out of scope.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

class HistoryWaitBox {
 public:
  explicit HistoryWaitBox(const QString& text);
  ~HistoryWaitBox();
  Q_DISABLE_COPY(HistoryWaitBox)
  void close();

 private:
  QPointer<QWidget> window_;
};
