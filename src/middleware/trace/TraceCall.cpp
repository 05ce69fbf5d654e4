/*
 * Turns one finished procedure call into either a failure report or one log line. TraceCall
 * chooses by the result code; ComposeTraceLine walks the parameter descriptions and the value
 * addresses side by side, and WriteArg writes each value by its kind and role. Whether text
 * outputs are masked is decided once per line, before the first value is written.
 */
#include "middleware/trace/TraceCall.h"

#include "middleware/trace/TraceSecrets.h"
#include "middleware/trace/TraceValues.h"

#include <cstring>

namespace zav::trace {
namespace {

using rpc::ParamKind;
using rpc::ParamRole;

constexpr std::size_t kIndent = 25;

// Copies the bytes instead of casting the pointer, so the address needs no alignment. T must have
// the very size and type the value was stored with.
template <typename T>
T Read(const void* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

// Calls whose answer is a credential when the service they name is a secret
// one: the HTTP service that hands out sign-on tickets ("GETTICKET") returns
// the ticket in its text results, which are then masked.
struct SecretAnswerRule {
  rpc::ProcedureId procedure;
  std::size_t serviceName;  // the text argument naming the service
};
constexpr SecretAnswerRule kSecretAnswers[] = {{rpc::ProcedureId::Reche_r_CallHttpService, 1}};

bool AnswerIsSecret(const rpc::ProcedureInfo& procedure, std::span<const void* const> values) {
  for (const SecretAnswerRule& rule : kSecretAnswers) {
    const rpc::ProcedureInfo& target = rpc::Procedure(rule.procedure);
    // Matched by interface and number, so that a copy of the description counts too.
    if (target.iface != procedure.iface || target.number != procedure.number || rule.serviceName >= values.size())
      continue;
    // The value is read as a text pointer, so serviceName in a rule must be the index of a Text
    // parameter.
    return IsSecretParamName(Read<const char16_t*>(values[rule.serviceName]));
  }
  return false;
}

// A role counts only together with its kind: SessionId is looked at for U32 and AppKey for Text. A
// parameter declared with another kind is written in plain form.
void WriteArg(std::u16string& line, const rpc::ProcedureParam& param, const void* value, bool secretAnswer) {
  switch (param.kind) {
    case ParamKind::U32:
      if (param.role == ParamRole::SessionId) {
        line += SessionTag(Read<DWORD>(value));
      } else {
        TraceWriteUInt(line, Read<DWORD>(value));
      }
      break;
    case ParamKind::I32: TraceWriteInt(line, Read<LONG>(value)); break;
    case ParamKind::U16: TraceWriteUShort(line, Read<WORD>(value)); break;
    case ParamKind::I16: TraceWriteShort(line, Read<SHORT>(value)); break;
    case ParamKind::Bool: TraceWriteByte(line, Read<BYTE>(value)); break;
    case ParamKind::Text:
      if (param.role == ParamRole::AppKey || (secretAnswer && param.direction == rpc::ParamDirection::Out)) {
        TraceWriteMasked(line);
      } else {
        TraceWriteText(line, Read<const char16_t*>(value));
      }
      break;
    case ParamKind::Wire:
      line += u'[';
      TraceWriteWire(line, param.type, Read<const void*>(value));
      line += u']';
      break;
  }
}

}  // namespace

std::u16string ComposeTraceLine(const rpc::ProcedureInfo& procedure, std::span<const void* const> values) {
  std::u16string line(kIndent, u' ');
  line += std::u16string(procedure.name, procedure.name + std::strlen(procedure.name));
  line += u'(';
  const auto params = procedure.Params();
  const bool secretAnswer = AnswerIsSecret(procedure, values);
  // Ends at the shorter of the two lists, so neither is read past its end.
  for (std::size_t i = 0; i < params.size() && i < values.size(); ++i) {
    if (i > 0) line += u", ";
    WriteArg(line, params[i], values[i], secretAnswer);
  }
  line += u')';
  return line;
}

void TraceCall(IRpcErrorReporter* reporter, CFuncPtr* log, LONG result, DWORD kind,
               const rpc::ProcedureInfo& procedure, std::span<const void* const> values) {
  // Tested before the trace switch, so a failure is reported even when tracing is off or log is
  // null.
  if (result != 0) {
    if (reporter) reporter->ReportRpcError(kind, result);
    return;
  }
  // This also turns away a null log, which the dereference below relies on.
  if (!TraceIsOn(log)) return;
  WriteTraceLine(*log, ComposeTraceLine(procedure, values));
}

}  // namespace zav::trace
