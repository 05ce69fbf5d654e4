#pragma once
// The address of the agency's press-release submission portal for the
// signed-in user: a configured or server-given base, the login ticket of the
// current sign-in (its UTF-8 bytes percent-encoded, letters and digits as
// they are) and the campaign parameters. The address carries the ticket: it
// goes to the desktop browser only, and never into a log.
#include <QByteArray>
#include <QString>

class CPexSubmissionLink {
 public:
  // The portal's own page when neither the INI nor the server names one.
  static QString DefaultBase();

  void SetMode(int mode) { m_nMode = mode; }
  // The address for the ticket; empty unless the mode is 0 or when the base
  // is neither https nor plain http on the loopback host (a ticket never
  // travels in clear to another machine).
  QString GetUrl(const QString& ticket, const QString& iniBase, const QString& connectionBase) const;

  // Each byte that is an ASCII letter or digit as it is, every other one as
  // "%" and two lower-case hexadecimal digits.
  static QByteArray UrlEncode(const QByteArray& bytes);
  // The INI's base (trimmed), else the connection's, else the default.
  static QString ChooseBase(const QString& iniBase, const QString& connectionBase);
  static bool IsSafeBase(const QString& base);

 private:
  int m_nMode = 0;
};
