// The check of a bound form's binding table against the dictionary: every
// parameter a control is bound to must be a parameter the dictionary knows
// for the form's point type. A form whose table names another parameter
// would hide that control on every device; the check finds it when the
// forms are registered and checked, not when a person opens the form.
#pragma once

#include <QStringList>

class BoundForm;
namespace db {
class Connection;
}

namespace FormBindings {

// The bindings of `form` that the dictionary `kiv` (an open kiv.mdb) lacks,
// as texts naming the form, the control and the parameter, e.g.
// "frmAnalogInput TextBox(3): point type 3 has no parameter 40". Bindings to
// another point type than the form's are reported too. Empty when all are known.
QStringList unknownParameters(const BoundForm& form, db::Connection& kiv);

// True while a form is made only for the check, never to be shown: its
// borderless frames set no style sheet of their own (a style on every frame
// and every control inside it, the costliest part of making a form).
bool buildingForCheck();
class CheckBuild {
 public:
  CheckBuild();
  ~CheckBuild();
  CheckBuild(const CheckBuild&) = delete;
  CheckBuild& operator=(const CheckBuild&) = delete;
};

// The same for a form made by `make` only for the check and let go after it
// (never loaded: deleted later).
template <class Make>
QStringList unknownParametersOfNew(Make make, db::Connection& kiv) {
  auto* form = [&] {
    const CheckBuild building;
    return make();
  }();
  QStringList problems;
  try {
    problems = unknownParameters(*form, kiv);
  } catch (...) {
    form->Unload();
    throw;
  }
  form->Unload();
  return problems;
}

}  // namespace FormBindings
