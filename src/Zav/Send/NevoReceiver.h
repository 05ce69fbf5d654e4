#pragma once
// NevoReceiver: the receiver of one send button of the monitoring station or
// of one member of a button group (a station, a colleague, an e-mail address,
// an editorial folder or responsible person). The send record takes it, the
// button bar shows its captions and tips, and the button configuration keeps
// it as its text form. NevoSendRequest is what a drop on a send button hands
// to the list the hits were dragged from.
#include <QString>

struct NevoReceiver {
  QString m_strKey;       // user name of a user, station or editorial responsible
  QString m_strText2;     // carried unchanged
  QString m_strStation;   // station code
  QString m_strText4;     // carried unchanged
  QString m_strText5;     // carried unchanged
  QString m_strEMail;     // address of an e-mail receiver
  QString m_strAlias;     // caption the user chose; an editorial folder's display text
  QString m_strZorbFolder; // editorial folder id
  QString m_strFullName;  // full name or description
  int m_bStation = 0, m_bEMail = 0, m_bUser = 0, m_bZorb = 0;

  // The caption of a button.
  QString GetShortName() const;
  // The tip of a button; the Kiv edition names an editorial receiver's responsible person.
  QString GetDisplayName(bool kivEdition = false) const;
  // The first field of a saved button line.
  QString GetConfigName() const;
  // The nine texts joined with "#", an empty one as "*". Texts holding a
  // separator are percent-escaped; others stand byte for byte.
  QString ToText() const;
  // Fills the nine texts from ToText's form; the kind flags stay.
  void FromText(const QString& text);
  bool IsEmpty() const;
  // Sets the kind flags from a recipient type (-1, a group, sets none).
  void SetKind(int recipientType);

  friend bool operator==(const NevoReceiver&, const NevoReceiver&) = default;
};

namespace nevo_text {
// The upper-cased initials of an address's local part (see GetShortName).
QString EMailInitials(const QString& address);
// Percent-escapes the separators of the saved button texts ("|", "#", "¿",
// "/", "³"), a lone "*", and a "%" that would read as an escape; a text
// without them comes back unchanged.
QString Escape(const QString& text);
QString Unescape(const QString& text);
} // namespace nevo_text

struct IZavSuche;

// Handed by pointer, synchronously, from a drop target to the drag's source
// list; it lives on the target's stack for the call.
struct NevoSendRequest {
  static constexpr int kButtonDrop = 2;
  int m_nKind = kButtonDrop;
  QString m_strName;
  IZavSuche* m_pTargetSuche = nullptr;
  int m_nRecipientType = 0;
  int m_nAction = 0;
  NevoReceiver m_Receiver;
  QString m_strExtra;

  // The action a button's function asks of the drag's source; -1 for a
  // function no drop button has.
  static int ActionForFunction(int function);
};
