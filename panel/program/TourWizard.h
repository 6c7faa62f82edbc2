// The wizard's part of the tour: Help > Show Wizard, then an Add of a GPIB instrument
// step by step, each step drawn into "<folder>/wizard-<n>-step<step>.png", cancelled on
// the summary so the configuration stays as it was.
#pragma once

#include <string>

namespace ui {
class Form;
}
namespace uiqt {
class QtBinding;
}

namespace panel {

// Prints "wizard <steps drawn> <failures>"; answers the failures.
int TourWizard(uiqt::QtBinding& binding, ui::Form& window, const std::string& folder);

}  // namespace panel
