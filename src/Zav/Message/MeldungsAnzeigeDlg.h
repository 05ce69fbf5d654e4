#pragma once
// The message display: one hit in full inside the full-text pane. The text
// presentation in the text control, the HTML presentation in the viewer; the
// hint above the text announcing further content of the story, which a
// chain check on a worker finds; a tool bar of the display's commands at the
// right; a logo while no hit is shown. Copy, save, find and print work on
// the shown message. What concerns the hit list (navigation, the linked
// articles, follow-up searches) goes to the pane as messages.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QPointer>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include "Mail/EMailData.h"
#include "Message/MessageCommands.h"
#include "Message/MessageParts.h"
#include "Message/MessagePresentation.h"
#include "Message/MessageServices.h"
#include "Message/MessageSearchTerms.h"
#include "Message/ShownMessage.h"
#include "Output/OutputOptions.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"

#include <functional>
#include <memory>

class CHTMLStatic;
class CMapiEmailViewerDlg;
class CRichEdit2Ctrl;
class CRightToolBar;
class QMenu;
class QPrinter;

// Messages to the pane (wParam: the display's window id).
constexpr UINT WM_MELDUNG_DISPLAYMODE = 0xA261;  // wParam: int* preset to 7
constexpr UINT WM_MELDUNG_SIMILAR = 0xA034;
constexpr UINT WM_MELDUNG_LINKED = 0xA035;       // lParam: const QString* message key
constexpr UINT WM_MELDUNG_SAVE = 0xA036;
constexpr UINT WM_MELDUNG_PRINT = 0xA037;
constexpr UINT WM_MELDUNG_BACK = 0xA038;
constexpr UINT WM_MELDUNG_MOVE = 0xA039;         // lParam: step
constexpr UINT WM_MELDUNG_CANMOVE = 0xA03A;      // lParam: MoveQuery*
constexpr UINT WM_MELDUNG_FORMAT = 0xA03B;       // lParam: command id
// The answer of the chain check (wParam: generation; payload ChainCheckResult).
constexpr UINT WM_KETTE_RESULT = 0xA1FE;
// A mail fetched for the shown e-mail hit (wParam: generation; payload FetchedMail).
constexpr UINT WM_MAIL_FETCHED = 0xA1FF;
// To itself: ask for the mail settings the shown e-mail hit needs (wParam: generation).
constexpr UINT WM_MAIL_ASKSETTINGS = 0xA1FC;
// To the pane: a hit was shown with the viewer flag; the pane hands it to the monitoring list.
constexpr UINT WM_MELDUNG_HITSHOWN = 0xA286;
// To the pane: send the hit on through the send dialog (lParam: IZavTreffer*).
constexpr UINT WM_MELDUNG_SENDTREFFER = 0xA27A;
// To the pane: add the shown hit to a folder (lParam: const FolderAddRequest*).
constexpr UINT WM_MELDUNG_ADDTOFOLDER = 0xA2E0;
struct FolderAddRequest {
  QString folder;
  bool newFolder = false; // named in "Neue Ablage": made on the server before the hit goes in
};
// To the pane: take the shown hit out of the folder its list shows.
constexpr UINT WM_MELDUNG_REMOVEFROMFOLDER = 0xA2E1;
// To the pane: hand the shown hit to the editorial system (lParam: the export kind, 0 a copy).
constexpr UINT WM_MELDUNG_ZORBEXPORT = 0xA2E2;
// To the pane: whether it hands hits to the editorial system (lParam: bool*).
constexpr UINT WM_MELDUNG_CANZORB = 0xA2E3;
// To the pane: whether the shown hit can go back among the station's new messages (lParam: bool*).
constexpr UINT WM_MELDUNG_CANRESTORE = 0xA2E4;
// To the pane: the shown hit back among the station's new messages.
constexpr UINT WM_MELDUNG_RESTORE = 0xA27D;
// To the pane: add the shown hit to the editorial system (at the monitoring
// station it then takes the station's status record and leaves the lists).
constexpr UINT WM_MELDUNG_ZORBADD = 0xA2E5;
// To the pane: the station bar's editorial command; and whether it can run (lParam: bool*).
constexpr UINT WM_MELDUNG_BARZORB = 0xA2E6;
constexpr UINT WM_MELDUNG_CANBARZORB = 0xA2E7;
// To the pane: whether a send of its hit is still on its way (lParam: bool*).
constexpr UINT WM_MELDUNG_SENDING = 0xA2E8;

// What the context menu's entries depend on besides the display: the
// connection's rights and the user's folders, read when the menu is built.
struct MessageMenuFacts {
  bool foldersAllowed = false;
  bool lyrPlan = false;
  bool sendNevo = false;
  bool editorialLink = false;
  QStringList folders;
  bool foldersPending = false; // the names are being read: the folder menu shows a placeholder
  QString activeFolderTab; // the title of the active tab when it shows a folder
};

struct MoveQuery {
  int step = 0;
  bool possible = false;
};

// A term of the text to be looked up in, or searched in, one source.
struct SearchTermRequest {
  IUnknown* source = nullptr; // IZavQuelle
  QString term;
};

struct ChainCheckResult {
  CString key; // the message the check ran for
  long count = 0;
};

struct FetchedMail {
  CString key; // the message the mail was fetched for
  EMailData mail;
};

class CMeldungsAnzeigeDlg : public QWidget, public zui::AppMessageHandler, public zui::CommandTarget {
  Q_OBJECT
 public:
  static constexpr int kHintHeight = 23;
  static constexpr COLORREF kHintBack = 0xE9E6E9;

  explicit CMeldungsAnzeigeDlg(QWidget* parent = nullptr);
  ~CMeldungsAnzeigeDlg() override;

  // Shows a hit (null: none); the plain text shown is returned. viewerFlag:
  // the hit was chosen in a monitoring list, which is told once it is shown.
  // A mail of the monitoring station is fetched on a worker: its text is
  // shown until the mail arrives.
  QString SetItem(std::shared_ptr<CShownMessage> hit, bool show = true, int displayMode = displaymode::NotGiven,
                  bool viewerFlag = false);
  const std::shared_ptr<CShownMessage>& Item() const { return m_hit; }
  void ShowAbstract();
  // The viewer instead of the text: a local file of an attachment (HTML or
  // text, shown safely; false when it cannot be read), or nothing.
  bool ShowViewerFile(const QString& path);
  void ShowEmptyViewer();
  void ShowFullText();
  void SetContentHidden(bool hidden);
  bool IsContentHidden() const { return m_contentHidden; }
  // The picture painted while no hit is shown (a resource path).
  void SetLogo(const QString& resource);
  const QString& Logo() const { return m_logo; }
  void SetAbstractAllowed(bool allowed) { m_abstractAllowed = allowed; }
  bool IsAbstractShown() const { return m_abstractShown; }
  bool IsViewerShown() const { return m_viewerShown; }
  bool HasSelection() const;
  void SetTextColor(COLORREF colour) { m_formatter.m_clrText = colour; }
  // The look of the text: background, text and selection colours (with and
  // without the focus); the shown hit is shown again in them.
  void SetTextFont(COLORREF back, COLORREF text, COLORREF selectedText, COLORREF selectedBack,
                   COLORREF unfocusedText = CLR_NONE, COLORREF unfocusedBack = CLR_NONE);
  // The pane carries out the display's requests (navigation, save, print, searches).
  void SetPaneAnswers(bool answers) { m_paneAnswers = answers; }
  // The option that holds the message format the commands follow (the monitoring station keeps its own).
  void SetFormatOption(int optionId) { m_formatOption = optionId; }
  // The pane runs the follow-up searches (linked articles, similar documents).
  void SetPaneSearches(bool searches) { m_paneSearches = searches; }
  void SetSimilarSearch(bool offered) { m_similarSearch = offered; }
  // The sources of the popup "Search for highlighted term", read when it is built.
  void SetSearchTermSources(std::function<SearchTermSources()> load) { m_loadSearchTerms = std::move(load); }
  void SetMenuFacts(std::function<MessageMenuFacts()> load) { m_loadMenuFacts = std::move(load); }
  // The folders' names the menu facts wait for have come: an open folder menu is filled anew.
  void FolderNamesArrived();
  // Adds the shown hit to the folder through the pane; an empty name asks for a new folder's.
  bool AddToAblage(const QString& name);
  // Takes the shown hit out of the folder shown, asking first while option 79 says so.
  bool RemoveFromAblage();
  // The folder entries the last menu offered (index = id - 33350).
  const QStringList& FolderNames() const { return m_folderNames; }
  // Hands the selected term with the source of a popup entry to the pane.
  bool SearchSelectedTerm(const SearchTermSources& sources, UINT id);
  void StartKetteCheck();

  // ----- output of the shown message -----
  // The selection (whole false) or the whole message as RTF and plain text.
  void CopyToClipboard(bool whole);
  // Writes the message (or only the selection) as "txt", "rtf", "doc" or
  // "docx"; false when nothing was written (the reason is reported). run:
  // the save run the message is a part of (none: a run of its own).
  bool SaveAs(const QString& path, const QString& format, bool selectionOnly = false,
              const std::shared_ptr<COutputRun>& run = {});
  // Writes the message as an HTML page (UTF-8) into the service's save
  // template; an existing file only when the user agrees. False when a file
  // could not be written or the user declined; a message without text writes
  // none. A page an earlier part of the run wrote gets the message added.
  bool SaveAsHtml(const QString& path, const std::shared_ptr<COutputRun>& run = {});
  // The mail of the shown message: false without a hit.
  bool GetEmailText(QString& body, QString& subject) const;
  // Find from the caret (results of MessageFind.h).
  int FindText(const QString& text, QTextDocument::FindFlags flags, bool wrap);
  // The pane's find: from the caret, and once more from the other end when
  // the end was reached (with a beep when the option says so).
  int FindFromCaret(const QString& text, QTextDocument::FindFlags flags);
  int GotoNextMark(bool fromStart);
  // The next search hit of the text after the caret, from the start once the
  // end was reached; a miss is reported as the find reports it.
  int ShowWhereFound();
  // Prints the message with the run's options (its header, footer and margins).
  bool Print(QPrinter& printer, const COutputOptions& options);

  // ----- what the tests and the pane look at -----
  CRichEdit2Ctrl* TextControl() const { return m_text; }
  CMapiEmailViewerDlg* Viewer() const { return m_viewer; }
  CHTMLStatic* HintLine() const { return m_hint; }
  ChainHint Hint() const { return m_hintState; }
  bool HintVisible() const { return m_hintVisible; }
  bool NoText() const { return m_noText; }
  bool ChainLinkEnabled() const { return m_chainLink; }
  const CTripString& Parsed() const { return m_parsed; }
  // The part of the text the pane shows; a long text is shown a part at a time.
  const MessagePart& ShownPart() const { return m_part; }
  zui::CommandRouter& Router() { return *m_router; }
  MessageCommandContext CommandContext() const;

  // ----- zui::CommandTarget -----
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& cmdUI) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int AskDisplayMode();
  void SetViewerShown(bool shown);
  // found: the chain check found further content (the hint takes the visualisation background).
  void SetHint(ChainHint hint, bool found = false);
  void RecalcLayout();
  void RenderText();
  // Parses and shows the part of m_shownText that begins at start.
  void ShowTextPart(int start);
  void ShowHtmlPresentation();
  void StartMailFetch();
  void ShowFetchedMail(const EMailData& mail);
  void OnLink(const QString& text);
  void OnLinkHovered(int start, int end, const QString& text);
  bool SendToPane(UINT message, LPARAM lParam = 0);
  void ZoomViewer(bool in);
  void ReportFind(int result);
  void FillSearchTermMenu(QMenu& menu, const SearchTermSources& sources);
  void FillFolderMenu(QMenu& menu);

  std::unique_ptr<zui::CommandRouter> m_router;
  std::shared_ptr<CShownMessage> m_hit;
  CTripStringFormatterRTF m_formatter;
  CTripString m_parsed;
  QString m_shownText; // the whole markup the shown part comes from
  MessagePart m_part;
  std::vector<int> m_partStarts; // the parts shown before, for going back
  CRichEdit2Ctrl* m_text = nullptr;
  CMapiEmailViewerDlg* m_viewer = nullptr;
  CHTMLStatic* m_hint = nullptr;
  CRightToolBar* m_toolBar = nullptr;
  ChainHint m_hintState = ChainHint::Hidden;
  unsigned m_generation = 0;
  int m_displayMode = displaymode::NotGiven;
  bool m_viewerFlag = false;
  bool m_noText = true;
  bool m_abstractShown = false;
  bool m_abstractAllowed = true;
  bool m_hintVisible = false;
  bool m_contentHidden = true;
  QString m_logo = QStringLiteral(":/zav/images/logo.svg");
  bool m_viewerShown = false;
  bool m_chainLink = true;
  bool m_paneAnswers = false;
  int m_formatOption = msgopt::MessageFormat;
  bool m_paneSearches = false;
  bool m_similarSearch = false;
  std::function<SearchTermSources()> m_loadSearchTerms;
  std::function<MessageMenuFacts()> m_loadMenuFacts;
  MessageMenuFacts m_facts;
  QStringList m_folderNames;
  QPointer<QMenu> m_openFolderMenu; // the context menu's folder popup while it is open
};
