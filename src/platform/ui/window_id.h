// A window's identity: the window's name as one typed constant, declared
// once, so that a misspelt name fails to build instead of failing quietly.
// Loaded windows are compared by name without regard to case. Each folder
// declares the identities of the windows it names in its own window_ids.h.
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

// Declares one identity per window of `list` (an X-macro naming each window
// once), spelt as the window's own name, and the array `all` of every one of
// them, for lookups by name.
#define VANTREL_WINDOW_ID_OF_(n) inline constexpr ::ui::WindowId n{#n};
#define VANTREL_WINDOW_REF_OF_(n) n,
#define VANTREL_DECLARE_WINDOWS(list, all) \
  list(VANTREL_WINDOW_ID_OF_) inline constexpr ::ui::WindowId all[] = {list(VANTREL_WINDOW_REF_OF_)};
