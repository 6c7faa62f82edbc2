// A library without DllMain.
#include "win/Dll.h"

TVIO_EXPORT int Plain() {
    return 42;
}
