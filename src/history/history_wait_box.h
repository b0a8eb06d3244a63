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
  HistoryWaitBox(const HistoryWaitBox&) = delete;
  HistoryWaitBox& operator=(const HistoryWaitBox&) = delete;
  void close();

 private:
  QPointer<QWidget> window_;
};
