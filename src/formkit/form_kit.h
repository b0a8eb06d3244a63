// What a bound form includes: the skeleton every bound window derives from,
// the handlers its controls share (key filter, validation, clipboard), the
// typed bindings of controls to parameters, and the form services and
// utilities a form calls while it loads, writes and refreshes.
#pragma once

#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "formkit/form_bindings.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
