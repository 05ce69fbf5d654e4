// The full-text pane's follow-up searches: the display and its text control
// ask, the pane's tab answers with its list, its search center and the
// document's steps.
#include "Message/DlgText.h"

#include "Document/ZavDoc.h"
#include "Message/MessageFollowUps.h"
#include "Message/RichEdit2Ctrl.h"

namespace {
constexpr int kFollowUpListFrame = 143;
} // namespace

class CDlgText::CFollowUpHost : public IFollowUpHost {
 public:
  explicit CFollowUpHost(CDlgText& pane) : m_pane(pane) {}
  QWidget* Owner() override { return &m_pane; }
  int DisplayMode() override { return static_cast<int>(m_pane.GetDisplayMode()); }
  HitRef HeldHit() override { return m_pane.m_hit; }
  bool HasListPane() override { return List() != nullptr; }
  SearchRef ListSearch() override {
    IListPane* list = List();
    return list ? list->GetSearch() : SearchRef();
  }
  ISearchCenterTabPane* SearchCenter() override {
    return PaneAs<ISearchCenterTabPane>(m_pane.FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  }
  void ShowSearchResult(IUnknown* search, const QString& title, int chainType) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowSearchResult(search, title, chainType);
  }
  void ShowMetaSearch(IUnknown* search, const QString& term) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowMetaSearch(search, term);
  }
  void ShowKeywordSearch(IUnknown* search, const QString& term) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowKeywordSearch(search, term);
  }
  void ShowRelatedSearch(IUnknown* search, IUnknown* hit) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowRelatedSearch(search, hit);
  }
  void ShowChainSearch(IUnknown* search) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowChainSearch(search);
  }

 private:
  IListPane* List() { return PaneAs<IListPane>(m_pane.FrameSet().GetDialog(kFollowUpListFrame)); }
  CDlgText& m_pane;
};

CDlgText::~CDlgText() = default;

bool CDlgText::OnFollowUpRequest(zui::AppMessage& message, LRESULT& result) {
  const WPARAM display = static_cast<WPARAM>(zui::windowId(m_display));
  const WPARAM text = static_cast<WPARAM>(zui::windowId(m_display->TextControl()));
  // Terms and links come from the text control inside the display, the rest from the display.
  const bool fromText = message.wParam == display || message.wParam == text;
  if (!m_followUpHost) m_followUpHost = std::make_unique<CFollowUpHost>(*this);
  CMessageFollowUps followUps(*m_followUpHost);
  switch (message.message) {
    case WM_MELDUNG_METATERM:
      if (!fromText || !message.lParam) return false;
      result = followUps.SearchSpecialistDatabases(*reinterpret_cast<const QString*>(message.lParam)) ? 1 : 0;
      return true;
    case WM_MELDUNG_KEYWORD:
      if (!fromText || !message.lParam) return false;
      result = followUps.SearchKeyword(*reinterpret_cast<const QString*>(message.lParam)) ? 1 : 0;
      return true;
    case WM_MELDUNG_ENTITY:
      if (!fromText || !message.lParam) return false;
      result = followUps.FollowLink(*reinterpret_cast<const TextLink*>(message.lParam)) ? 1 : 0;
      return true;
    case WM_MELDUNG_SIMILAR:
      if (message.wParam != display) return false;
      result = followUps.SearchSimilarDocuments() ? 1 : 0;
      return true;
    case WM_MELDUNG_LINKED:
      if (message.wParam != display) return false;
      result = followUps.SearchStoryChain() ? 1 : 0;
      return true;
    default: return false;
  }
}
