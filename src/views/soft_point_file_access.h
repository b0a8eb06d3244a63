// The program's way to soft point description files: the device's file
// requests for an online view, the configuration file's own database for a
// ".960" file view.
#pragma once

#include "dictionary/soft_point_descriptions.h"

namespace views {
SoftPointFileAccess softPointFileAccess();
}
