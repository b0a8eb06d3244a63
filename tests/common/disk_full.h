// A disk that takes no more bytes, for the tests of files saved onto a full
// disk: the process's file size limit fails every write past it as a full
// disk does (a buffered write only when it is flushed). The limit and the
// signal's handler are the process's: put back however the case ends.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testdisk {

class DiskFull {
 public:
  explicit DiskFull(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &before_) != 0) return;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before_;
    small.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;
  bool set() const { return set_; }

 private:
  struct rlimit before_ {};
  void (*handler_)(int) = SIG_DFL;
  bool set_ = false;
};

}  // namespace testdisk
