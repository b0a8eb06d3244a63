#pragma once
// A session that records every call an action makes, in order, and answers
// from what it was told: the installer stand-in of the actions' tests.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installer/session.h"

namespace installer {

class RecordingSession : public Session {
 public:
  struct Call {
    enum class Kind { SetProperty, SetMode, EvaluateCondition } kind;
    std::string name;                  // property name, or the condition
    std::optional<std::string> value;  // property value; none when cleared
    int mode = 0;
    bool on = false;
    bool operator==(const Call&) const = default;
  };

  static Call set(std::string name, std::optional<std::string> value) {
    return {Call::Kind::SetProperty, std::move(name), std::move(value)};
  }
  static Call mode(int mode, bool on) { return {Call::Kind::SetMode, {}, {}, mode, on}; }
  static Call condition(std::string text) { return {Call::Kind::EvaluateCondition, std::move(text), {}}; }

  unsigned setProperty(const char* name, const char* value) override {
    calls.push_back(set(name ? name : "", value ? std::optional<std::string>(value) : std::nullopt));
    const auto failing = failingProperties.find(name ? name : "");
    if (failing != failingProperties.end()) return failing->second;
    if (value && *value) properties[name] = value;
    else properties.erase(name);
    return 0;
  }
  unsigned setMode(int m, bool on) override {
    calls.push_back(mode(m, on));
    return 0;
  }
  Condition evaluateCondition(const char* text) override {
    calls.push_back(condition(text ? text : ""));
    // A property name is true when the property has a value.
    return properties.count(text ? text : "") ? Condition::True : Condition::False;
  }

  std::vector<Call> calls;
  std::map<std::string, std::string> properties;
  // Properties whose setting fails, with the error code the installer returns.
  std::map<std::string, unsigned> failingProperties;
};

}  // namespace installer
