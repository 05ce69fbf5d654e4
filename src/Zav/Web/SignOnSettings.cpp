/*
 * Reads the SSO section key by key into a new struct on every call, so a later Read sees changed
 * settings; only the client id brings a fallback name.
 */
#include "Web/SignOnSettings.h"

#include "utility/Registry.h"

namespace {

QString Sso(const char16_t* key, const char16_t* fallback = u"") {
  return QString::fromUtf16(CRegistry::GetPrivateProfileStringEx(u"SSO", key, fallback).GetString());
}

} // namespace

SignOnSettings SignOnSettings::Read() {
  SignOnSettings settings;
  settings.authUrl = Sso(u"SSOAUTHURL");
  settings.clientId = Sso(u"SSOCLIENTID", u"zav-win");
  settings.idpHint = Sso(u"SSOIDPHINT");
  settings.tokenUrl = Sso(u"SSOTOKENURL");
  settings.logoutUrl = Sso(u"SSOLOGOUTURL");
  settings.passwordChange = Sso(u"SSOPASSWORDCHANGE");
  return settings;
}
