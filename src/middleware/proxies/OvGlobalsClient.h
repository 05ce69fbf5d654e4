#pragma once
// COvGlobalsClient: the client of the Globals interface, one virtual proxy per procedure
// (11, in number order), named and typed after procedures.def. Each proxy returns 0 or
// the status of the call frame (ProcedureCall.h); the server's verdict is the error
// status it returns last.
//
// Decoded replies — texts, records and lists — live in the client's pool and stay
// valid only until the next call on this client begins; copy what must outlive it.
// One call at a time per client object.
#include "middleware/proxies/OvProxyClient.h"

class COvGlobalsClient : public COvProxyClient {
 public:
  using COvProxyClient::COvProxyClient;

#define ZAV_PROXY_OF_Globals(Name, ...) virtual int Name(ZAV_PROC_SIGNATURE(__VA_ARGS__));
#include "middleware/proxies/ProxyMembers.inc"
#undef ZAV_PROXY_OF_Globals
};
