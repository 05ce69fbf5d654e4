// The Reche proxies, one per row of procedures.def.
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/proxies/ProxyDefinitions.h"

#define ZAV_PROXY_OF_Reche(Name, ...) ZAV_PROXY_DEFINITION(COvRecheClient, Reche, Name, __VA_ARGS__)
#include "middleware/proxies/ProxyMembers.inc"
#undef ZAV_PROXY_OF_Reche
