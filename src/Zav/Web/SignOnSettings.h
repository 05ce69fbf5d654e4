#pragma once
// The sign-on's settings ([SSO] of the INI, the external client INI first),
// read when each step runs: nothing is cached.
#include <QString>

struct SignOnSettings {
  QString authUrl;        // SSOAUTHURL: not empty switches single sign-on on
  QString clientId;       // SSOCLIENTID, "zav-win"
  QString idpHint;        // SSOIDPHINT
  QString tokenUrl;       // SSOTOKENURL
  QString logoutUrl;      // SSOLOGOUTURL: not empty switches the logout pages on
  QString passwordChange; // SSOPASSWORDCHANGE

  static SignOnSettings Read();
  bool Configured() const { return !authUrl.isEmpty(); }
};
