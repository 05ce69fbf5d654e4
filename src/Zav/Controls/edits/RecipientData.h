#pragma once
// The record of one candidate recipient of the auto-completion, copied from
// the middleware's recipient objects, and the interface those objects are
// read through.
#include <QString>

class IRecipientUser {
 public:
  virtual ~IRecipientUser() = default;
  // Each may throw when the call fails.
  virtual QString Benutzername() = 0;
  virtual QString DisplayBenutzername() = 0;
  virtual QString Vorname() = 0;
  virtual QString Nachname() = 0;
  virtual QString Email() = 0;
  virtual QString UserShortcut() = 0;
  virtual QString Kuerzel() = 0;
  virtual QString Beschreibung() = 0;
};

class CRecipientUserData {
 public:
  static constexpr int kKindRecipient = 4; // built from a recipient object
  static constexpr int kKindStation = 1;   // a monitoring station: its station shortcut is shown

  CRecipientUserData() = default;
  // Reads the eight texts; a null object throws std::invalid_argument.
  explicit CRecipientUserData(IRecipientUser* user);

  // The shortcut shown and matched: the station's for a station, else the user's.
  const QString& ShownShortcut() const { return m_kind == kKindStation ? m_kuerzel : m_userShortcut; }
  QString FullName() const { return m_vorname + QLatin1Char(' ') + m_nachname; }

  void* m_link = nullptr;
  QString m_benutzername;
  QString m_displayBenutzername;
  QString m_vorname;
  QString m_nachname;
  QString m_email;
  QString m_userShortcut;
  QString m_kuerzel;
  QString m_beschreibung;
  int m_kind = 0;
};
