// What both instructions viewers (the docked pane's and the floating window's) do with
// their viewer control, late-bound, and with the panel's history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Control;
class Form;
class Toolbar;
}  // namespace ui

namespace panel {

class clsHistory;

namespace instructions {

// DisplayMapNumber(number, file); an empty file: the file shown.
void ShowMapNumber(ui::Control& viewer, std::int32_t number, const std::string& file = "");
// The viewer's topic goes into the history.
void AddShownTopic(ui::Control& viewer, clsHistory* history);
// "Back", "Forward" and "Home" of a toolbar: true when the key was one of them.
bool Navigate(ui::Control& viewer, clsHistory* history, const std::string& key);
// Gives the form an image list of that name with the picture of each button's key, and
// each button the image of its key.
void SetButtonImages(ui::Form& form, ui::Toolbar& toolbar, const std::string& imageList);
// Back and Forward enabled as the history can move.
void UpdateHistoryButtons(ui::Toolbar& toolbar, const clsHistory* history);

}  // namespace instructions
}  // namespace panel
