// The help module: whether HTML Help is installed, and the full-text search request.
#pragma once

#include "help/HelpEngines.h"

namespace panel {

// HKEY_CLASSES_ROOT "CLSID\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}", the class id of the
// HTML Help control, exists.
bool HtmlHelpInstalled();
// The search request of Search: cbStruct 32, iProximity -1, the rest empty or false.
help::HH_FTS_QUERY NewFtsQuery();

}  // namespace panel
