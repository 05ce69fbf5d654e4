/*
 * Appends values to a trace line, from single numbers to whole wire records, lists and trees.
 * TraceWriteWire enters WriteValue, which chooses by the type's form; WriteFields and WriteField
 * then follow the field table and come back to WriteValue for nested lists, so the recursion goes
 * as deep as the data. Records are read as raw bytes at the table's offsets, so the table must
 * match the memory layout of the structs.
 */
#include "middleware/trace/TraceValues.h"

#include "middleware/trace/TraceSecrets.h"
#include "middleware/trace/TraceTypeRules.h"
#include "platform/Format.h"

#include <cstring>
#include <vector>

namespace zav::trace {
namespace {

using wire::WireFieldInfo;
using wire::WireForm;
using wire::WireKind;
using wire::WireTypeId;
using wire::WireTypeInfo;

template <typename T>
T Read(const unsigned char* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

// Takes the address of a pointer field, not of a record: one load gives the record or node it
// points to, or null.
const unsigned char* Pointee(const unsigned char* address) { return Read<const unsigned char*>(address); }

// A null record is written as a record of zeros: empty texts and lists, 0 numbers.
class ZeroRecord {
 public:
  // Rounds the size up to whole 8-byte words, which also keeps the storage aligned: a 12-byte
  // record gets (12 + 7) / 8 = 2 words.
  explicit ZeroRecord(const WireTypeInfo& info) : m_storage((info.size + 7) / 8, 0) {}
  const unsigned char* get() const { return reinterpret_cast<const unsigned char*>(m_storage.data()); }

 private:
  std::vector<std::uint64_t> m_storage;
};

// Declared ahead because WriteField and WriteValue reach each other.
void WriteValue(std::u16string& line, WireTypeId type, const unsigned char* value);

void WriteFields(std::u16string& line, const WireTypeInfo& info, const unsigned char* record);

// In a record of zeros a Ptr field is null as well and is written as zeros in its turn, so a type
// must not lead back to itself through Ptr fields.
void WriteRecordOrZeros(std::u16string& line, WireTypeId type, const unsigned char* record) {
  const WireTypeInfo& info = wire::WireType(type);
  if (record) {
    WriteFields(line, info, record);
  } else {
    const ZeroRecord zeros(info);
    WriteFields(line, info, zeros.get());
  }
}

void WriteField(std::u16string& line, const WireFieldInfo& field, const unsigned char* address) {
  switch (field.kind) {
    case WireKind::Text: TraceWriteText(line, Read<const char16_t*>(address)); break;
    case WireKind::Blob: TraceWriteBlob(line, Read<RpcBlob>(address)); break;
    case WireKind::Char: TraceWriteChar(line, Read<std::int8_t>(address)); break;
    case WireKind::Flag: TraceWriteFlag(line, Read<std::uint8_t>(address)); break;
    case WireKind::Byte: TraceWriteByte(line, Read<std::uint8_t>(address)); break;
    case WireKind::I16: TraceWriteShort(line, Read<std::int16_t>(address)); break;
    case WireKind::U16: TraceWriteUShort(line, Read<std::uint16_t>(address)); break;
    case WireKind::I32: TraceWriteInt(line, Read<std::int32_t>(address)); break;
    case WireKind::U32: TraceWriteUInt(line, Read<std::uint32_t>(address)); break;
    case WireKind::Double: TraceWriteDouble(line, Read<double>(address)); break;
    // An embedded record lies in the parent's own bytes, so the field's address is already the
    // record's; Ptr and List load a pointer first.
    case WireKind::Embed:
      line += u'(';
      WriteFields(line, wire::WireType(field.target), address);
      line += u')';
      break;
    case WireKind::Ptr:
      line += u'(';
      WriteRecordOrZeros(line, field.target, Pointee(address));
      line += u')';
      break;
    case WireKind::List:
      line += u'(';
      WriteValue(line, field.target, Pointee(address));
      line += u')';
      break;
    case WireKind::Link:
    case WireKind::Child: break;  // chains are walked by the list and tree forms
  }
}

void WriteFields(std::u16string& line, const WireTypeInfo& info, const unsigned char* record) {
  // A type with maskValueByName must have a text as its first field, since that field is read as a
  // text pointer below.
  const TraceTypeRule rule = TraceRuleOf(info.id);
  // In a name/value element the first field is the name, the others its value.
  const bool masked = rule.maskValueByName && IsSecretParamName(Read<const char16_t*>(record + info.fields[0].offset));
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    if (i > 0) line += u',';
    // The name stays readable and each later field is masked: a name "token" with the value "abc"
    // gives "token","********".
    if (masked && i > 0) {
      TraceWriteMasked(line);
    } else {
      WriteField(line, info.fields[i], record + info.fields[i].offset);
    }
  }
  // Written whether or not children follow, so a tree node without children still ends in a comma.
  if (rule.trailingComma) line += u',';
}

// Siblings are walked in the loop and children by recursion, so stack use grows with the depth of
// a tree, not with its length. Two nodes with the single fields 1 and 3, the first having a child
// 2, give ((1,((2,))), (3,)) when the type has the trailing comma. A null first gives (). The
// chain must end in null, or the loop does not stop.
void WriteChain(std::u16string& line, const WireTypeInfo& info, const unsigned char* first, bool withChildren) {
  line += u'(';
  for (const unsigned char* node = first; node; node = Pointee(node + info.link->offset)) {
    if (node != first) line += u", ";
    line += u'(';
    WriteFields(line, info, node);
    if (withChildren) {
      // A node without children gets no brackets for them; the test keeps an empty () out of the
      // line.
      if (const unsigned char* child = Pointee(node + info.child->offset)) WriteChain(line, info, child, true);
    }
    line += u')';
  }
  line += u')';
}

// A List type needs a link field in its table entry, and a Tree type whose children are written
// needs a child field too, as WriteChain uses both without a test.
void WriteValue(std::u16string& line, WireTypeId type, const unsigned char* value) {
  const WireTypeInfo& info = wire::WireType(type);
  switch (info.form) {
    case WireForm::Record: WriteRecordOrZeros(line, type, value); break;
    case WireForm::List: WriteChain(line, info, value, false); break;
    case WireForm::Tree: WriteChain(line, info, value, !TraceRuleOf(type).skipChildren); break;
  }
}

}  // namespace

void TraceWriteText(std::u16string& line, const char16_t* text) {
  line += u'"';
  if (text) line += text;
  line += u'"';
}

void TraceWriteMasked(std::u16string& line) {
  line += u'"';
  line += kTraceMask;
  line += u'"';
}

void TraceWriteInt(std::u16string& line, std::int32_t value) { line += zav::Format(u"%d", value); }
void TraceWriteUInt(std::u16string& line, std::uint32_t value) { line += zav::Format(u"%u", value); }
void TraceWriteShort(std::u16string& line, std::int16_t value) { TraceWriteInt(line, value); }
void TraceWriteUShort(std::u16string& line, std::uint16_t value) { TraceWriteUInt(line, value); }
// The unsigned parameter widens with zeros, so the byte 0xFF becomes 255; TraceWriteChar takes a
// signed one and writes the same byte as '-1'.
void TraceWriteByte(std::u16string& line, std::uint8_t value) { TraceWriteInt(line, value); }
void TraceWriteFlag(std::u16string& line, std::uint8_t value) { TraceWriteInt(line, value != 0 ? 1 : 0); }

void TraceWriteChar(std::u16string& line, std::int8_t code) {
  line += u'\'';
  TraceWriteInt(line, code);
  line += u'\'';
}

void TraceWriteDouble(std::u16string& line, double value) { line += zav::Format(u"%f", value); }

void TraceWriteBlob(std::u16string& line, const RpcBlob& blob) {
  // A block without bytes holds nothing, whatever its count says.
  TraceWriteUInt(line, blob.bytes ? blob.length : 0);
  line += u"Bytes";
}

void TraceWriteWire(std::u16string& line, WireTypeId type, const void* value) {
  WriteValue(line, type, static_cast<const unsigned char*>(value));
}

}  // namespace zav::trace
