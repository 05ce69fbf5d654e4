#pragma once
// The one call frame of every procedure proxy: bind the stream, begin the call,
// measure, reserve, write the header, encode the in-arguments, send and receive,
// decode the out-arguments (the error status last), turn them into our byte order
// when the server wrote the other one, end the call.
//
// The first non-zero status ends the call and is returned: 18 for a record or list
// passed by value as null (refused before anything is sent), 13 for a client that
// is not open, 15, the transport's codes, −s for a reply carrying the server status
// s (no out-argument is decoded then), 33 for a reply that ends early. Out-arguments
// decoded before a failure keep their values; none may be used unless 0 came back.
// Decoded texts and records live in the client's pool until its next call begins.
#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/transport/OvClient.h"

namespace zav::rpc {

// args[i] is the address of the proxy's parameter i: the value of an in-argument
// (a number, a text pointer, a record pointer), or the caller's destination pointer
// of an out-argument.
int RpcCallProcedure(COvClient& client, CRpcStream& stream, const ProcedureInfo& procedure, const void* const* args);

}  // namespace zav::rpc
