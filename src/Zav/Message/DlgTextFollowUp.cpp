// The full-text pane's follow-up searches: the display and its text control
// ask, the pane's tab answers with its list, its search center and the
// document's steps.
#include "Message/DlgText.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FrameIds.h"
#include "Message/MessageFollowUps.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavThema.h"

namespace {


// A source whose name cannot be read still gets its entry, with an empty text. The CComPtr in the
// entry holds a reference, so the source outlives the theme or connection call it came from.
SearchTermSource Named(IZavQuelle* source) {
  CComBSTR name;
  if (source) source->get_m_Name(&name);
  return {QString::fromStdU16String(name.ToString().str()), CComPtr<IUnknown>(source)};
}

} // namespace

// Answers CMessageFollowUps on behalf of the pane. The list, the search center and the document
// are looked up anew at each call and not kept, because they can come and go while the pane lives.
// Without a document the Show methods do nothing; without a list ListSearch gives an empty
// reference. The class keeps a plain reference to the pane, so it must not outlive it.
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
  void ShowTermSearch(IUnknown* search) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowTextSearch(search);
  }
  void ShowLookupSearch(IUnknown* search) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->ShowTextSearchInList(search);
  }
  SearchRef LookupSession() override {
    CZavDoc* document = m_pane.GetDocument();
    return document ? document->GetRechercheCross(MessageServices().CostCentre()) : SearchRef();
  }

 private:
  IListPane* List() { return PaneAs<IListPane>(m_pane.FrameSet().GetDialog(FrameId::kList)); }
  CDlgText& m_pane;
};

// Defined here because CFollowUpHost is complete only in this file, and destroying the host the
// pane owns needs the complete type.
CDlgText::~CDlgText() = default;

// The return value says whether the message was a request this pane takes; result says whether the
// follow-up succeeded. A search that could not be made thus returns true with result 0, while a
// wrong sender or a null lParam returns false and leaves result untouched. The lParam pointers are
// only borrowed and read before the return, so the sender has to keep the objects alive until
// then.
bool CDlgText::OnFollowUpRequest(zui::AppMessage& message, LRESULT& result) {
  const WPARAM display = static_cast<WPARAM>(zui::windowId(m_display));
  const WPARAM text = static_cast<WPARAM>(zui::windowId(m_display->TextControl()));
  // Terms and links come from the text control inside the display, the rest from the display.
  const bool fromText = message.wParam == display || message.wParam == text;
  // The host is made at the first request and then kept; the CMessageFollowUps object on top of it
  // lives for one message only.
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
    case WM_MELDUNG_SEARCHPROVIDER:
    case WM_MELDUNG_LOOKUP: {
      const auto* request = reinterpret_cast<const SearchTermRequest*>(message.lParam);
      if (message.wParam != display || !request) return false;
      const bool done = message.message == WM_MELDUNG_LOOKUP ? followUps.LookUp(request->source, request->term)
                                                              : followUps.SearchTermInSource(request->source, request->term);
      result = done ? 1 : 0;
      return true;
    }
    default: return false;
  }
}

namespace {

// The lookup theme (the sources of its first theme, in order) and the
// external providers. Both may be fetched from the server on their first
// use, so this runs on a worker. The lookup theme belongs to the
// connection: any of its cross sessions reaches it.
SearchTermSources ReadSearchTermSources(IZavConnection* connection, bool externAllowed) {
  // The two halves are independent: when the lookup theme fails at some step, groups stays empty
  // and the providers are still read.
  SearchTermSources sources;
  if (!connection) return sources;
  CComPtr<IZavRechercheCross> cross;
  // A failed call must not leave a pointer behind, since the query for the session below relies on
  // null meaning that there is none.
  if (FAILED(connection->GetRechercheCross(0, &cross))) cross.Release();
  CComQIPtr<IZavRecherche> session(cross.get());
  CComPtr<IZavThema> lookup, first;
  LONG themes = 0, count = 0;
  if (session && SUCCEEDED(session->GetLookupThema(CComBSTR(u""), &lookup)) && lookup &&
      SUCCEEDED(lookup->get_m_NrOfThemen(&themes)) && themes > 0 && SUCCEEDED(lookup->get_m_Thema(0, &first)) && first &&
      SUCCEEDED(first->get_m_NrOfQuellen(&count)))
    for (LONG i = 0; i < count && i < searchterm::MaxEntries; ++i) {
      // A source that cannot be had is left out without a gap: if index 1 of three fails, groups
      // holds sources 0 and 2, so a position in groups is not the theme's index.
      CComPtr<IZavQuelle> source;
      if (SUCCEEDED(first->get_m_Quelle(i, &source)) && source) sources.groups.push_back(Named(source));
    }
  LONG providers = 0;
  if (externAllowed && SUCCEEDED(connection->get_m_NrOfExternProviders(&providers)))
    for (LONG i = 0; i < providers && i < searchterm::MaxEntries; ++i) {
      CComPtr<IZavQuelle> provider;
      if (SUCCEEDED(connection->get_m_ExternProvider(i, &provider)) && provider) sources.providers.push_back(Named(provider));
    }
  return sources;
}

} // namespace

SearchTermSources CDlgText::SearchTermSourcesNow() {
  // The popup opens with what was read last; a fresh read follows for the
  // next time (a new sign-in may bring other sources).
  LoadSearchTermSources();
  return m_termSources;
}

// Starts at most one read at a time. The connection and the permission are fetched here, before
// the worker starts; the worker gets copies and the window id and never touches the pane. The
// CComPtr it captures keeps the connection alive until the read is over.
void CDlgText::LoadSearchTermSources() {
  if (m_termSourcesPending) return;
  CComPtr<IZavConnection> connection(MessageServices().Connection());
  if (!connection) return;
  const bool externAllowed = AppServices().IsExternSearchAllowed();
  const unsigned generation = ++m_termSourcesGeneration;
  const HWND self = zui::windowId(this);
  // Pending is set only if the worker really started; otherwise no answer would come to clear it,
  // and the next call may try again.
  m_termSourcesPending = MessageServices().RunWorker([connection, externAllowed, generation, self] {
    // Declared outside the try so that the answer is posted after an exception too. Without that
    // message the pending flag would stay set and block further reads.
    SearchTermSources read;
    try {
      read = ReadSearchTermSources(connection, externAllowed);
    } catch (...) {
      // Nothing read: the popup keeps its placeholder.
    }
    // A pane closed meanwhile has no window of that id: the message is dropped.
    zui::postAppMessage(self, WM_TEXT_TERMSOURCES, generation, 0,
                        std::make_unique<zui::PayloadOf<SearchTermSources>>(std::move(read)));
  });
}

void CDlgText::TakeSearchTermSources(zui::AppMessage& message) {
  // Only the answer to the latest read counts: with the generation at 4, an answer carrying 3 is
  // dropped and the read in progress stays pending.
  if (message.wParam != m_termSourcesGeneration) return;
  // Cleared before the payload is looked at, so an answer without one still lets the next read
  // start, and the sources read earlier stay.
  m_termSourcesPending = false;
  if (const SearchTermSources* read = message.payloadAs<SearchTermSources>()) {
    m_termSources = *read;
    m_termSourcesLoaded = true;
  }
}
