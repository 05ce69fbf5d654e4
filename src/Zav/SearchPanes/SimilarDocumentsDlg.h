#pragma once
// The similar documents of the hit the user has open: a list area with the
// titles of the documents the server finds like it (the closest on top), or,
// for a picture compared by its picture, a grid of their thumbnails,
// a button that changes the settings of the similarity search and a button
// that keeps or ends a WatchThis alert for the hit. The search and the
// WatchThis calls are server calls: they run on a worker and their answers
// are posted to this window with the generation of the request, so a late
// answer for an earlier hit is dropped and the user-interface thread never
// waits on the connection. Clicking the list area opens the documents as
// the tab's next step.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QImage>
#include <QRect>
#include <QWidget>

#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/SearchRun.h"
#include "uikit/AppMessage.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CSimilarListArea;
class QPushButton;

// Posted by the workers (wParam: the generation of the request).
constexpr UINT WM_SIMILAR_DONE = 41461;
constexpr UINT WM_SIMILAR_WATCHTHIS_DONE = 41462;
constexpr UINT WM_SIMILAR_CANCEL_DONE = 41464; // the server has the cancel of a running search

class CSimilarDocumentsDlg : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int IDC_LIST = 1444, IDC_WATCHTHIS = 1445, IDC_CHANGE = 1446;
  static constexpr int kSideWidth = 200;
  // The most titles a finished search brings along for the list area.
  static constexpr int kMaxTitles = 40;

  // What the window needs of the program; the defaults of the running program
  // are filled by the host that creates it.
  struct Services {
    // The session the similarity searches run in (by product name); null: none.
    std::function<CComPtr<IZavRechercheCross>(const QString& product)> recherche;
    // Runs work off the user-interface thread; false when it could not (the work then does not run).
    std::function<bool(std::function<void()>)> runWorker;
    // Shows the result in the hit list of the open tab as a step for the hit.
    std::function<void(IZavSuche* result, IZavTreffer* hit)> showList;
    // Lets the user change the template in the settings dialog; null: no such dialog (the button stays off).
    std::function<void(IZavRechercheCross* recherche, IZavSuchvorlageCross* vorlage, QWidget* parent)> editTemplate;
    // The preview type of the hit lists.
    std::function<VorschauType()> previewType;
    // Ends the search running in that server session (0: none); called on a
    // worker. Null: a new hit waits for the old search.
    std::function<void(USHORT serverRechercheId)> cancelSearch;
  };

  CSimilarDocumentsDlg(QWidget* parent, Services services);
  ~CSimilarDocumentsDlg() override;
  void SetServices(Services services);

  // The search of the list the hit belongs to: both templates go, and the hit.
  void SetSuche(IZavSuche* search);
  // The hit the user has open and a text that belongs to it (empty: the hit's own text).
  void SetTreffer(IZavTreffer* hit, const QString& text, LONG attachment = 1);
  // Activation starts the search for the stored hit; the previous flag is returned.
  bool Activate(bool active);
  bool IsActive() const { return m_active; }
  // A finished result handed over by the host.
  void SetResultSuche(IZavSuche* result);
  // The list area's action: the result in the hit list, or, without one, the search once more.
  bool ShowResultList();
  // even rows, odd rows (and background), WatchThis, Change, highlight frame, thumbnail frame.
  void SetColors(const std::array<COLORREF, 6>& colours);
  void SetWindowFont(const QFont& font);
  void SetProductName(const QString& name) { m_product = name; }
  // Mode 2 searches the press-release source alone.
  void SetSearchMode(int mode) { m_searchMode = mode; }
  // The nearby documents' list: no WatchThis or settings button, the same hit
  // handed again searches again, and the search says it loads documents.
  void SetVicinityMode(bool vicinity);
  bool IsVicinityMode() const { return m_vicinity; }
  void Refresh(bool force, bool done);
  // Starts the search for the hit (null: the stored hit, once).
  void DoSimilarSearch(IZavTreffer* hit);

  // 0 text, 1 picture similarity, of the last search.
  int SimilarityKind() const { return m_kind; }
  bool IsSearching() const { return m_searching; }
  bool IsReady() const { return m_ready; }
  IZavSuche* ShownResult() const { return m_shown.get(); }
  IZavSuchvorlageCross* StoredTemplate(int kind) const { return m_templates[kind & 1].get(); }
  // What the list area shows: its status text, or the titles (the closest first).
  QString StatusText() const;
  const std::vector<QString>& ShownTitles() const { return m_titles; }
  // The thumbnails of a picture comparison's result, the closest first; hits without a picture left out.
  const std::vector<QImage>& ShownPictures() const { return m_pictures; }
  // For each picture, the index of its hit in the shown result.
  const std::vector<LONG>& ShownPictureHits() const { return m_pictureHits; }
  // Where the grid puts its tiles in an inner area of the size: tiles of the same
  // square size, left to right and top to bottom, whole rows only.
  static std::vector<QRect> PictureTiles(const QRect& inner, std::size_t pictures);
  // Where the list area puts the titles in an inner area: whole rows from the
  // top, one for each title as long as another fits.
  static std::vector<QRect> TitleRows(const QRect& inner, int rowHeight, std::size_t titles);
  int TitleRowHeight() const;
  QString WatchThisText() const;
  bool HitIsWatched() const { return m_watched; }
  QWidget* ListArea() const;
  QPushButton* ChangeButton() const { return m_change; }
  QPushButton* WatchThisButton() const { return m_watchThis; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class CSimilarListArea;
  friend class CSimilarStateButton;
  bool PrepareSimilarTemplate(IZavSuchvorlageCross* vorlage, IZavTreffer* hit);
  void PutPressSource(IZavSuchvorlage* vorlage, IZavTreffer* hit);
  bool UseTextSimilarity(IZavTreffer* hit);
  void RestartAfterCancel();
  void OnWatchThis();
  void OnChange();
  void LayoutButtons();
  void UpdateButtons();
  COLORREF Colour(int index, COLORREF fallback) const;

  Services m_services;
  CSimilarListArea* m_list = nullptr;
  QPushButton* m_change = nullptr;
  QPushButton* m_watchThis = nullptr;

  CComPtr<IZavSuche> m_suche;
  CComPtr<IZavTreffer> m_hit;
  QString m_text;
  LONG m_attachment = 1; // the hit's picture a picture comparison starts from, counted from 1
  CComPtr<IZavSuche> m_shown;
  std::vector<QString> m_titles; // of the shown result, the last hit first
  std::vector<QImage> m_pictures; // of a picture comparison's result, likewise
  std::vector<LONG> m_pictureHits;
  std::array<CComPtr<IZavSuchvorlageCross>, 2> m_templates;
  CComPtr<IZavRechercheCross> m_recherche;
  QString m_product;
  std::array<COLORREF, 6> m_colours;
  int m_searchMode = 7;
  int m_kind = 0;
  bool m_ready = false;
  bool m_active = false;
  bool m_searched = false;
  bool m_searching = false;
  bool m_done = false;
  bool m_startFailed = false; // no worker took the last search: it waits for a retry
  bool m_watched = false;
  bool m_watchBusy = false;
  bool m_vicinity = false;
  WPARAM m_generation = 0;      // of the search whose answer the window waits for
  // Where this window's running search is on the server: the session it
  // shares runs other windows' searches too, and a cancel must end this one.
  std::shared_ptr<CSearchRun> m_run;
  // A text search still runs for an earlier hit: cancelled on the server, its
  // completion (of this generation) starts the search for the current hit.
  WPARAM m_cancelledGeneration = 0;
  bool m_restartAfterCancel = false;
  // The next search starts once both are over: a cancel still on its way
  // would end the next search instead of the cancelled one.
  bool m_cancelInFlight = false;
  bool m_cancelledSearchOver = false;
  WPARAM m_watchGeneration = 0; // of the WatchThis call
};
