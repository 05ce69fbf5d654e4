// r_CallHttpService: the web services the server calls on a client's behalf.
// The agency's own services are not reachable from here, so the server answers
// them itself with fixed demonstration content: the sign-on ticket of the web
// pages (for the signed-in user and that user's password only), the
// editorial-system export and the asset-management export.
#include "server/auth/PasswordHash.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/ServerLog.h"
#include "server/protocol/SessionAccess.h"
#include "server/protocol/WireBuilder.h"

#include <map>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

struct ServiceAnswer {
  LONG code = 200;
  std::string type = "text/xml";
  std::string body;
};

std::map<std::string, std::string> ServiceParams(const wire::_CParamList* node) {
  std::map<std::string, std::string> params;
  for (; node; node = node->pNext) params.emplace(Utf8(node->Name), Utf8(node->Value));
  return params;
}

std::string ServiceParam(const std::map<std::string, std::string>& params, const std::string& name) {
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

ServiceAnswer TicketService(CServerCore& core, const Session& session, const std::map<std::string, std::string>& params) {
  // Only the session's own user with that user's current password gets a ticket.
  const auto users = core.Users();
  const std::optional<UserRecord> user = users->users.Find(session.user.name);
  if (ServiceParam(params, "username") != session.user.name || !user ||
      !VerifyPassword(ServiceParam(params, "password"), user->passwordHash))
    return {401, "text/plain", "Anmeldung am Ticketdienst abgelehnt."};
  return {200, "text/xml", "<TICKET><STR>" + RandomHex(16) + "</STR></TICKET>"};
}

ServiceAnswer ExportService(const std::string& service, const std::map<std::string, std::string>& params,
                     const wire::_CBinParamList* files) {
  if (service == "damexport" && ServiceParam(params, "retrievefile") == "DAMExportSettings.xml")
    return {200, "text/xml",
            "<DAMExportSettings><Target name=\"Archiv\"/><Target name=\"Bilddatenbank\"/></DAMExportSettings>"};
  std::size_t count = 0, bytes = 0;
  for (; files; files = files->pNext, ++count) bytes += files->Data.length;
  return {200, "text/xml",
          "<RESULT><STATUS>OK</STATUS><SERVICE>" + service + "</SERVICE><FILES>" + std::to_string(count) +
              "</FILES><BYTES>" + std::to_string(bytes) + "</BYTES></RESULT>"};
}

// The editorial-system export takes hits by their keys and needs to know
// where they go: a hand-over to nobody is refused, as the editorial system would.
ServiceAnswer ZorbExportService(const std::map<std::string, std::string>& params, const wire::_CBinParamList* files) {
  const std::string type = ServiceParam(params, "exporttype");
  if ((type == "user" || type == "folder") && ServiceParam(params, "unikey").empty())
    return {400, "text/xml", "<RESULT><error>Keine Meldung angegeben.</error></RESULT>"};
  if (type == "folder" && ServiceParam(params, "destfolder").empty())
    return {400, "text/xml", "<RESULT><error>Kein Zielordner angegeben.</error></RESULT>"};
  if (type == "user" && ServiceParam(params, "responsibleuser").empty() && ServiceParam(params, "infouser").empty() &&
      ServiceParam(params, "responsiblerole").empty() && ServiceParam(params, "inforole").empty())
    return {400, "text/xml", "<RESULT><error>Kein Empf\xC3\xA4nger angegeben.</error></RESULT>"};
  return ExportService("ZORBEXPORT", params, files);
}

LONG CallHttpService(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::string service = Utf8(call.In(1).text);
  const auto params = ServiceParams(call.InRecord<wire::_CParamList>(2));
  ServiceAnswer answer;
  if (service == "GETTICKET") answer = TicketService(core, session, params);
  else if (service == "ZORBEXPORT")
    answer = ZorbExportService(params, call.InRecord<wire::_CBinParamList>(3));
  else if (service == "damexport")
    answer = ExportService(service, params, call.InRecord<wire::_CBinParamList>(3));
  else
    answer = {404, "text/plain", "Der Dienst ist nicht bekannt."};
  LogFor(core, call, "r_CallHttpService: " + LogQuoted(service) + " for " + LogQuoted(session.user.name) + ": " +
                         std::to_string(answer.code));
  CWireBuilder b(call.Pool());
  call.Arg(OutArg(call, 0)).i32 = answer.code;
  call.Arg(OutArg(call, 1)).text = b.Text(answer.type);
  call.Arg(OutArg(call, 2)).text = b.Text(answer.body);
  return 0;
}

} // namespace

void AddHttpServiceHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_CallHttpService, WithSession(core, CallHttpService));
}

} // namespace zav::server
