// Per-deliverable resources: a string table by number, and named files (rich text,
// images, registration scripts), compiled into the deliverable from resources/<name>/.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace win {

class ResourceSet {
  public:
    // The string of that number, or nullopt.
    std::optional<std::string> String(int id) const;
    // LoadResString's rule: the string, or "" when absent.
    std::string Text(int id) const;
    // A file of the folder by its relative path ("rtf/1300.rtf"), or nullopt.
    std::optional<std::string_view> File(const std::string& path) const;

    std::map<int, std::string> strings;
    std::map<std::string, std::string_view> files;
};

// The resources compiled into the deliverable of that name; an empty set when none.
const ResourceSet& Resources(const std::string& deliverable);

// Called by the generated resource source of each deliverable at load time, and at unload:
// the files point into the deliverable's own memory.
void RegisterResources(const std::string& deliverable, ResourceSet set);
void UnregisterResources(const std::string& deliverable);

}  // namespace win
