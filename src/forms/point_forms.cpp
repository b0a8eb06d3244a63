// Registers the point forms with the screen-form registry.
#include "forms/point_forms.h"

void registerPointForms() {}
