#pragma once
// The attachment pane of a search tab (frame 146): the attachments of the
// hit the message text pane shows, and the hits of its picture chain, as a
// strip of thumbnails; a picture or graphic shown at size and a video played
// in the pane, a PDF in the frame set's PDF viewer, an HTML attachment in the
// message text pane (under the message display's rules), any other file with
// the desktop's handler for its checked type, never run. Files and pictures
// are fetched on a worker and posted back with the request's generation; the
// external attachments and the picture chain come from the fetch loop,
// polled without waiting. The pane collapses while there is nothing to show.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "Attachments/AttachmentRules.h"
#include "Dialogs/OrderDlg.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

class IOutputProgress;

#include <QBasicTimer>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class CAttachmentFetch;
class CMediaplayer;
class QLabel;
class QListWidget;
class QStackedWidget;
class QThreadPool;

class CDlgAttachment : public CZavDialogBase, public IAttachmentPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kAttachment;
  CDlgAttachment();
  ~CDlgAttachment() override;

  // ----- IAttachmentPane -----
  bool SetTreffer(IUnknown* hit) override;
  HitRef GetAttachmentHit() override;
  void ShowAttachmentOfHit(int index) override { ShowAttachment(0, index); }
  // The user dragged the message splitter: the pane's height (orientation 1)
  // or width (0) is kept for the display mode it shows.
  void StoreSplitSize(int orientation) override;
  int StoredExtent(bool stacked) override;
  void CloseAnimationThread() override;
  bool AttachmentsPricedSeparately() override;
  int FindPdfAttachment(int from, int direction) override;
  // Only a PDF the user may read in full; none of a hit whose attachments are priced one by one.
  // It downloads on the worker behind the progress window while the window keeps
  // running; false when the user cancels it.
  bool GetPdfAttachment(int index, QByteArray& document, QString& name) override;
  bool LoadAllPdfAttachments(std::vector<std::pair<int, QByteArray>>& documents, int skipIndex) override;

  // Shows attachment index of a row's hit (row 0 the current hit, r the
  // chain's hit r - 1); index -1 the last one (the layout page of a hit
  // without any), -2 the hit's layout page: the strip again, the single view
  // closed and the message text pane showing this hit's text.
  void ShowAttachment(int row, int index, bool openExternally = false);
  // Whether the single view may step to the attachment (or chain hit) before
  // or after the one it shows; both false outside the single view.
  bool CanShowPrevious() const { return m_nDisplayMode == 2 && m_canPrevious; }
  bool CanShowNext() const { return m_nDisplayMode == 2 && m_canNext; }
  // The single view's "Vorheriges Bild" and "Nächstes Bild": the attachment
  // before or after the shown one, across into the picture chain at the ends.
  void ShowPreviousAttachment();
  void ShowNextAttachment();
  // 0 nothing to show (collapsed), 1 the strip, 2 the strip with a single view.
  int GetAttachmentDisplayMode() const { return m_nDisplayMode; }
  // The size the pane asks for in its display mode: the kept one, else the strip's.
  int GetPreferredPaneSize() const;
  CComPtr<IZavSuche> GetChain() const { return m_chain; }
  int StripCount() const;
  // What the single view shows: a picture's size, the played file.
  QImage ShownPicture() const { return m_shownPicture; }
  QString PlayedFile() const { return m_playedFile; }
  // Hands a file to the desktop (tests record it; the desktop's handler otherwise).
  std::function<bool(const QString& path)> openWithDesktop;
  // Tells the user something (tests record it).
  std::function<void(const QString& text)> notify;
  // Asks the user a yes-or-no question: true for yes (tests answer it).
  std::function<bool(const QString& question)> ask;
  // Shows the progress window of a download of PDF attachments
  // (caption, two lines); tests give their own, the application's otherwise.
  std::function<IOutputProgress*(const QString&, const QString&, const QString&)> showProgress;
  // Reads an option (tests give their own; the program's settings otherwise).
  std::function<DWORD(int id)> option;
  // Writes an option (tests record it; the program's settings otherwise).
  std::function<void(int id, DWORD value)> putOption;
  // Whether the pane shows a picture or plays a video by itself ([ZAV]
  // AUTOMATICPRESENTATION; tests give their own).
  std::function<bool()> automaticPresentation;
  // The order form of an attachment the user may not see in full: the
  // contact entered, nothing when the user cancelled (tests fill it; the dialog otherwise).
  std::function<std::optional<OrderContact>(const OrderMessage&)> orderForm;
  // Sends an order to the agency, on the pane's worker: whether the server took it
  // (tests give their own; the application's connection otherwise).
  std::function<bool(const QString& text)> sendOrder;
  // The signed-in user's name that an order ends with (tests give their own).
  std::function<QString()> userName;
  // The properties of attachment index of the current hit (the strip's
  // "Eigenschaften..."); nothing outside the hit's attachments.
  void ShowAttachmentProperties(int index);
  // The properties dialog itself (tests look at its text; modal otherwise).
  std::function<void(IZavAnhang* attachment)> propertiesDialog;
  // Replaces the fetch loop (tests give none: the hit's own attachments only).
  void SetFetchLoop(std::unique_ptr<CAttachmentFetch> fetch);

  bool OnChangePaneState(int state) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  // Escape in the single view goes back to the layout page; elsewhere the pane's own.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Fetched;
  void UpdateDisplay();
  void FillStrip();
  // Fetches a picture on the worker: its snapshot (unless it failed
  // before), else its whole picture (fullAgreed: the user agreed to a
  // warning, or none was due; otherwise Done asks first), else its mini
  // picture.
  void FetchPicture(const CComPtr<IZavAnhang>& attachment, int index, bool fullAgreed, bool snapshotFailed = false);
  // Runs work on the pane's worker and hands its result back to Done.
  void Fetch(std::function<void(Fetched&)> work);
  void Done(Fetched& result);
  void OpenExternal(const QString& path);
  // The order form for attachment index, then the order sent on the worker.
  void OrderAttachment(int index);
  // Shows a picture or plays a video by itself, once per hit, when the INI says so.
  void PresentAutomatically(const std::vector<CComPtr<IZavAnhang>>& attachments);
  void ShowStripMenu(const QPoint& at);
  // The single view's menu: the previous and the next picture.
  void ShowSingleViewMenu(const QPoint& at);
  void ShowLayoutPage();
  void PutOption(int id, DWORD value);
  bool IsOptionOn(int id, bool fallback) const;
  // The hit's first HTML attachment, shown in the message text pane.
  void OpenHtmlAttachment();
  // icon: a message box icon, the information icon when 0.
  void Tell(const QString& text, UINT icon = 0);
  // A full format whose source warns of its download is fetched only once
  // the user agrees to the warning (asked once per attachment).
  bool ConfirmFullFormat(IZavAnhang* attachment);
  void Layout();
  // Opens (modes 1, 2) or collapses (0) the pane in its frame set and sizes it.
  void ArrangePane(int mode);
  void HideDownloadProgress();
  // Downloads the wanted PDFs on the worker while this thread runs its
  // events, behind the progress window (withProgress); false when cancelled, when the pane goes or shows another hit
  // meanwhile, or while another such download runs.
  bool DownloadPdfs(const std::vector<std::pair<int, CComPtr<IZavAnhang>>>& wanted, bool withProgress,
                    const QString& text, const QString& line, std::vector<std::pair<int, QByteArray>>& documents);
  // The copies the HTML view and the player show, removed once they show another hit's.
  void KeepShownCopy(const QString& path);
  void RemoveShownCopies();

  CComPtr<IZavTreffer> m_hit;
  CComPtr<IZavSuche> m_chain;
  int m_nDisplayMode = 0;
  bool m_arranging = false;
  bool m_progressShown = false;
  bool m_pdfDownloading = false; // DownloadPdfs waits for its worker
  bool m_autoPresented = false;   // the hit's picture or video was shown by itself
  // The single view's place: the attachment it was asked to show, and whether
  // something comes before and after it; a newer ask (or the layout page)
  // drops a picture or video still on its way.
  int m_shownIndex = -1;
  int m_shownRow = 0; // the row whose hit the single view's place belongs to
  bool m_canPrevious = false;
  bool m_canNext = false;
  unsigned m_viewGeneration = 0;
  // Set while the single view was opened by the pane itself: going back to the
  // layout page then also forgets the remembered choice of the single view.
  bool m_resetLayout = true;
  unsigned m_generation = 0;
  std::unique_ptr<CAttachmentFetch> m_fetch;
  bool m_fetchMade = false;
  bool m_fetchPending = false;
  QBasicTimer m_poll;
  std::unique_ptr<QThreadPool> m_pool;
  QListWidget* m_strip = nullptr;
  QStackedWidget* m_stack = nullptr;
  QLabel* m_picture = nullptr;
  CMediaplayer* m_video = nullptr;
  QImage m_shownPicture;
  QString m_playedFile;
  QStringList m_shownCopies;
};
