#pragma once
// The follow-up searches a reader starts from the shown message: a term in
// the specialist databases, a keyword, similar documents, the story chain of
// the message and the chain, agency and cross links in its text. The pane
// decides where each runs (its list's search, the hit's own search, the
// tab's search center), asks the user where needed and hands a result to the
// document, which shows it as the tab's next step. The server's searches
// run on a search worker behind the wait dialog, as the search center's do;
// a pane closed meanwhile gets nothing.
#include "FrameManager/AppServices.h"
#include "FrameManager/TextLink.h"

#include <QString>

#include <functional>
#include <optional>

class ISearchCenterTabPane;
struct IZavSuche;

// What the follow-up searches need of the pane and its tab.
class IFollowUpHost {
 public:
  virtual ~IFollowUpHost() = default;
  // The owner of the questions and notes.
  virtual QWidget* Owner() = 0;
  // The pane's display mode (the recherche type of its list).
  virtual int DisplayMode() = 0;
  // The shown hit (IZavTreffer), null without one.
  virtual HitRef HeldHit() = 0;
  virtual bool HasListPane() = 0;
  // The search the tab's list shows (IZavSuche), null without one.
  virtual SearchRef ListSearch() = 0;
  virtual ISearchCenterTabPane* SearchCenter() = 0;
  // The document's cross session for the user's cost centre (IZavRechercheCross), null without one.
  virtual SearchRef LookupSession() = 0;
  // The document's steps of the active tab.
  virtual void ShowSearchResult(IUnknown* search, const QString& title, int chainType) = 0;
  virtual void ShowMetaSearch(IUnknown* search, const QString& term) = 0;
  virtual void ShowKeywordSearch(IUnknown* search, const QString& term) = 0;
  virtual void ShowRelatedSearch(IUnknown* search, IUnknown* hit) = 0;
  virtual void ShowChainSearch(IUnknown* search) = 0;
  virtual void ShowTermSearch(IUnknown* search) = 0;
  virtual void ShowLookupSearch(IUnknown* search) = 0;
};

class CMessageFollowUps {
 public:
  explicit CMessageFollowUps(IFollowUpHost& host) : m_host(host) {}

  // Each answers whether it handled the request (the pane's message result).
  bool SearchSpecialistDatabases(const QString& term);
  bool SearchKeyword(const QString& term);
  bool SearchSimilarDocuments();
  // The story chain of the shown hit: in alerts and folders the list's own
  // search shows it, and the request counts as not handled.
  bool SearchStoryChain();
  bool FollowLink(const TextLink& link);
  // A term searched, in double quotes, in one source (an external provider) within the list's search.
  bool SearchTermInSource(IUnknown* source, const QString& term);
  // A name looked up in one source of the lookup theme.
  bool LookUp(IUnknown* source, const QString& name);

  // The chain type of the story chain (INI [ZAV] CHAINSEARCHTYP, default 6).
  static int StoryChainType();

 private:
  // Alerts and folders have no search center: a note says so.
  void NoteUnavailableInMode();
  void NoteNoFurtherSearches();
  // The search call on a search worker behind the wait dialog: the search
  // (null when none came; a failure is shown), nothing when the pane went
  // meanwhile (then nothing of it may be touched).
  std::optional<SearchRef> RunSearch(const QString& name, std::function<CComPtr<IZavSuche>()> call);

  IFollowUpHost& m_host;
};
