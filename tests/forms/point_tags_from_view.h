// The point lists' tags of the form tests, read from the view's own device
// or file through its Config (the tree window does this in the program).
#pragma once

#include "common/form_service_fakes.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"

#include <vector>
#include "formkit/form_services.h"

namespace formstest {

inline void readPointTagsFromTheView() {
  FormServices::setPointTagSource(testsvc::pointTags([](ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) {
    if (!view || !view->Config()) return false;
    TLP_List list;
    for (qint16 i = 1; i <= n; ++i) list.push_back({pointType, i, 0, {}});
    if (view->Config()->GetParameterValues(list) != 0) return false;
    for (const TLP_Row& r : list) tags << r.Value.trimmed();
    return true;
  }));
}

// A point's values for a configuration file builder: `count` zeros.
inline std::vector<QString> zeros(int count) { return std::vector<QString>(static_cast<size_t>(count), QStringLiteral("0")); }

}  // namespace formstest
