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
