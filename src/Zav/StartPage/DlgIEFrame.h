#pragma once
// The second web start page frame, for frame sets that name it: as the
// first, and links of the server's start page become program actions (a
// product's search tab, a display search). Without single sign-on only, on
// the start page's own site and to it, after the first page has loaded.
#include "StartPage/DlgWebFrameBase.h"
#include "StartPage/StartPageLink.h"

class CDlgIEFrame : public CDlgWebFrameBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 1095;
  explicit CDlgIEFrame(IWebStartPageHost* host);

  void DisplayStartPage() override;
  bool DocumentSeen() const { return m_documentSeen; }

 protected:
  // A fresh browser session for every sign-on: the provider's session
  // cookies of the last user go.
  void BeforeSignOnPage() override;
  bool OnOtherNavigation(const QUrl& url) override;
  void OnPageLoaded(const QUrl& url, bool ok) override;
  void BeforeLoginHandOver() override;
  void AfterLoginHandOver() override;
  void resizeEvent(QResizeEvent* event) override;
  const char16_t* LogPrefix() const override { return u"IE"; }

 private:
  void RunLink(const StartPageLink& link);

  bool m_documentSeen = false;
  bool m_resizeAllowed = true;
  QUrl m_startPage; // the start page's address, whose origin may ask for actions
};
