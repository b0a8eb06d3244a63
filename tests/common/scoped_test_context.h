// A test's own program context: made fresh when the test begins (the link,
// the view list, the device object and every upward service at their
// defaults, ready for the test's fakes) and released at its end, the context
// that was in place before coming back. Nothing a test installs outlives it.
#pragma once

#include <memory>

#include "app/program_context.h"

namespace testctx {

class ScopedTestContext {
 public:
  ScopedTestContext() : saved_(app::replaceProgramContext(std::make_unique<app::ProgramContext>())) {}
  ~ScopedTestContext() {
    // Back to the previous context first: what the test's releases reach is
    // the context that stays.
    std::unique_ptr<app::ProgramContext> mine = app::replaceProgramContext(std::move(saved_));
    mine.reset();
  }
  ScopedTestContext(const ScopedTestContext&) = delete;
  ScopedTestContext& operator=(const ScopedTestContext&) = delete;

 private:
  std::unique_ptr<app::ProgramContext> saved_;
};

}  // namespace testctx
