#include "Send/ZorbExport.h"

#include "Send/SendData.h"
#include "Send/SendText.h"

#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavHttpService.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QXmlStreamReader>

namespace {

using zav::com::Check;
using sendtext::FromBstr;
using sendtext::ToBstr;

constexpr LONG kHttpOk = 200;

void Param(IZavHttpService* service, const char* name, const QString& value) {
  Check(service->SetParam(ToBstr(QString::fromLatin1(name)), ToBstr(value)));
}

void Repeated(IZavHttpService* service, const char* name, const QString& value) {
  Check(service->AddParamMultiple(ToBstr(QString::fromLatin1(name)), ToBstr(value)));
}

// The record's message and notes as one note, without leading line breaks.
QString NoteOf(const CSendData& record, const QString& separator) {
  QString note = record.GetText();
  const QString notes = record.GetNotesText(false);
  if (!notes.isEmpty()) note += (note.isEmpty() ? QString() : separator) + notes;
  qsizetype lead = 0;
  while (lead < note.size() && (note[lead] == u'\r' || note[lead] == u'\n')) ++lead;
  return note.mid(lead);
}

QStringList UsersOf(const CSendData& record) {
  return record.GetEntries(kTargetZorb, 0) + record.GetEntries(kTargetZav, 0);
}

} // namespace

QString XmlElementTextOr(const QString& body, const QString& element) {
  QXmlStreamReader reader(body);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
      return reader.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  return body;
}

ZorbExportMode CZorbExport::ModeFor(const CSendData& record, bool kiv) {
  return kiv || record.HasZorbFolderTargets() ? ZEMFolder : ZEMUser;
}

bool CZorbExport::CheckResponsibleUnique(const CSendData& record, QString* message) {
  const QString responsible = record.GetMainRecipient();
  if (responsible.isEmpty()) return true;
  bool unique = true;
  QString userMatch, roleMatch;
  auto match = [&](const QStringList& names, QString& first) {
    for (const QString& name : names) {
      if (name != responsible) continue;
      if (first.isEmpty()) {
        first = name;
      } else {
        if (message) *message = name;
        unique = false;
      }
    }
  };
  match(UsersOf(record), userMatch);
  match(record.GetEntries(kTargetNevo, 0), roleMatch);
  if (!userMatch.isEmpty() && !roleMatch.isEmpty()) {
    if (message) *message = userMatch + u',' + roleMatch;
    return false;
  }
  return unique;
}

bool CZorbExport::ExportViaService(IZavConnection* connection, const std::vector<IZavTreffer*>& hits,
                                   const CSendData* record, QString* error) {
  if (!connection) _com_issue_error(E_POINTER);
  m_ambiguousResponsible.clear();
  if (!record) return false;
  CComPtr<IZavHttpService> service;
  Check(connection->GetHttpService(&service));
  if (!service) _com_issue_error(E_POINTER);
  Check(service->ClearParams());
  Check(service->ClearFileList());
  Check(service->put_m_ServiceName(ToBstr(QStringLiteral("ZORBEXPORT"))));
  QString entity = m_settings.entity;
  if (entity.isEmpty()) entity = m_settings.kiv ? QStringLiteral("KIV") : QStringLiteral("UVO");
  Param(service, "zorbentity", entity);
  Param(service, "merge", QStringLiteral("0"));
  Param(service, "korrektur", QStringLiteral("0"));
  Param(service, "Copymetadata", QStringLiteral("0"));
  for (IZavTreffer* hit : hits) {
    if (!hit) continue;
    trefferTyp type = text;
    Check(hit->get_m_Typ(&type));
    if (type == Bild && !m_settings.pictureExport) continue;
    CComBSTR unikey;
    Check(hit->get_m_UniKey(&unikey));
    Repeated(service, "unikey", FromBstr(unikey));
  }
  if (m_mode == ZEMFolder) {
    if (const QString note = NoteOf(*record, QStringLiteral(" ")); !note.isEmpty()) Param(service, "note", note);
    Param(service, "exporttype", QStringLiteral("folder"));
    Param(service, "destfolder", record->GetEntriesText(kTargetCurrent, 0));
    if (!record->GetMainRecipient().isEmpty()) Param(service, "destuser", record->GetMainRecipient());
  } else {
    if (const QString note = NoteOf(*record, QStringLiteral("\r\n")); !note.isEmpty()) Param(service, "note", note);
    if (m_settings.fromMonitoring && !m_settings.stationShortcut.isEmpty())
      Param(service, "stationskuerzel", m_settings.stationShortcut);
    Param(service, "exporttype", QStringLiteral("user"));
    if (!m_settings.kiv) {
      if (CheckResponsibleUnique(*record, &m_ambiguousResponsible)) {
        const QString responsible = record->GetMainRecipient();
        for (const QString& user : UsersOf(*record)) {
          if (user.isEmpty()) continue;
          // From a monitoring station the responsible user is informed like any other.
          Repeated(service, user == responsible && !m_settings.fromMonitoring ? "responsibleuser" : "infouser", user);
        }
        for (const QString& role : record->GetEntries(kTargetNevo, 0)) {
          if (role.isEmpty()) continue;
          Repeated(service, role == responsible ? "responsiblerole" : "inforole", role);
        }
      }
    }
  }
  LONG code = kHttpOk;
  CComBSTR type, body;
  Check(service->CallService(&code, &type, &body));
  if (code != kHttpOk) {
    if (error) *error = XmlElementTextOr(FromBstr(body), QStringLiteral("error"));
    return false;
  }
  return true;
}
