/*
 * Holds one VISA resource as a bag of settings and converts between its name and the separate
 * address settings. Initialize fills the bag and splits the name into address settings; Update
 * merges in edited settings, decides whether the name must be rebuilt from them, then splits the
 * final name again. Save drops the address settings first, so the address reaches the tree only
 * through the name. Update and HostType need an Initialize that succeeded.
 */
#include "wizard/CResource.h"

#include <limits>
#include <optional>

#include "ItemSave.h"
#include "WizardErrors.h"
#include "com/Text.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

constexpr const char* kClass = "CResource";
constexpr const char* kTypeWord = "Visa";
// UpdateConfiguration adopts a setting that the bag lacks only if its name is in this list or the
// next one.
constexpr const char* kAddressSettings = "Port;InstrumentAddress;IPAddress;Socket";
constexpr const char* kResourceSettings =
    "Name;Alias;Enabled;Static;SystemName;BaudRate;DataBits;Parity;StopBits;FlowCtrl";

// A decimal whole number of 16 bits (an optional minus, then digits), or nullopt.
std::optional<std::int32_t> WholeNumber(const std::string& text) {
    // A lone "-" is not taken as a sign, so it fails the digit test below; an empty text is
    // refused at once.
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    std::int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // One past the maximum passes here so that -32768 is accepted; a positive 32768 is refused
        // after the sign is applied. Stopping this early also keeps value far from 32-bit
        // overflow.
        if (value > std::numeric_limits<std::int16_t>::max() + 1)
            return std::nullopt;
    }
    if (text[0] == '-')
        value = -value;
    if (value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return value;
}

// The number after "ASRL" in the first "::" field of the text.
std::int32_t GetHostID(const std::string& text) {
    const std::string field = text.substr(0, text.find("::"));
    // The field must have at least four characters, which both callers ensure by testing for the
    // ASRL prefix. ASRL10::INSTR gives 10; ASRL::INSTR leaves no digits and throws.
    if (const auto number = WholeNumber(field.substr(4)))
        return *number;
    throw Unexpected(
        kClass, "An unexpected error occured while trying to get a host ID from " + text + ".");
}

// Accepts a full resource name as well as a bare port setting: GPIB0 and GPIB0::5::INSTR are both
// Host_GPIB. An ASRL text without a valid number throws instead of giving Host_Unknown.
std::int32_t GetHostType(const std::string& text) {
    if (com::StartsWithText(text, "GPIB"))
        return Host_GPIB;
    if (com::StartsWithText(text, "Serial") || com::StartsWithText(text, "COM"))
        return Host_Serial;
    if (com::StartsWithText(text, "ASRL")) {
        const std::int32_t n = GetHostID(text);
        // ASRL3 is serial, ASRL12 parallel, and a negative number such as ASRL-1 is unknown.
        if (n >= 0 && n <= 9)
            return Host_Serial;
        return n >= 10 ? Host_Parallel : Host_Unknown;
    }
    if (com::StartsWithText(text, "Ethernet") || com::StartsWithText(text, "TCPIP"))
        return Host_Ethernet;
    return Host_Unknown;
}

// The board or port number within its kind; serial and parallel ports share the ASRL
// numbers, parallel ones from 10 on.
std::int32_t GetPortID(const std::string& text) {
    if (com::StartsWithText(text, "ASRL")) {
        const std::int32_t n = GetHostID(text);
        // ASRL12 becomes port 2 of the parallel kind, ASRL3 port 3 of the serial kind.
        return n >= 10 ? n - 10 : n;
    }
    std::size_t prefix = 0;
    for (const char* word : {"GPIB", "COM", "LPT"}) {
        if (com::StartsWithText(text, word)) {
            prefix = std::char_traits<char>::length(word);
            break;
        }
    }
    if (prefix == 0)
        throw com::ComError(16389, kClass, "Failed to get port ID from " + text + ".");
    // The rest of the text must be the number alone, which is why ParseName passes the first field
    // and not the whole name.
    if (const auto number = WholeNumber(text.substr(prefix)))
        return *number;
    throw Unexpected(
        kClass, "An unexpected error occured while trying to get a port ID from " + text + ".");
}

// A field of a name that has too few.
const std::string& Field(const std::vector<std::string>& fields, std::size_t index) {
    // GPIB0 alone has no field 1, so parsing it as a name raises this error instead of reading
    // past the vector.
    if (index >= fields.size())
        throw com::ComError::Runtime(9, kClass);
    return fields[index];
}

}  // namespace

CSettings& CResource::Bag() const {
    if (!settings_)
        throw NoObject(kClass);
    return *settings_;
}

void CResource::Initialize(const store::CConfigTree::Ptr& configurator) {
    if (initialized_)
        throw AlreadyInitialized(kClass);
    const CSettingsPtr bag = CSettings::New(configurator);
    // Without a node the bag still needs IVIType and Name, because ParseName and Update read Name.
    // An empty name has an unknown host and yields no address settings.
    if (!configurator) {
        bag->Create("IVIType", kTypeWord);
        bag->Create("Name", "");
    } else {
        const std::string type = bag->SettingValue("IVIType");
        // CSettings gives a node named "\" the type Root, so a resource may also start on the
        // tree's root.
        if (!com::SameText(type, kTypeWord) && !com::SameText(type, "Root"))
            throw WrongNode(kClass, "resource");
    }
    node_ = configurator;
    settings_ = bag;
    // ParseName works through settings_, so the bag is assigned before it; initialized_ comes
    // last, so a name that fails to parse leaves the object uninitialized.
    ParseName();
    initialized_ = true;
}

// A null bag marks the resource as deleted and leaves its settings alone; a later update with a
// bag lifts the mark. Any ComError during the merge is replaced by UpdateFailed, and settings
// merged before the error keep their new values.
void CResource::Update(const CSettingsPtr& settings) {
    if (!initialized_)
        throw NotInitialized(kClass);
    if (!settings) {
        deleted_ = true;
        return;
    }
    deleted_ = false;
    try {
        const CSettingPtr own = Setting("Name");
        if (!own)
            throw NoSetting(kClass, "Name");
        // Read before the merge, since UpdateConfiguration may overwrite Name with the incoming
        // value.
        const std::string oldName = own->Value();
        // What the name addresses; the bag's address settings may have been changed in
        // place by the connection before this update.
        const CSettingsPtr named = CSettings::New();
        ParseName(*named, oldName);
        // GPIB0::5::INSTR has the key G0|5. If the merge sets InstrumentAddress to 7, the second
        // key is G0|7 and the name is rebuilt.
        const std::optional<std::string> before = AddressKey(*named, oldName);
        UpdateConfiguration(*settings);
        // The name follows the address settings when one of them changed (or the resource
        // has no address name yet); otherwise it stays as it was, whatever "Name" the bag held, so
        // a secondary address or an INSTR form survives an update that moved nothing.
        const std::optional<std::string> after = AddressKey(Bag(), oldName);
        const bool rebuild =
            GetHostType(oldName) == Host_Unknown || !before || !after || *before != *after;
        own->Value(rebuild ? RebuildName(oldName) : oldName);
        // The address settings are derived afresh from the final name so that both agree. Without
        // the removal, ParseName would try to create settings whose keys are already taken.
        RemoveAddressSettings();
        ParseName();
    } catch (const com::ComError&) {
        throw UpdateFailed(kClass);
    }
}

// Reduces the address settings to one comparable text, led by a letter for the host kind; a
// missing setting counts as empty. Ports are compared by number, so COM3 and ASRL3 both give S3.
std::optional<std::string> CResource::AddressKey(const CSettings& bag, const std::string& name) {
    const auto value = [&bag](const char* setting) {
        const CSettingPtr found = bag.Item(setting);
        return found ? found->Value() : std::string();
    };
    try {
        const std::string port = value("Port");
        switch (GetHostType(port)) {
            case Host_Serial:
                return "S" + std::to_string(GetPortID(port));
            case Host_GPIB:
                return "G" + std::to_string(GetPortID(port)) + "|" + value("InstrumentAddress");
            case Host_Ethernet:
                // An INSTR resource has no socket: the socket box does not address it.
                return "E|" + value("IPAddress") + "|" +
                       (IsTcpipInstr(name) ? std::string() : value("Socket"));
            default:
                // Parallel and unknown ports have no address form here and are compared by their
                // port text.
                return "U|" + port;
        }
    } catch (const com::ComError&) {
        // Settings that describe no address never equal another's.
        return std::nullopt;
    }
}

// TCPIP0::host::INSTR qualifies; TCPIP::host::5025::SOCKET does not, so ParseName reads its third
// field as a socket.
bool CResource::IsTcpipInstr(const std::string& name) {
    const auto fields = SplitText(name, "::");
    return fields.size() >= 3 && GetHostType(name) == Host_Ethernet &&
           com::SameText(fields.back(), "INSTR");
}

// Keeps the parts of the old name that the address settings do not carry, as long as the host kind
// is the same; other cases get the plain form from BuildName. GPIB0::5::96::INSTR with
// InstrumentAddress now 7 becomes GPIB0::7::96::INSTR.
std::string CResource::RebuildName(const std::string& oldName) const {
    const auto fields = SplitText(oldName, "::");
    const std::string port = Bag().SettingValue("Port");
    const std::int32_t host = GetHostType(port);
    if (host == Host_GPIB && GetHostType(oldName) == Host_GPIB && fields.size() == 4) {
        // GPIBn::primary::secondary::INSTR keeps its secondary address.
        return "GPIB" + std::to_string(GetPortID(port)) +
               "::" + Bag().SettingValue("InstrumentAddress") + "::" + fields[2] + "::INSTR";
    }
    if (host == Host_Ethernet && IsTcpipInstr(oldName)) {
        // TCPIPn::host[::device]::INSTR stays an INSTR resource with its device name.
        std::string name = fields[0] + "::" + Bag().SettingValue("IPAddress");
        // Copies the fields between the host and the closing INSTR: none for TCPIP0::host::INSTR,
        // inst0 for TCPIP0::host::inst0::INSTR.
        for (std::size_t i = 2; i + 1 < fields.size(); ++i)
            name += "::" + fields[i];
        return name + "::INSTR";
    }
    return BuildName(settings_);
}

// Merges by name and removes each setting it has handled from the incoming bag, so the caller
// finds there just the settings that this resource did not take.
void CResource::UpdateConfiguration(CSettings& settings) {
    CSettings& own = Bag();
    // NewEnum returns its own vector, so removing from settings inside the loop does not disturb
    // the iteration.
    for (const CSettingPtr& incoming : settings.NewEnum()) {
        const std::string name = incoming->Name();
        if (const CSettingPtr mine = own.Item(name)) {
            // Values that differ only in letter case are left alone, which keeps the spelling
            // already held.
            if (!mine->IsSame(incoming, false))
                mine->Value(incoming->Value());
        } else if (IsInList(kAddressSettings, name, ";") ||
                   IsInList(kResourceSettings, name, ";")) {
            own.Add(incoming);
        } else {
            continue;
        }
        settings.Remove(name);
    }
}

// Without a node nothing is written and null is returned. The address settings come from the name
// and not from the node, so they would count as changed if they were not removed before the
// comparison; after such a save the bag is without them.
store::CConfigTree::Ptr CResource::Save() {
    if (node_) {
        SaveItemConfiguration(node_, kTypeWord, Bag(), deleted_,
                              [this] { RemoveAddressSettings(); });
    }
    return node_;
}

std::int32_t CResource::HostType() const {
    if (!initialized_)
        throw NotInitialized(kClass);
    return GetHostType(Name());
}

std::string CResource::Name() const {
    return SettingValue("Name");
}

CSettingPtr CResource::Setting(const std::string& name) const {
    return Bag().Item(name);
}

std::string CResource::SettingValue(const std::string& name) const {
    if (const CSettingPtr setting = Setting(name))
        return setting->Value();
    throw NoSetting(kClass, name);
}

// Reads only the given bag, so it also works on a CResource that was never initialized, as
// CResources::Match uses it. COM3 gives ASRL3::INSTR; a port of another kind gives an empty name,
// and a missing setting throws.
std::string CResource::BuildName(const CSettingsPtr& settings) const {
    if (!settings)
        throw NoObject(kClass);
    const std::string port = settings->SettingValue("Port");
    switch (GetHostType(port)) {
        case Host_Serial:
            return "ASRL" + std::to_string(GetPortID(port)) + "::INSTR";
        case Host_GPIB:
            return "GPIB" + std::to_string(GetPortID(port)) +
                   "::" + settings->SettingValue("InstrumentAddress") + "::INSTR";
        case Host_Ethernet:
            return "TCPIP::" + settings->SettingValue("IPAddress") +
                   "::" + settings->SettingValue("Socket") + "::SOCKET";
        default:
            return "";
    }
}

void CResource::RemoveAddressSettings() {
    CSettings& own = Bag();
    // Which of the four exist depends on the host kind, so each is looked up before it is removed.
    for (const char* name : {"Port", "InstrumentAddress", "IPAddress", "Socket"}) {
        if (own.Item(name))
            own.Remove(name);
    }
}

void CResource::ParseName() {
    ParseName(Bag(), Bag().SettingValue("Name"));
}

// Only creates settings and never replaces them, so the bag must not yet hold address settings.
// ASRL3::INSTR gives Port COM3; GPIB0::5::INSTR gives Port GPIB0 and InstrumentAddress 5; parallel
// and unknown names add nothing.
void CResource::ParseName(CSettings& own, const std::string& name) {
    const auto fields = SplitText(name, "::");
    switch (GetHostType(name)) {
        case Host_Serial:
            own.Create("Port", "COM" + std::to_string(GetPortID(Field(fields, 0))));
            break;
        case Host_GPIB:
            own.Create("Port", "GPIB" + std::to_string(GetPortID(Field(fields, 0))));
            own.Create("InstrumentAddress", Field(fields, 1));
            break;
        case Host_Ethernet:
            own.Create("Port", "Ethernet");
            own.Create("IPAddress", Field(fields, 1));
            // An INSTR resource's third field is a device name, not a socket.
            if (!IsTcpipInstr(name))
                own.Create("Socket", Field(fields, 2));
            break;
        default:
            break;
    }
}

}  // namespace wizard
