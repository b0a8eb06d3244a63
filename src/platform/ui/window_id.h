// A window's identity: the window's name as one typed constant, declared
// once, so that a misspelt name fails to build instead of failing quietly.
// Loaded windows are compared by name without regard to case.
#pragma once

#include <QLatin1String>
#include <QString>

namespace ui {

class WindowId {
 public:
  constexpr explicit WindowId(const char* name) : name_(name) {}

  constexpr const char* c_str() const { return name_; }
  QLatin1String name() const { return QLatin1String(name_); }
  QString toString() const { return QString::fromLatin1(name_); }
  operator QString() const { return toString(); }

  // True when `windowName` names this window (case does not count).
  bool is(const QString& windowName) const { return windowName.compare(name(), Qt::CaseInsensitive) == 0; }

  friend bool operator==(const WindowId& a, const WindowId& b) {
    return QLatin1String(a.name_).compare(QLatin1String(b.name_), Qt::CaseInsensitive) == 0;
  }

 private:
  const char* name_;
};

}  // namespace ui
