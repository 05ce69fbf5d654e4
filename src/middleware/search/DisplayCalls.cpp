#include "middleware/search/DisplayCalls.h"

#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

// The 0 and 1 behind the record are the server's; they go as they are.
DisplayCall AgenturDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageAgentur& record) {
  return {378,
          [vorlage, &record](CMemPool& arena) {
            return SuchvorlageAgenturToWire(vorlage, &record, arena, CString(), CString(), true) != 0;
          },
          [&record](const zav::trace::TraceTarget& target, COvRecheClient* client, ULONG sessionId, USHORT id,
                    DWORD* count, USHORT* errorPos, zav::wire::_CErrorStatus** status) {
            return zav::trace::Traced_r_DoDisplayAgentur(target, client, sessionId, id, &record, 0, 1, count, errorPos,
                                                         status);
          }};
}

DisplayCall CrossDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageCrossRe& record) {
  return {382,
          [vorlage, &record](CMemPool& arena) {
            const auto* cross = dynamic_cast<const CSuchvorlageCross*>(vorlage);
            return SuchvorlageCrossToWire(vorlage, &record, arena, CString(), CString(), false, true,
                                          cross ? cross->m_Text1 : CString(), cross ? cross->m_Text2 : CString()) != 0;
          },
          [&record](const zav::trace::TraceTarget& target, COvRecheClient* client, ULONG sessionId, USHORT id,
                    DWORD* count, USHORT* errorPos, zav::wire::_CErrorStatus** status) {
            return zav::trace::Traced_r_DoDisplayCrossRe(target, client, sessionId, id, &record, 0, 1, count, errorPos,
                                                         status);
          }};
}

DisplayCall TerminDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageTermin& record) {
  return {384,
          [vorlage, &record](CMemPool& arena) {
            return SuchvorlageTerminToWire(vorlage, &record, arena, CString(), CString(), true) != 0;
          },
          [&record](const zav::trace::TraceTarget& target, COvRecheClient* client, ULONG sessionId, USHORT id,
                    DWORD* count, USHORT* errorPos, zav::wire::_CErrorStatus** status) {
            return zav::trace::Traced_r_DoDisplayTermin(target, client, sessionId, id, &record, 0, 1, count, errorPos,
                                                        status);
          }};
}
