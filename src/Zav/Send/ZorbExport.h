#pragma once
// Hits that are no editorial tasks handed to the editorial system through
// the server's export service ("ZORBEXPORT"): the hits by their unique keys,
// with the send record's users and roles (or folders) and its message. The
// service answers 200, or an error text that the caller shows.
#include "platform/com/Com.h"

#include <QString>

#include <vector>

class CSendData;
struct IZavConnection;
struct IZavTreffer;

// Users and roles of the editorial system, or one of its folders.
enum ZorbExportMode { ZEMUser = 1, ZEMFolder = 2 };

struct ZorbExportSettings {
  bool kiv = false;
  bool fromMonitoring = false; // hits of a monitoring station's lists and message pane
  QString stationShortcut;     // the signed-in station, sent with a user export from it
  QString entity;              // [USERTYPE] ZORBENTITY; empty: "UVO", "KIV" in the Kiv edition
  bool pictureExport = false;  // picture hits go too (the internal mode's export modus 1 or 2)
};

class CZorbExport {
 public:
  explicit CZorbExport(ZorbExportSettings settings) : m_settings(std::move(settings)) {}

  // The mode a send record asks for: folders in the Kiv edition or when the
  // record names editorial folders, else users.
  static ZorbExportMode ModeFor(const CSendData& record, bool kiv);

  // Hands the hits to the users or folder of the record; false with the
  // service's error text (its element "error", else the whole answer) in
  // *error, or when there is no record. A failed call throws _com_error.
  // A responsible recipient that names more than one user or role is left
  // in m_ambiguousResponsible (for the caller to tell), and the request goes
  // without users and roles.
  bool ExportViaService(IZavConnection* connection, const std::vector<IZavTreffer*>& hits, const CSendData* record,
                        QString* error);

  // False, with the name (or "user,role") in *message, when the record's
  // responsible recipient names more than one user or role.
  static bool CheckResponsibleUnique(const CSendData& record, QString* message);

  ZorbExportMode m_mode = ZEMUser;
  QString m_ambiguousResponsible;

 private:
  ZorbExportSettings m_settings;
};

// The text of the first element of that name in an answer, else the whole answer.
QString XmlElementTextOr(const QString& body, const QString& element);
