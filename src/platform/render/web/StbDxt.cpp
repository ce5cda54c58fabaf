// The desktop links Debian's libstb, which carries stb_dxt's code; the page compiles it here.
#include <cstring> // its implementation uses memcpy without including it
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
