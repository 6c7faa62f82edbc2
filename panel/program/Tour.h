// A walk through the main window for screenshots and smoke tests: every view tab is
// selected as a user would, the first item of each view is clicked, the window is drawn
// into "<folder>/panel-<n>-<tab key>.png", the About box and the Options dialog are
// drawn into "about.png" and "options.png", and the window is closed.
#pragma once

#include <string>

namespace ui {
class Form;
}
namespace uiqt {
class QtBinding;
}

namespace panel {

// Prints one line per view: the tab key, the tree's node count and the attribute rows.
// Answers the program's exit code: 0 when every view was drawn and saved.
int RunTour(uiqt::QtBinding& binding, const std::string& folder);

// Draws the form as shown into a PNG file; says on stderr when it cannot.
bool SavePicture(uiqt::QtBinding& binding, const ui::Form& form, const std::string& file);

}  // namespace panel
