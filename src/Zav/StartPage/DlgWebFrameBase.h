#pragma once
// The base of the web start page frames: a web pane over the whole frame
// showing the server's start page, or with single sign-on the identity
// provider's page, whose redirect to the loopback address the frame catches
// before it is sent. The code is exchanged for a token on a worker; the
// token signs the program in.
#include "Panes/ZavDialogBase.h"
#include "StartPage/WebStartPageHost.h"
#include "Web/SignOnSettings.h"
#include "Web/SignOnState.h"
#include "Web/WebPane.h"

#include <QUrl>

#include <memory>

class CDlgWebFrameBase : public CZavDialogBase {
  Q_OBJECT
 public:
  // The token answer of the worker: wParam the sign-on's generation, a
  // QString payload (empty on failure).
  static constexpr UINT WM_SIGNON_TOKEN = 0xA2A3;

  explicit CDlgWebFrameBase(IWebStartPageHost* host);
  ~CDlgWebFrameBase() override;

  // The start page, or the provider's page with a new sign-on.
  virtual void DisplayStartPage();
  // The server's start page again, now that the middleware names its
  // address; nothing under single sign-on (the provider's page stays) or
  // before the pane (which shows it when made).
  void ShowServerStartPage();

  IWebPane* Pane() const { return m_pane.get(); }
  const QString& UserName() const { return m_userName; }
  const QString& IdentityProvider() const { return m_identityProvider; }
  bool SignOnPending() const { return m_signOn.Pending(); }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // The provider hint of the next authorisation address.
  virtual QString HintForNextSignOn(const SignOnSettings& settings) { return settings.idpHint; }
  // Before the provider's page is shown.
  virtual void BeforeSignOnPage() {}
  // The loopback logout return; true when it was expected (then handled).
  virtual bool OnLogoutReturn() { return false; }
  // Every other top-level navigation; false refuses it.
  virtual bool OnOtherNavigation(const QUrl& url) { return (void)url, true; }
  virtual void OnPageLoaded(const QUrl& url, bool ok) { (void)url, (void)ok; }
  // Around the sign-in with a token.
  virtual void BeforeLoginHandOver() {}
  virtual void AfterLoginHandOver() {}
  IWebStartPageHost* Host() const { return m_host; }
  // "<prefix> navigate to (<what>): <address>" in the log, the address's
  // secrets masked.
  void LogNavigation(const char16_t* prefix, const char16_t* what, const QString& address);
  // The log prefix of DisplayStartPage.
  virtual const char16_t* LogPrefix() const { return u"WebView2"; }
  void NavigateTo(const QString& address);
  // Shows a page of the program's own, its text in the log.
  void ShowInline(const QString& html);

 private:
  // The pane, and in it the start page or the provider's page.
  void MakePane();
  // Every loaded page in the log, the address's secrets masked.
  void LogDocumentComplete(const QUrl& url);
  bool OnNavigation(const QUrl& url);
  void TakeRedirect(const QUrl& url, const SignOnSettings& settings);
  void OnToken(WPARAM generation, const QString& token);

  IWebStartPageHost* m_host;
  std::unique_ptr<IWebPane> m_pane;
  bool m_paneAsked = false; // at the first paint
  CSignOnState m_signOn;
  QString m_accessToken; // in memory only, until the next sign-on
  QString m_userName;
  QString m_identityProvider;
};
