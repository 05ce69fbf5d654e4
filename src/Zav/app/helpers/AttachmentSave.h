#pragma once
// Saving an attachment in one of its formats through a write-only stream: the
// attachment writes itself block by block, and each block goes to the caller's
// sink (a file descriptor, an output device).
#include "platform/CString.h"

#include <cstddef>
#include <functional>

struct IZavAnhang;

// True when the attachment says it saved and the sink took every block.
bool SaveAttachmentThrough(IZavAnhang* attachment, const CString& format,
                           const std::function<bool(const void* data, std::size_t size)>& sink);
