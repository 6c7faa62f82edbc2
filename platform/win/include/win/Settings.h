// Per-user application settings, in HKCU "Software\VB and VBA Program Settings\<app>\<section>".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace win {

// The stored text, or defaultValue when the setting is absent or unreadable.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue = "");
// Answer false when the value could not be written.
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);
// key empty deletes the whole section, section and key empty the whole application.
// Answers false when nothing was there to delete.
bool DeleteSetting(const std::string& app, const std::string& section, const std::string& key = "");
// The REG_SZ values of the section, in the registry's order.
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section);

}  // namespace win
