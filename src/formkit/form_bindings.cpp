// The check of a bound form's binding table against the dictionary.
#include "formkit/form_bindings.h"

#include <map>
#include <set>

#include "db/connection.h"
#include "db/statement.h"
#include "formkit/bound_form.h"
#include "formkit/control_arrays.h"

namespace FormBindings {

namespace {

// Pseudo parameters of the engine: the point list, the point number and the
// active-alarms text (which names its alarm parameter in the mask field).
constexpr qint16 kPointList = 999;
constexpr qint16 kPointNumber = 998;
constexpr qint16 kUnitsCaptionCodes = 900;
constexpr qint16 kActiveAlarms = 997;

// Forms being made for the check (the program's own thread makes them).
int gCheckBuilds = 0;

}  // namespace

bool buildingForCheck() { return gCheckBuilds > 0; }
CheckBuild::CheckBuild() { ++gCheckBuilds; }
CheckBuild::~CheckBuild() { --gCheckBuilds; }

QStringList unknownParameters(const BoundForm& form, db::Connection& kiv) {
  QStringList problems;
  // The parameters of each point type the form binds, read once a point
  // type (the dictionary's parameter numbers compared as numbers).
  db::Statement parametersOf(kiv, QStringLiteral("SELECT DISTINCT CAST(Parameter AS REAL) FROM tParameters "
                                                 "WHERE PointType = ?"));
  std::map<qint16, std::set<double>> known;
  const auto knows = [&](qint16 pointType, qint16 parameter) {
    auto it = known.find(pointType);
    if (it == known.end()) {
      it = known.emplace(pointType, std::set<double>{}).first;
      parametersOf.reset();
      parametersOf.bind({pointType});
      while (parametersOf.step()) {
        const db::Value v = parametersOf.column(0);
        if (!v.isNull()) it->second.insert(v.toDouble());
      }
    }
    return it->second.count(static_cast<double>(parameter)) > 0;
  };
  for (const BoundForm::BoundControl& c : form.boundControls()) {
    const QString where = QStringLiteral("%1 %2(%3): ").arg(form.Name(), c.name).arg(c.index);
    const TagProperty& t = c.tag;
    if (t.NumFields == 0) {
      problems << where + QStringLiteral("the Tag is no binding");
      continue;
    }
    if (form.pointType() >= 0 && t.PointType != form.pointType() && !form.showsAlso(t.PointType)) {
      problems << where + QStringLiteral("bound to point type %1, the form shows point type %2")
                              .arg(t.PointType)
                              .arg(form.pointType());
      continue;
    }
    qint16 parameter = t.Parameter;
    if (parameter == kPointList || parameter == kPointNumber) continue;
    // A label above 900 is a units caption (a gas units code), filled from the units table.
    if (c.name == controlarray::kLabel && parameter > kUnitsCaptionCodes) continue;
    if (parameter == kActiveAlarms) parameter = static_cast<qint16>(t.Mask);
    if (!knows(t.PointType, parameter))
      problems << where + QStringLiteral("point type %1 has no parameter %2").arg(t.PointType).arg(parameter);
  }
  return problems;
}

}  // namespace FormBindings
