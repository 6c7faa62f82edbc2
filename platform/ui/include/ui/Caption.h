// Captions with access keys: "&" marks the next letter as the access key, "&&" is a
// literal "&".
#pragma once

#include <string>

namespace ui {

// The caption as shown: "&Add" gives "Add", "Save && Exit" gives "Save & Exit".
std::string StripAccessKeys(const std::string& caption);
// The access key letter upper-cased, or 0 when the caption has none.
char AccessKeyOf(const std::string& caption);
// A text written so that it shows literally: every "&" doubled.
std::string LiteralCaption(const std::string& text);

}  // namespace ui
