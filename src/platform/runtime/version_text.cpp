// Comparison of version texts by character code.
#include "runtime/version_text.h"

namespace rt {

int compareVersionText(const QString& a, const QString& b) {
  // QString's own comparison is by UTF-16 code unit, which for the characters
  // of version texts is their character code.
  return QString::compare(a, b, Qt::CaseSensitive);
}

bool versionAtLeast(const QString& version, const QString& threshold) {
  return compareVersionText(version, threshold) >= 0;
}

}  // namespace rt
