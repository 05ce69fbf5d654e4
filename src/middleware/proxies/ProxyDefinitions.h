#pragma once
// The body every proxy shares: the addresses of its parameters handed to the call frame.
#include "middleware/proxies/OvProxyClient.h"

#define ZAV_PROXY_DEFINITION(Class, Iface, Name, ...)                  \
  int Class::Name(ZAV_PROC_SIGNATURE(__VA_ARGS__)) {                   \
    const void* const args[] = {ZAV_PROC_ADDRESSES(__VA_ARGS__)};      \
    return Call(::zav::rpc::ProcedureId::Iface##_##Name, args);         \
  }
