/*
 * Builds the parameters of the requests about a hit and wraps the sending of such a request in a
 * callable. The callable makes a new export object for each call, sets the parameters in their
 * order, sends the request and hands back the result text. The parameter builders read only the
 * hit, so they need no connection.
 */
#include "HitList/Shared/ListDialog/DragAssetService.h"

#include "DragDrop/DDAttachments.h"
#include "Export/DAMExport.h"
#include "HitList/Shared/ListDialog/ComText.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComError.h"

namespace {

// The first attachment's address of its whole picture, empty without one.
QString FirstPicturePath(IZavTreffer* hit) {
  const auto attachments = AttachmentsOf(hit);
  if (attachments.empty()) return {};
  CComBSTR path;
  // A failed read gives the same empty text as a hit without attachments; callers cannot tell the
  // two apart.
  if (FAILED(attachments.front()->get_m_Wert(CComBSTR(u"VOLLB"), &path))) return {};
  return TextOfBstr(path);
}

} // namespace

DDAssetCall AssetServiceCall(CComPtr<IZavConnection> connection) {
  // The smart pointer is captured by value, so the connection stays referenced as long as a copy
  // of the callable lives, even on another thread.
  return [connection](IZavTreffer* hit, const DDAssetParams& params, QString& out) {
    try {
      CDAMExport call(connection.p, hit);
      for (const auto& [name, value] : params) call.SetParam(name, value);
      if (!call.CallService()) return false;
      // Written only after a successful call; on false the caller's text is unchanged.
      out = call.m_resultText;
      return true;
    } catch (const _com_error&) {
      return false;
    }
  };
}

DDAssetParams InstructionParams(IZavTreffer* hit, bool single, bool appointmentsList) {
  DDAssetParams params{
      {u"zav_retrieve_mode"_qs, single ? u"instructions_xml_with_header"_qs : u"instructions_xml_without_header"_qs},
      {u"zav_parameters"_qs, single ? u"0"_qs : u"1"_qs}};
  if (!AttachmentsOf(hit).empty()) {
    params.emplace_back(u"PicPath"_qs, FirstPicturePath(hit));
    const QString zero = CDAMExport::Number(0), hundred = CDAMExport::Number(100);
    params.emplace_back(u"centerleftpic1"_qs, zero);
    params.emplace_back(u"centertoppic1"_qs, zero);
    params.emplace_back(u"centerrightpic1"_qs, hundred);
    params.emplace_back(u"centerbottompic1"_qs, hundred);
  }
  // Only a fragment of the documents list carries this mark; a single document never does,
  // whatever the list holds.
  if (!single && appointmentsList) params.emplace_back(u"TERMIN"_qs, u"1"_qs);
  return params;
}

DDAssetParams DownloadUrlParams(IZavTreffer* hit, bool withPicture) {
  DDAssetParams params{{u"zav_retrieve_mode"_qs, u"download_url"_qs}, {u"zav_parameters"_qs, u"0"_qs}};
  if (withPicture)
    if (const QString path = FirstPicturePath(hit); !path.isEmpty()) params.emplace_back(u"PicPath"_qs, path);
  return params;
}
