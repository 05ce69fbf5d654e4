// The Login proxies, one per row of procedures.def.
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/ProxyDefinitions.h"

#define ZAV_PROXY_OF_Login(Name, ...) ZAV_PROXY_DEFINITION(COvLoginClient, Login, Name, __VA_ARGS__)
#include "middleware/proxies/ProxyMembers.inc"
#undef ZAV_PROXY_OF_Login
