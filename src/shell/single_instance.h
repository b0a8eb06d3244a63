// Whether another instance of the program runs for this user: each instance
// holds a lock file, named after the program, in the user's private scratch
// folder for as long as it runs. A lock left by an instance that ended
// abnormally is taken over.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
 public:
  // `appName`: the executable's name without extension; `folder`: where the
  // lock lies (the private scratch folder when empty).
  explicit SingleInstance(const QString& appName, const QString& folder = {});
  ~SingleInstance();
  // Takes the lock when it is free; true when another running instance holds it.
  bool anotherInstanceRuns();

 private:
  std::unique_ptr<QLockFile> lock_;
};
