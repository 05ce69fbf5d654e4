#include "middleware/trace/TraceCall.h"

#include "middleware/trace/TraceSecrets.h"
#include "middleware/trace/TraceValues.h"

namespace zav::trace {
namespace {

constexpr std::size_t kIndent = 25;

// The text arguments whose value is the app key: those marked so, and the text
// that follows an app name standing first among the texts.
bool IsAppKey(std::span<const TraceArg> args, std::size_t index) {
  if (args[index].role == TraceArgRole::AppKey) return true;
  int textsBefore = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (args[i].kind != TraceArgKind::Text) continue;
    if (++textsBefore == 1 && args[i].role != TraceArgRole::AppName) return false;
  }
  return textsBefore == 1;
}

void WriteArg(std::u16string& line, std::span<const TraceArg> args, std::size_t index) {
  const TraceArg& arg = args[index];
  switch (arg.kind) {
    case TraceArgKind::U32:
      if (arg.role == TraceArgRole::SessionId) {
        line += SessionTag(arg.number);
      } else {
        TraceWriteUInt(line, arg.number);
      }
      break;
    case TraceArgKind::I32: TraceWriteInt(line, static_cast<std::int32_t>(arg.number)); break;
    case TraceArgKind::U16: TraceWriteUShort(line, static_cast<std::uint16_t>(arg.number)); break;
    case TraceArgKind::I16: TraceWriteShort(line, static_cast<std::int16_t>(arg.number)); break;
    case TraceArgKind::Byte: TraceWriteByte(line, static_cast<std::uint8_t>(arg.number)); break;
    case TraceArgKind::Text:
      if (IsAppKey(args, index)) {
        TraceWriteMasked(line);
      } else {
        TraceWriteText(line, arg.text);
      }
      break;
    case TraceArgKind::Wire:
      line += u'[';
      TraceWriteWire(line, arg.type, arg.value);
      line += u']';
      break;
  }
}

}  // namespace

std::u16string ComposeTraceLine(std::u16string_view procedure, std::span<const TraceArg> args) {
  std::u16string line(kIndent, u' ');
  line += procedure;
  line += u'(';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += u", ";
    WriteArg(line, args, i);
  }
  line += u')';
  return line;
}

void TraceCall(IRpcErrorReporter* reporter, CFuncPtr* log, LONG result, DWORD kind, std::u16string_view procedure,
               std::span<const TraceArg> args) {
  if (result != 0) {
    if (reporter) reporter->ReportRpcError(kind, result);
    return;
  }
  if (!TraceIsOn(log)) return;
  WriteTraceLine(*log, ComposeTraceLine(procedure, args));
}

}  // namespace zav::trace
