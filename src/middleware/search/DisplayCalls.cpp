/*
 * Packs a kind's template conversion and its display procedure into one DisplayCall, whose two
 * functions share a single wire record. The convert function fills that record and the call
 * function sends it, so convert has to run first. Both hold the record by reference, so it must
 * outlive the DisplayCall.
 */
#include "middleware/search/DisplayCalls.h"

#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

namespace {

// The kind's conversion into its record and its display procedure with the
// record; the 0 and 1 behind the record are the server's and go as they are.
template <class Record, class Convert, class Procedure>
DisplayCall KindDisplayCall(UINT stringId, Record& record, Convert convert, Procedure procedure) {
  return {stringId, [&record, convert](CMemPool& arena) { return convert(&record, arena) != 0; },
          [&record, procedure](const zav::trace::TraceTarget& target, COvRecheClient* client, ULONG sessionId,
                               USHORT id, DWORD* count, USHORT* errorPos, zav::wire::_CErrorStatus** status) {
            return procedure(target, client, sessionId, id, &record, 0, 1, count, errorPos, status);
          }};
}

} // namespace

DisplayCall AgenturDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageAgentur& record) {
  // The template is captured as a bare pointer and read only when convert runs, so the caller
  // keeps it alive until then.
  return KindDisplayCall(
      378, record,
      [vorlage](auto* target, CMemPool& arena) {
        return SuchvorlageAgenturToWire(vorlage, target, arena, CString(), CString(), true);
      },
      zav::trace::Traced_r_DoDisplayAgentur);
}

DisplayCall CrossDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageCrossRe& record) {
  // A template of another class gives null here, and both extra texts then go out empty.
  const auto* cross = dynamic_cast<const CSuchvorlageCross*>(vorlage);
  // Copied while the call is built: a later change to the template's texts does not reach this
  // request.
  const CString text1 = cross ? cross->m_Text1 : CString(), text2 = cross ? cross->m_Text2 : CString();
  return KindDisplayCall(
      382, record,
      [vorlage, text1, text2](auto* target, CMemPool& arena) {
        return SuchvorlageCrossToWire(vorlage, target, arena, CString(), CString(), false, true, text1, text2);
      },
      zav::trace::Traced_r_DoDisplayCrossRe);
}

DisplayCall TerminDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageTermin& record) {
  return KindDisplayCall(
      384, record,
      [vorlage](auto* target, CMemPool& arena) {
        return SuchvorlageTerminToWire(vorlage, target, arena, CString(), CString(), true);
      },
      zav::trace::Traced_r_DoDisplayTermin);
}
