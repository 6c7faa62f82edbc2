// An LMX driver library that offers board selection and nothing else.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) void ieee488_boardselect(std::int32_t) {}
