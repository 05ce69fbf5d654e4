#pragma once
// The written forms of the values of a trace line. Each writer appends one
// value to a line that is being assembled; the whole line goes to the log in
// one write (TraceLog.h).
//
//   text      "…" unescaped; a null text is ""
//   numbers   signed "%d", unsigned "%u" (16-bit values widened first),
//             8-bit values widened with zeros, doubles "%f"
//   flag      0 or 1, whatever non-zero byte the wire held
//   character the sign-extended code in decimal between apostrophes: 'A' → '65'
//   blob      its length directly followed by "Bytes"; never its content
//   record    the fields joined by "," ; a nested record, list or tree in "(" ")"
//   list      "(" then every element in "(" ")" joined by ", " then ")"
//   tree      the list form, with the run of a node's children after its fields
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireTypes.h"

#include <cstdint>
#include <string>

namespace zav::trace {

void TraceWriteText(std::u16string& line, const char16_t* text);
void TraceWriteMasked(std::u16string& line);
void TraceWriteInt(std::u16string& line, std::int32_t value);
void TraceWriteUInt(std::u16string& line, std::uint32_t value);
void TraceWriteShort(std::u16string& line, std::int16_t value);
void TraceWriteUShort(std::u16string& line, std::uint16_t value);
void TraceWriteByte(std::u16string& line, std::uint8_t value);
void TraceWriteFlag(std::u16string& line, std::uint8_t value);
void TraceWriteChar(std::u16string& line, std::int8_t code);
void TraceWriteDouble(std::u16string& line, double value);
void TraceWriteBlob(std::u16string& line, const RpcBlob& blob);

// A wire value of any type, without brackets around it: the record form of a
// record, the list form of a list, the tree form of a tree. `value` is the
// record or the first node of the chain; null writes a record of zeros and
// empty texts, or an empty list.
void TraceWriteWire(std::u16string& line, wire::WireTypeId type, const void* value);

}  // namespace zav::trace
