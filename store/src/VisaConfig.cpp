#include "store/VisaConfig.h"

namespace store {

namespace {

TextCollection Texts(std::initializer_list<const char*> texts) {
    TextCollection collection;
    for (const char* text : texts)
        collection.Add(text);
    return collection;
}

}  // namespace

// Not read yet: the operations below are filled in next.
struct VisaConfig::Located {};
VisaConfig::VisaConfig() {}
VisaConfig::VisaConfig(const std::string& iniFile) : iniFile_(iniFile) {}
VisaConfig::~VisaConfig() = default;
void VisaConfig::IniFile(const std::string& path) {
    iniFile_ = path;
}
ResourceCollection VisaConfig::Resources() const {
    return ResourceCollection("VisaConfig");
}
void VisaConfig::SaveIniFile(const std::string&) {}
void VisaConfig::GetVisaResource(const std::string&, Section&) const {}
void VisaConfig::ChangeKeyValue(const std::string&, const std::string&, const std::string&) {}
void VisaConfig::RenameVisaResource(const std::string&, const std::string&) {}
void VisaConfig::AddNewVisaResource(const std::string&, const std::string&) {}
void VisaConfig::DeleteVisaResource(const std::string&) {}
bool VisaConfig::IsDirty() const {
    return changed_;
}
SectionCollection& VisaConfig::VisaSections() {
    return visaSections_;
}

TextCollection VisaConfig::GetBaudRateChoices() const {
    return Texts({"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
                  "230400", "460800", "921600"});
}

TextCollection VisaConfig::GetDataBitsChoices() const {
    return Texts({"4", "5", "6", "7", "8"});
}

TextCollection VisaConfig::GetParityChoices() const {
    return Texts({"Even", "Odd", "None", "Mark", "Space"});
}

TextCollection VisaConfig::GetStopBitsChoices() const {
    return Texts({"1.0", "1.5", "2.0"});
}

TextCollection VisaConfig::GetFlowControlChoices() const {
    return Texts({"Xon/Xoff", "Hardware", "None"});
}

std::optional<TextCollection> VisaConfig::GetResourceChoices() const {
    return TextCollection();
}

}  // namespace store
