#pragma once
// What the web start page frames need of the application: its start page
// address, the sign-in with a token and the step after it. The view gives
// each frame one; tests give their own.
#include <QString>

class CDisplaySearchRequest;

class IWebStartPageHost {
 public:
  virtual ~IWebStartPageHost() = default;
  // The server's start page for the current user, else the last one; the
  // maker's site when there is no connection.
  virtual QString StartPageUrl() = 0;
  // Signs the program in with the access token in the password's place;
  // true when it is signed in. The token is not remembered anywhere.
  virtual bool LoginWithToken(const QString& user, const QString& token) = 0;
  // After that sign-in: the provider to the main frame, then the main
  // frame's post-login step.
  virtual void SignedOn(const QString& identityProvider) = 0;
  // A display search a start page link asks for: to the main frame, and
  // pending for the step after the login while logged out.
  virtual void DisplaySearch(const CDisplaySearchRequest& request) = 0;
};
