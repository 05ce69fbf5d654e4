#pragma once
// The web start page frame of the login frame set: the start page, or the
// identity provider's page under single sign-on, with the provider's logout
// and password pages on the view's request.
#include "StartPage/DlgWebFrameBase.h"

class QShowEvent;

class CDlgWebView2Frame : public CDlgWebFrameBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 1429;
  // The page kinds the view asks for.
  enum PageKind { StartPage = 0, PasswordChange = 1, Logout = 2, Rebuilt = 3 };

  explicit CDlgWebView2Frame(IWebStartPageHost* host);

  void ShowPage(int kind);
  // "Abmeldung wird durchgeführt" while the program signs out (only with a
  // provider logout configured; a hidden frame shows it when it is shown).
  void ShowLogoutNotice();
  void SSOLogoutPage();
  void SSOPasswordChangePage();
  bool AfterLogout() const { return m_afterLogout; }

 protected:
  QString HintForNextSignOn(const SignOnSettings& settings) override;
  bool OnLogoutReturn() override { return m_afterLogout; }
  void OnPageLoaded(const QUrl& url, bool ok) override;
  void showEvent(QShowEvent* event) override;

 private:
  void NavigateToLogout(const SignOnSettings& settings);

  bool m_afterLogout = false;
  // The notice is loading; a navigation started meanwhile would abort it
  // before it was drawn, so the provider's logout waits for its end.
  bool m_noticeLoading = false;
  bool m_logoutWaiting = false;
  // Asked for while the frame was hidden.
  bool m_noticeWhenShown = false;
  bool m_logoutWhenShown = false;
};
