// The registry: one REGEDIT4 text hive file a root under $TVIO_ROOT/registry.
//
// Keys and value names match without regard to case and keep the case they were created
// with; subkeys enumerate in case-insensitive alphabetical order. Every call holds an
// exclusive flock on the root's lock file (registry/.HKLM.lock and so on) for its duration;
// a change is written to a temporary file renamed over the hive. A missing folder or hive
// is an empty root. Handles name a key by path: a key deleted behind a handle answers
// ERROR_KEY_DELETED.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/Types.h"

namespace win {

using HKEY = std::uintptr_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// A hive file that is not in the hive format answers this to every call on its root.
inline constexpr LONG ERROR_BADDB = 1009;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The functions return Win32 error codes (ERROR_SUCCESS on success). A handle carries the
// rights it was opened with: a call the rights do not cover answers ERROR_ACCESS_DENIED.
// An empty subKey opens the key itself again.
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM sam, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM sam, HKEY* result,
                    DWORD* disposition);
LONG RegCloseKey(HKEY key);

// type, data and size may be null. With data null or *size too small for the value, *size
// receives the needed size; too small answers ERROR_MORE_DATA. An empty name is the
// key's default value.
LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const std::string& name, DWORD type, const BYTE* data, DWORD size);
// A value of a subkey (of any type), answered as RegOpenKeyEx and RegQueryValueEx would
// answer it, without opening a handle.
LONG RegGetValue(HKEY key, std::string_view subKey, std::string_view name, DWORD* type, BYTE* data,
                 DWORD* size);
LONG RegDeleteValue(HKEY key, const std::string& name);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED for one that has, and for a root).
LONG RegDeleteKey(HKEY key, const std::string& subKey);
// Deletes a key with all its subkeys; an empty subKey empties the key itself.
LONG RegDeleteTree(HKEY key, const std::string& subKey);

// Subkey at index (case-insensitive alphabetical order) into a buffer of `size` characters
// including the NUL; a name that does not fit answers ERROR_MORE_DATA. ERROR_NO_MORE_ITEMS
// past the end.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size);
// The same, with the name length (without NUL) read and written through nameSize.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize);
// Value at index (in the order the values were created). name and data as RegEnumKeyEx
// and RegQueryValueEx.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize);

// Convenience forms over the same store.
struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
LONG RegQueryValue(HKEY key, const std::string& name, RegValue* value);
LONG RegListSubkeys(HKEY key, std::vector<std::string>* names);
LONG RegListValues(HKEY key, std::vector<RegValue>* values);
// Each subkey that holds a value of that name, with the value, in the subkeys' order, in one
// call: a subkey that refuses to be opened is left out, as RegGetValue would fail on it.
LONG RegListSubkeyValues(HKEY key, const std::string& name,
                         std::vector<std::pair<std::string, RegValue>>* values);

// Root names as the hive files spell them: "HKEY_LOCAL_MACHINE" and so on. Also accepts
// "HKLM", "HKCR" and "HKCU". Answers 0 for an unknown name.
HKEY RootFromName(const std::string& name);
std::string RootName(HKEY root);

// Whole-root text in the hive format, and merging a .reg file's text into the registry
// (keys, values, "[-key]" removals and "name"=- removals). Import answers false on a
// malformed text and changes nothing then.
std::string ExportRoot(HKEY root);
// The same, answering false with a message when the root's hive cannot be read.
bool ExportRoot(HKEY root, std::string* text, std::string* error);
bool ImportRegText(const std::string& text, std::string* error = nullptr);

// While one of these is alive, reads keep each root's hive locked and its parsed tree,
// instead of locking and checking the file again on every call: a run of many reads sees
// one state of the registry and costs no file access after the first. Writes still go to
// the file (the kept lock is let go first); the kept locks go with the last scope.
class RegistryReadScope {
  public:
    RegistryReadScope();
    ~RegistryReadScope();
    RegistryReadScope(const RegistryReadScope&) = delete;
    RegistryReadScope& operator=(const RegistryReadScope&) = delete;
};

// Test hooks: make a key refuse an operation with the given error code.
enum class RegOp { Open, Create, Set, Enumerate };
void InjectRegistryFailure(HKEY root, const std::string& path, RegOp op,
                           LONG code = ERROR_ACCESS_DENIED);
void ClearRegistryFailures();

}  // namespace win
