#pragma once
// The session an installer gives its custom actions: the handle an action
// receives is a pointer to one. The program never loads the actions; only an
// installer does, through their `extern "C"` entries.

namespace installer {

// The installer's answer to a condition.
enum class Condition { False = 0, True = 1, None = 2, Error = 3 };

// A run mode the installer can switch on for an action ("reboot at end" is 7).
inline constexpr int kRunModeRebootAtEnd = 7;

class Session {
 public:
  virtual ~Session() = default;
  // Sets the property `name` to `value`, or clears it (no value) when `value`
  // is null. Returns 0 on success, the installer's error code otherwise.
  virtual unsigned setProperty(const char* name, const char* value) = 0;
  // Switches run mode `mode` on or off. Returns 0 on success.
  virtual unsigned setMode(int mode, bool on) = 0;
  // Evaluates `condition` (a property name is true when it has a value).
  virtual Condition evaluateCondition(const char* condition) = 0;
};

}  // namespace installer
