#pragma once
// What an RPC client needs of its carriage: open it, post one sealed request
// and get the reply, and learn what failed. CHttpTransport is the real one;
// tests put a scripted one in its place.
#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/transport/HttpParams.h"
#include "middleware/rpc/transport/RpcProgress.h"
#include "platform/WinTypes.h"

class CMemPool;

class CRpcTransport {
 public:
  virtual ~CRpcTransport() = default;
  virtual int Open(CMemPool* pool, const HttpParams& params) = 0;
  virtual int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
                   DWORD* bodyLength) = 0;
  virtual DWORD LastSystemError() const = 0;
  virtual const char16_t* LastStep() const = 0;
};
