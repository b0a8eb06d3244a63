// The installed reader of user display image heads.
#include "views/display_header_reader.h"

namespace {
std::shared_ptr<UserDisplayHeaderReader>& installed() {
  static std::shared_ptr<UserDisplayHeaderReader> reader = std::make_shared<UserDisplayHeaderReader>();
  return reader;
}
}  // namespace

UserDisplayHeaderReader& userDisplayHeaderReader() { return *installed(); }

void setUserDisplayHeaderReader(std::shared_ptr<UserDisplayHeaderReader> reader) {
  installed() = reader ? std::move(reader) : std::make_shared<UserDisplayHeaderReader>();
}
