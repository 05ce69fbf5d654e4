// The Globals proxies, one per row of procedures.def.
#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/ProxyDefinitions.h"

#define ZAV_PROXY_OF_Globals(Name, ...) ZAV_PROXY_DEFINITION(COvGlobalsClient, Globals, Name, __VA_ARGS__)
#include "middleware/proxies/ProxyMembers.inc"
#undef ZAV_PROXY_OF_Globals
