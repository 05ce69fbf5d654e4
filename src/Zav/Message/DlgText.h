#pragma once
// The full-text pane of a search tab (frame 144): the message display over
// its whole area, showing the hit the hit list hands it. It answers the
// display's requests (its display mode, next and previous article through
// the list, save, print and back through the main view), finds in the text
// for the main frame's find commands and writes and prints the message part
// of the view's output runs. The follow-up searches from the message (a
// term, a keyword, similar documents, the story chain, a link) it runs with
// its tab's list and search center and shows as the tab's next step.
// A picture attachment the attachment pane hands it is shown across the
// pane in a hit-list dialog of its own (the full view of the held hit),
// which steps through the hit's attachments; whatever is not a picture
// opens through the attachment pane, and Esc brings the text back.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ListDialog.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/StationTextPane.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageServices.h"
#include "app/procedures/FolderNameCache.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>

class CSendData;
struct IZavSuche;
struct IZavTreffer;
class CZavTrefferListeDlg;

// The search-term popup's sources read on a worker; wParam is the read's generation.
constexpr UINT WM_TEXT_TERMSOURCES = 0xA2FC;
// The end of a send of the shown hit on its worker; wParam is the send's generation.
constexpr UINT WM_TEXT_SENT = 0xA2FD;
// A hit handed over from the inbox left it on a worker; payload: the failure's text, empty when it went.
constexpr UINT WM_TEXT_INBOXDELETED = 0xA2FE;
// The end of the mail to the e-mail recipients of a send; wParam is the mail's generation.
constexpr UINT WM_TEXT_MAILSENT = 0xA2FF;

class CDlgText : public CZavDialogBase, public ITextPane, public IOutputPane, public IStationTextPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kText;
  static constexpr int kHelpBase = 2816;
  CDlgText();
  ~CDlgText() override;

  // ----- ITextPane -----
  bool HasTreffer() override { return m_hit != nullptr; }
  void RefreshDisplay() override;
  void LinkToListPresentation() override {}
  void SetTreffer(IUnknown* hit, bool redraw, int viewerFlag, bool keepPanes, bool force) override;
  HitRef GetTreffer() override { return m_hit; }
  void ShowTrefferFetched(std::function<HitRef()> fetch, bool keepPanes = false) override;
  // An HTML attachment the attachment pane saved: shown in the display's viewer.
  void ShowFileInBrowser(const QString& path) override;
  // A picture attachment of the held hit across the pane (-2: the text again);
  // an index the hit does not have changes nothing.
  void ShowAttachment(int index) override;

  // Shows the held hit again (the message format may have changed).
  void ShowText(bool setFocus);
  // The option that holds the pane's message format (the monitoring station keeps its own).
  void SetFormatOption(int optionId);
  // The generation of the last hit requested with ShowTrefferFetched (or overtaken by SetTreffer).
  unsigned RequestGeneration() const { return m_request->load(); }
  CMeldungsAnzeigeDlg* Display() const { return m_display; }
  // The search-term popup's sources as last read, and a fresh read started;
  // nothing is asked of the server on this thread.
  SearchTermSources SearchTermSourcesNow();
  bool SearchTermSourcesLoaded() const { return m_termSourcesLoaded; }
  // The attachment list, made when it first shows; null before.
  // The attachment list as the hit-list area's dialog class, for code that knows it; null until it is made.
  template <class Dialog = CZavTrefferListeDlg>
  Dialog* AttachmentList() const {
    return m_attachmentList ? dynamic_cast<Dialog*>(&m_attachmentList->Widget()) : nullptr;
  }
  bool IsTextShown() const { return m_textShown; }
  // The attachment shown in the list, -2 while the text is.
  int ShownAttachment() const { return m_shownAttachment; }

  // ----- IOutputPane -----
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) override;
  // The shown hit as the service's HTML page.
  DirectPrintGather GetDirectPrintGather(const COutputOptions& options, int copies) override;
  bool AddOutputParts(DWORD& parts) override;
  int WriteOutput(DWORD part, const QString& path) override;
  int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) override;

  // ----- the pane -----
  static constexpr int kMinWidth = 375;
  static constexpr int kMinHeight = 82;
  // The picture the empty pane shows in a display mode: alerts, folders and
  // the monitoring inbox have their own; empty for the others (the display's logo).
  static QString LogoForMode(int mode);
  bool SetDisplayMode(unsigned mode) override;
  // The pane is not opened while it holds no hit.
  bool OnChangePaneState(int state) override { return state != 1 || HasTreffer(); }
  // Esc: a maximised pane is restored and the list takes the keyboard; where
  // list and text share one place, the list comes back.
  void OnCancel() override;
  bool UpdateAppearance() override;
  // The pane starts empty; the Kiv edition, reading in the viewer, starts on an empty viewer.
  bool OnInitDialog() override;
  bool FindText(const QString& text, int flags) override;
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Sends the hit on to stations, users, e-mail and the editorial system as
  // the send dialog's recipients say. The dialog asks here; the send itself
  // runs on a worker, and the pane takes no other send until its end has
  // come (WM_TEXT_SENT). False when no send was started.
  bool SendTreffer(IZavTreffer* hit);
  // A send of SendTreffer is on its way.
  bool SendPending() const { return m_sendPending; }
  // After the hit went to the editorial system: in the inbox with
  // Prefs\InboxDeleteOnSend it leaves the inbox for its folder of deleted
  // articles, on a worker; a failure is shown when its answer comes.
  void AfterZorbHandOver(IZavTreffer* hit);
  // Mails of the pane's sends to e-mail recipients still on their way.
  bool MailSendsPending() const { return !m_mailSends.empty(); }
  // Mails the shown hit to the record's e-mail recipients through the mail
  // step the hit list's send takes. False when no mail was started.
  bool MailShownTreffer(const CSendData& record, LONG solveTaskOnDel) override;
  // The monitoring station's delete of the shown message: it goes into the
  // completed folder through the list that holds it (the station's main list,
  // else its new messages), with a status and its recipient when status >= 0;
  // the pane then shows no hit, but for a printed one that stays in the
  // completed folder. False when no list took it.
  bool DeleteMessage(LONG status = -1, const QString& recipient = {}) override;
  // The monitoring station's print of the shown message with a print
  // set-up (null: the print dialog asks), by the list that holds it; when
  // printed messages go to the completed folder it goes as DeleteMessage
  // takes it. False when no list started a run.
  bool PrintWithSetup(const NevoPrintSetup* setup) override;
  // The station's "back to the inbox" of the shown message, offered while the
  // list beside it shows the completed folder and holds the message.
  bool RestoreToInbox() override;
  bool CanRestoreToInbox() override { return RestoringList() != nullptr; }
  // The send dialog's question (tests answer it; the dialog otherwise).
  std::function<bool(CSendData& record, bool extended, int displayMode)> runSendDialog;
  // Hands the shown hit to the editorial system in an export kind (0 a copy,
  // 2 correct, 3 metadata, 4 update); monitoring: the pane shows a station's
  // hit. None: the pane's editorial entries stay off.
  std::function<bool(IZavTreffer* hit, int kind, bool monitoring)> zorbExport;
  // At the monitoring station: adds one hit to the editorial system off this
  // thread and calls added, on this thread, with the station's name once it
  // went there. False when it could not start; none: the command stays off.
  std::function<bool(IZavTreffer* hit, std::function<void(const QString& station)> added)> stationZorbAdd;
  // At the monitoring station: the button bar's editorial command, and whether it can run now.
  std::function<void()> barZorbExport;
  std::function<bool()> barZorbEnabled;
  // The station's status record for a hit (a status, its text): the list
  // that holds the hit takes it into the completed folder with the status;
  // the pane then empties when it still shows the hit (not for a printed
  // one the completed folder keeps). False when no list took it.
  bool ApplyStatusRecord(const HitRef& hit, LONG status, const QString& text);

  // The storage folders' names the context menu offers, read on a worker.
  CFolderNameCache& FolderNameCache();
 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The shown hit added to the editorial system; at the station, once it
  // went there, the station's status record takes it out of the lists.
  bool AddToZorb();
  // The station's list of the page that can take the shown message back among the new ones.
  INevoListPane* RestoringList();
  void ToMainView(UINT id);
  // The list's requests: its hit, the attachment it steps to, save, print, back and Esc.
  LRESULT OnAttachmentListMessage(zui::AppMessage& message);
  void ApplyAttachmentListColors();
  // The attachment list hidden and the display shown, without rendering again.
  void ShowDisplayChild();
  void Show(std::shared_ptr<CShownMessage> shown, bool setFocus);
  // ----- the panes beside the text (DlgTextPanes.cpp) -----
  // List and text share one place: the alternating list/text mode or the editorial profile.
  static bool SinglePaneLayout();
  // The hit offered again is the one held: whether the text stays as it is.
  bool KeepsHeldTreffer(IUnknown* hit);
  // A new hit is held: it is shown and the panes beside follow.
  void TakeTreffer(std::shared_ptr<CShownMessage> shown, bool setFocus, bool keepPanes, bool force, bool focusKept);
  // The attachment pane gets a hit whose attachments come from outside or
  // whose picture chain it builds before the text shows; true when its content changed.
  bool GiveAttachmentsEarly(bool force);
  // Option 129: the held hit's HTML attachment opens in the viewer instead of the text.
  bool HtmlAttachmentShownInstead();
  // A hit was taken (or kept): the attachment pane, the layout and the related
  // panes follow it; a kept hit takes the keyboard when focusKept is set.
  // attachmentsChanged: the early update changed the attachment pane, so the
  // message splitter lays its panes out again.
  void FollowTreffer(bool replaced, bool keepPanes, bool force, bool focusKept, bool attachmentsChanged);
  void RefreshRelatedPanes();
  // Option 83: the folder's tab opens after the hit went into it.
  void OpenFolderTabAfterAdd(const QString& folder);
  IListNavigation* ListPane();
  // Commands the text passes on to the hit list, and those whose state the list gives.
  static bool IsListCommand(UINT id);
  static bool IsListStateCommand(UINT id);
  // The held hit's editions (0 without a hit).
  LONG EditionCount();
  // The properties dialog of the shown hit, modal; nothing without one.
  void ShowHitProperties();
  class CFollowUpHost;
  // A follow-up search the display or its text control asks for; false when the message is none.
  bool OnFollowUpRequest(zui::AppMessage& message, LRESULT& result);
  MessageMenuFacts MenuFacts();
  // "Show where found": in tabs that search, for a text that marks its hits.
  bool ShowWhereFoundOffered();
  // newFolder: a name from "Neue Ablage", made on the server first.
  void AddHitToAblage(const QString& folder, bool newFolder = false);
  void RemoveHitFromAblage();
  // The list's search (IZavSuche) and the held hit; false without either.
  bool ListSearchAndHit(CComPtr<IZavSuche>& search, CComPtr<IZavTreffer>& hit);
  // Starts reading the sources of the lookup theme and the external
  // providers on a worker, unless a read is on its way.
  void LoadSearchTermSources();
  void TakeSearchTermSources(zui::AppMessage& message);
  // The worker's end of a send: its failure, or the task warning, shown.
  void OnTrefferSent(zui::AppMessage& message);
  // The send's e-mail recipients get the hit through the hit list's mail
  // step; its end comes as WM_TEXT_MAILSENT.
  void StartMailOfSend(IZavSuche* search, IZavTreffer* hit, const CSendData& record);
  void OnMailSent(zui::AppMessage& message);

  CMeldungsAnzeigeDlg* m_display = nullptr;
  IListDialog* m_attachmentList = nullptr; // a child: the pane owns it
  int m_shownAttachment = -2;
  bool m_textShown = true;
  HitRef m_hit;
  // The hit came from a monitoring list, which is told when it is shown.
  bool m_viewerFlag = false;
  int m_formatOption = msgopt::MessageFormat;
  // Shared with the workers, so that a request overtaken before it started skips its fetch.
  std::shared_ptr<std::atomic<unsigned>> m_request = std::make_shared<std::atomic<unsigned>>(0);
  // The last fetched request keeps the panes beside (the attachment pane's own chain).
  bool m_fetchedKeepsPanes = false;
  std::unique_ptr<CFollowUpHost> m_followUpHost;
  std::unique_ptr<CFolderNameCache> m_folderNames;
  SearchTermSources m_termSources;
  bool m_termSourcesLoaded = false;
  bool m_termSourcesPending = false;
  unsigned m_termSourcesGeneration = 0; // the read whose answer is taken
  bool m_sendPending = false;
  WPARAM m_sendGeneration = 0; // the send whose end is awaited
  // The hit and search of the send on its way, for its mail.
  CComPtr<IZavTreffer> m_sentHit;
  CComPtr<IZavSuche> m_sentSearch;
  LONG m_sendSolveTaskOnDel = 0;
  std::set<WPARAM> m_mailSends; // the generations still under way
  WPARAM m_mailGeneration = 0;
};
