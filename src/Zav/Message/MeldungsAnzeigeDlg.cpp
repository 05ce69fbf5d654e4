/*
 * Shows one hit of a message list as formatted text, as an HTML page or mail in a viewer, or
 * paints a logo while there is no content. SetItem is the hub: it gathers facts about the hit,
 * lets ChoosePresentation decide, switches the child widgets and parses the text through
 * ShowTextPart and RenderText. The chain check and the mail fetch run on workers, which post their
 * answers to onAppMessage; there the generation number and the hit's key sort out answers that
 * came too late. Commands that concern the surrounding list go to the parent window through
 * SendToPane. CommandContext collects the state from which commands are enabled, and several
 * commands test it again before they act.
 */
#include "Message/MeldungsAnzeigeDlg.h"

#include "CommandBars/RightToolBar.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/html/HTMLStatic.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MessageContextMenu.h"
#include "Message/MessageFind.h"
#include "Message/MessageHtmlPage.h"
#include "Message/MessageLinks.h"
#include "Message/MessageServices.h"
#include "Message/MessageSubmenus.h"
#include "Message/MessageTextRanges.h"
#include "Message/RichEdit2Ctrl.h"
#include "Output/HtmlPage.h"
#include "Output/HitsHtmlPage.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputRun.h"
#include "Output/OutputTarget.h"
#include "Output/PrintJob.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"
#include "uikit/SvgPicture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>

#include <mutex>

namespace {

constexpr UINT kStringShowFurther = 74;
constexpr UINT kStringNothingFurther = 76;
constexpr UINT kStringSearchingFurther = 77;
constexpr UINT kStringMailTo = 439;
constexpr UINT kStringOpenLink = 440;
constexpr UINT kStringFindError = 614;
constexpr UINT kStringNextPart = 4701;     // "Weiterlesen: Zeichen %s bis %s von %s"
constexpr UINT kStringPreviousPart = 4702; // "Zurück zu Zeichen %s bis %s"
constexpr UINT kStringNotFound = 615;
constexpr UINT kStringOverwrite = 642;
constexpr UINT kStringFormatPopup = 202;
constexpr UINT kStringNewFolder = 285;
constexpr UINT kStringRemoveFromFolder = 286;
constexpr int kChainTypeMessageAndDates = 6;
// Added to or taken from the stored HTML zoom factor; ZoomViewer keeps the result between 10 and
// 1000.
constexpr int kViewerZoomStep = 10;

// Copies the UTF-16 units, so the result stays valid when the CString goes away.
QString Q(const CString& text) { return QString::fromStdU16String(text.str()); }

// Picture indexes in messagebar.svg.
constexpr zui::ToolbarButton kMessageToolbar[] = {
    {msgcmd::NextArticle, 0},      {msgcmd::PreviousArticle, 1}, {0, -1},
    {msgcmd::CopyArticle, 2},      {msgcmd::Save, 3},            {msgcmd::Print, 4},
    {0, -1},                       {msgcmd::LinkedArticles, 5},  {msgcmd::SimilarDocuments, 6},
    {msgcmd::Abstract, 7},         {0, -1},                      {msgcmd::ZoomIn, 9},
    {msgcmd::ZoomOut, 10}};

// The constructor runs this first because it reads the registered buttons further down. The
// once_flag lets any number of panes be created while the toolbar is registered a single time.
void RegisterMessageResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    zui::registerToolbar(msgcmd::ToolbarId, kMessageToolbar, QStringLiteral(":/zav/images/messagebar.svg"));
  });
}

// The hint's hover background: 3/17 of the selected and 14/17 of the plain
// visualisation background, per channel.
COLORREF HintHoverColour(COLORREF selected, COLORREF back) {
  // Both products are divided on their own, so each may lose a fraction: 200 and 255 give 35 + 210
  // = 245. The sum can't leave the channel's range, since 255 and 255 give 45 + 210 = 255.
  auto mix = [](int a, int b) { return (3 * a) / 17 + (14 * b) / 17; };
  return RGB(mix(GetRValue(selected), GetRValue(back)), mix(GetGValue(selected), GetGValue(back)),
             mix(GetBValue(selected), GetBValue(back)));
}

// CLR_NONE from the services stands for a colour that isn't set; the caller's fallback takes its
// place.
COLORREF OptionColour(int id, COLORREF fallback) {
  const COLORREF colour = MessageServices().Color(id);
  return colour == CLR_NONE ? fallback : colour;
}

} // namespace

// The child widgets belong to this widget through Qt's parent rule, so nothing deletes them by
// hand. All four exist before SetContentHidden at the end, which already uses the text and the
// viewer. The pane starts without content and therefore shows the logo.
CMeldungsAnzeigeDlg::CMeldungsAnzeigeDlg(QWidget* parent)
    : QWidget(parent), m_router(std::make_unique<zui::CommandRouter>(this)) {
  RegisterMessageResources();
  setObjectName(QStringLiteral("MeldungsAnzeige"));
  // This pane is the sole command target, so the router's updates and commands end in
  // onUpdateCommand and onCommand below.
  m_router->setChain([this] { return std::vector<zui::CommandTarget*>{this}; });

  m_hint = new CHTMLStatic(this);
  m_hint->setObjectName(QStringLiteral("MessageHint"));
  m_hint->m_singleLinkClick = true;
  m_hint->m_bkColor = m_hint->m_hotBkColor = kHintBack;
  m_hint->m_linkColor = OptionColour(msgcolor::Link, RGB(0, 0, 255));
  m_hint->m_hoverColor = OptionColour(msgcolor::MouseOverLink, RGB(255, 0, 0));
  m_hint->m_margins = zui::Rect(4, 0, 4, 0);
  m_hint->hide();

  m_text = new CRichEdit2Ctrl(this);
  // Zooming in the text changes the message fonts through the services, while the viewer keeps a
  // factor of its own, see ZoomViewer.
  m_text->SetZoomHandler([](bool larger) { return MessageServices().ZoomMessageFonts(larger); });
  connect(m_text, &CRichEdit2Ctrl::linkClicked, this, [this](int, int, const QString& link) { OnLink(link); });
  connect(m_text, &CRichEdit2Ctrl::linkHovered, this,
          [this](int start, int end, const QString& link) { OnLinkHovered(start, end, link); });

  m_viewer = new CMapiEmailViewerDlg(this);
  m_viewer->hide();
  connect(m_viewer, &CMapiEmailViewerDlg::linkActivated, this, [this](const QUrl& url) { OnLink(url.toString()); });
  connect(m_viewer, &CMapiEmailViewerDlg::zoomRequested, this, [this](bool in) { ZoomViewer(in); });

  m_toolBar = new CRightToolBar(this);
  m_toolBar->setOrientation(Qt::Vertical);
  for (const zui::ToolbarButton& button : zui::toolbarButtons(msgcmd::ToolbarId)) {
    // An id of 0 in the button table marks a separator and has no action to fetch.
    if (button.id == 0) {
      m_toolBar->addSeparator();
      continue;
    }
    QAction* action = m_router->action(button.id);
    action->setShortcuts({}); // the keys are the main window's
    m_toolBar->addAction(action);
  }
  m_toolBar->RecalcLayout();
  SetContentHidden(true);
}

// Defined here, where CommandRouter is a complete type, as the unique_ptr needs it to delete the
// router.
CMeldungsAnzeigeDlg::~CMeldungsAnzeigeDlg() = default;

// The parent writes its answer through the pointer in wParam while the send is running. Without a
// parent, or when it leaves the value alone, the result is NotGiven.
int CMeldungsAnzeigeDlg::AskDisplayMode() {
  int mode = displaymode::NotGiven;
  if (parentWidget()) zui::sendAppMessage(parentWidget(), WM_MELDUNG_DISPLAYMODE, reinterpret_cast<WPARAM>(&mode), 0);
  return mode;
}

// wParam carries this pane's window id, so the parent can tell who asks. lParam is often the
// address of a caller's local variable: the receiver may use it during the call but must not keep
// it. The result is false without a parent or when the answer is 0.
bool CMeldungsAnzeigeDlg::SendToPane(UINT message, LPARAM lParam) {
  if (!parentWidget()) return false;
  return zui::sendAppMessage(parentWidget(), message, static_cast<WPARAM>(zui::windowId(this)), lParam) != 0;
}

// Returns the plain text that belongs to the presentation, or an empty string without a hit. It
// may be called again with the hit already shown, as SetTextFont and ShowFullText do; that leaves
// an abstract, returns to the first text part and makes running checks obsolete.
QString CMeldungsAnzeigeDlg::SetItem(std::shared_ptr<CShownMessage> hit, bool show, int displayMode, bool viewerFlag) {
  m_abstractShown = false;
  m_viewerFlag = viewerFlag;
  m_hit = std::move(hit);
  // The value for presentations that don't decide it; the text branch below replaces it.
  m_chainLink = true;
  ++m_generation; // a chain check still running answers for the hit before
  m_displayMode = displayMode;
  IMessageServices& services = MessageServices();
  if (m_loadMenuFacts && m_hit) m_facts = m_loadMenuFacts();

  PresentationInput input;
  input.hasHit = m_hit != nullptr;
  input.kiv = services.IsKivEdition();
  input.show = show;
  input.displayMode = displayMode;
  input.loggedIn = services.IsLoggedIn();
  input.backgroundChainCheck =
      services.IniString(QStringLiteral("ZAV"), QStringLiteral("BACKGROUND_CHAIN_CHECK"), QStringLiteral("1")).toInt() != 0;
  input.emailAutoOpen = services.Option(msgopt::NevoEMailAutoOpen) != 0;
  if (m_hit) {
    input.typ = m_hit->typ;
    input.messageFormat = m_hit->meldungsFormat;
    input.hasEmailId = !m_hit->emailMessageId.IsEmpty();
    input.kettenart = m_hit->kettenart;
  }
  // Just an e-mail hit with a message id, shown at the monitoring station with automatic opening
  // switched on, leads to the mail connection. For other hits HasMailConnection isn't asked at
  // all.
  const bool mailCase = m_hit && show && displayMode == displaymode::MonitoringStation && input.typ == kHitTypeEMail &&
                        input.hasEmailId && input.emailAutoOpen;
  // Only a connection there is already: the question for missing settings
  // is a modal dialog, never opened from inside this call (its event loop
  // could show another hit in the middle of it), but posted.
  input.hasMailConnection = mailCase && services.HasMailConnection(false);
  const PresentationChoice choice = ChoosePresentation(input);
  // Semantic descriptions belong to searches, not to alerts, folders or monitoring.
  m_formatter.m_bSemantic = services.Option(msgopt::ShowSemanticDesc) != 0 &&
                            (displayMode < 3 || displayMode > 6) && displayMode != displaymode::MonitoringStation;

  QString out;
  if (!m_hit) {
    // The flag is set although both widgets are hidden right after: it decides which of them
    // appears once the content is made visible.
    SetViewerShown(input.kiv);
    if (input.kiv) m_viewer->Clear();
    m_noText = true;
    SetHint(ChainHint::Hidden);
    SetContentHidden(true);
  } else if (choice.presentation == MessagePresentation::Html) {
    // Written into the shared hit itself, so that the command state and a later save see the HTML
    // format too.
    if (choice.formatBecomesHtml) m_hit->meldungsFormat = kMessageFormatHtml;
    SetContentHidden(false);
    // The viewer has to hold the new page before its plain text is read below, otherwise the text
    // would be that of the page before.
    SetViewerShown(true);
    SetHint(ChainHint::Hidden);
    ShowHtmlPresentation();
    // Copy, save and find work on the page's text, not on its markup.
    out = m_hit->meldungsFormat == kMessageFormatHtml ? m_viewer->PlainText() : Q(m_hit->text);
    m_noText = out.isEmpty();
  } else {
    SetContentHidden(false);
    SetViewerShown(false);
    // Set before ShowTextPart, because parsing and the choice of wrapping go by the formatter's
    // format.
    m_formatter.m_nMessageFormat = m_hit->meldungsFormat;
    // A hit without text shows its title instead, so it counts as having no text just when both
    // are empty.
    out = Q(m_hit->text.IsEmpty() ? m_hit->titel : m_hit->text);
    m_noText = out.isEmpty();
    SetHint(choice.hint);
    m_chainLink = choice.chainLink;
    // Must follow the assignment above: StartKetteCheck clears m_chainLink until the count is
    // known, and the assignment would overwrite that.
    if (choice.startChainCheck) StartKetteCheck();
  }
  RecalcLayout();
  if (show) {
    // Parsed also for the HTML presentation: copy, save and find work on the plain message.
    m_shownText = out;
    // The remembered starts are offsets into the text shown before and mean nothing in the new
    // one.
    m_partStarts.clear();
    ShowTextPart(0);
  }
  // What is shown until the mail arrives is the presentation without it.
  if (input.hasMailConnection) StartMailFetch();
  else if (mailCase) zui::postAppMessage(zui::windowId(this), WM_MAIL_ASKSETTINGS, m_generation);
  if (show && m_hit && viewerFlag) SendToPane(WM_MELDUNG_HITSHOWN);
  m_router->updateActions();
  return out;
}

// Needs a hit. Everything the worker uses is copied into it, since m_hit may be replaced while the
// mail is fetched, and the pane itself is known to the worker by its window id alone. The answer
// comes back as WM_MAIL_FETCHED.
void CMeldungsAnzeigeDlg::StartMailFetch() {
  const HWND self = zui::windowId(this);
  const unsigned generation = m_generation;
  const CString key = m_hit->key;
  const QString messageId = Q(m_hit->emailMessageId), mailbox = Q(m_hit->emailMailbox);
  const bool setRead = MessageServices().Option(msgopt::NevoEMailSetRead) != 0;
  // A mail a mail program can open by its own address was found through IMAP first.
  const bool imapFirst = !m_hit->emailClientUrl.IsEmpty();
  MessageServices().RunWorker([self, generation, key, messageId, mailbox, setRead, imapFirst] {
    FetchedMail fetched{key, MessageServices().FetchMail(messageId, mailbox, setRead, imapFirst)};
    // The generation travels in wParam and the key in the payload; onAppMessage compares both with
    // the current hit. The unique_ptr hands the payload over to the message.
    zui::postAppMessage(self, WM_MAIL_FETCHED, generation, 0,
                        std::make_unique<zui::PayloadOf<FetchedMail>>(std::move(fetched)));
  });
}

// Called on the window's side for the hit still shown. An empty message id or connection means
// that the mail wasn't found. m_shownText and m_parsed keep the message's own text even when the
// mail is displayed.
void CMeldungsAnzeigeDlg::ShowFetchedMail(const EMailData& mail) {
  if (mail.messageId.isEmpty() || mail.emailConnection.isEmpty()) {
    // Not found: the Kiv edition shows the message's page, the others keep its text.
    if (MessageServices().IsKivEdition() && !m_viewerShown) {
      // Set before ShowHtmlPresentation, which reads the format to decide whether the text is
      // markup or has to be turned into a page.
      m_hit->meldungsFormat = kMessageFormatHtml;
      SetViewerShown(true);
      ShowHtmlPresentation();
    }
    return;
  }
  SetContentHidden(false);
  SetHint(ChainHint::Hidden);
  SetViewerShown(true);
  m_viewer->SetViewerFlag(m_viewerFlag);
  m_viewer->SetMail(mail, false);
  m_router->updateActions();
}

// The formatter's colours take effect when a text is parsed and rendered, so a hit on display is
// set once more. The display mode is asked from the parent again for this.
void CMeldungsAnzeigeDlg::SetTextFont(COLORREF back, COLORREF text, COLORREF selectedText, COLORREF selectedBack,
                                      COLORREF unfocusedText, COLORREF unfocusedBack) {
  m_text->SetUnfocusedSelection(unfocusedText, unfocusedBack);
  m_formatter.m_clrBack = back;
  m_formatter.m_clrText = text;
  m_formatter.m_clrHighlightText = selectedText;
  m_formatter.m_clrHighlight = selectedBack;
  if (m_hit) SetItem(m_hit, true, AskDisplayMode());
}

// start is an offset into m_shownText, and m_part.end lies one past the last character: start 0
// and end 500 take characters 0 to 499. m_parsed then holds this part, the same content the
// document gets, which is why mark ranges from m_parsed fit positions in the document.
void CMeldungsAnzeigeDlg::ShowTextPart(int start) {
  m_part = MessagePartFrom(m_shownText, start);
  const QStringView part = QStringView(m_shownText).mid(m_part.start, m_part.end - m_part.start);
  m_parsed.Parse(CString(WithBoundedLines(part).toStdU16String()), &m_formatter);
  RenderText();
}

// Builds the document from m_parsed; whoever calls this must have parsed first and set
// m_abstractShown. Flowing text and abstracts wrap at the widget's width, other formats keep their
// lines and scroll sideways.
void CMeldungsAnzeigeDlg::RenderText() {
  const bool flowing = m_formatter.m_nMessageFormat == kMessageFormatFlowing || m_abstractShown;
  // Drawing is held back until the marks are in place, so the change of wrapping and the new
  // document appear in one step.
  m_text->setUpdatesEnabled(false);
  // The wrapping first: the new document is laid out at the width it wraps to.
  m_text->setLineWrapMode(flowing ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  m_text->setHorizontalScrollBarPolicy(flowing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  MessageDocumentStyle style(m_formatter);
  // While an abstract is shown, m_part still describes the full text; links to its parts would
  // lead out of the abstract.
  if (!m_abstractShown) {
    const auto number = [](int n) { return QString::number(n); };
    if (m_part.HasNext()) {
      const MessagePart next = MessagePartFrom(m_shownText, m_part.end);
      // The label counts from 1 and includes its last character, while the offsets count from 0
      // and exclude it. A part with start 500 and end 900 therefore reads 501 to 900: one is added
      // to the start and none to the end.
      style.nextPart = zui::FormatText(zui::loadString(kStringNextPart), number(next.start + 1), number(next.end),
                                       number(next.total));
    }
    // MessagePartFrom works forwards from a start, so the start of the part before can't be
    // derived from the current one. It comes from the top of the stack that OnLink keeps.
    if (m_part.HasPrevious() && !m_partStarts.empty()) {
      const MessagePart previous = MessagePartFrom(m_shownText, m_partStarts.back());
      style.previousPart = zui::FormatText(zui::loadString(kStringPreviousPart), number(previous.start + 1),
                                           number(previous.end));
    }
  }
  m_text->SetMessage(m_parsed, style);
  std::vector<TextLink> entities;
  // Marks and ranges are set after SetMessage because they refer to positions in the new document.
  entities.reserve(m_formatter.m_Metas.size());
  for (const TripMeta& meta : m_formatter.m_Metas) entities.push_back(TextLinkFromMeta(meta));
  m_text->SetEntityMarks(entities);
  m_text->SetMetaTermRanges(CollectMarkedRanges(m_parsed, TRIP_SEMANTIC));
  m_text->SetKeywordRanges(CollectMarkedRanges(m_parsed, TRIP_DOTTED));
  m_text->setUpdatesEnabled(true);
}

// Needs a hit. Callers put the viewer in front and settle the hit's format beforehand; this method
// builds the page and loads it.
void CMeldungsAnzeigeDlg::ShowHtmlPresentation() {
  // The hit's HTML format is the service's markup, shown as a page; it is
  // never run through the text formatter, which would show its tags.
  const bool markup = m_hit->meldungsFormat == kMessageFormatHtml;
  m_viewer->SetHtmlPresentation(true);
  m_viewer->SetZoomFactor(static_cast<int>(MessageServices().Option(msgopt::HtmlZoomFactor)));
  QString page = HtmlPresentationPage(Q(m_hit->text), Q(m_hit->htmlTemplate), markup);
  // The Kiv edition shows the service's pages in the service's own look.
  if (MessageServices().IsKivEdition()) page = WithStyleSheetLast(page, ServiceStyleSheet(Q(m_hit->htmlStyleSheetFile)));
  m_viewer->ShowHtml(page);
}

// Sets the text and colours of the strip above the content. The state is also kept in m_hintState,
// since a click on the strip counts just in the Link state. found marks a link that a finished
// check has confirmed and gives it the visualisation background.
void CMeldungsAnzeigeDlg::SetHint(ChainHint hint, bool found) {
  m_hintState = hint;
  m_hintVisible = hint != ChainHint::Hidden;
  COLORREF back = kHintBack;
  QString text;
  switch (hint) {
    case ChainHint::Hidden: break;
    case ChainHint::Searching: text = zui::loadString(kStringSearchingFurther); break;
    case ChainHint::NothingFurther: text = zui::loadString(kStringNothingFurther); break;
    case ChainHint::Link:
      // A link only where the pane follows it to the story's messages.
      text = m_paneSearches ? QStringLiteral("<a href=1><b>") + zui::loadString(kStringShowFurther) + QStringLiteral("</b></a>")
                            : QStringLiteral("<b>") + zui::loadString(kStringShowFurther) + QStringLiteral("</b>");
      if (found) back = OptionColour(msgcolor::VisBack, kHintBack);
      break;
  }
  m_hint->m_bkColor = back;
  // The strip answers the mouse with another background as a link alone; in the other states both
  // colours are equal, so hovering changes nothing.
  m_hint->m_hotBkColor = hint == ChainHint::Link
                             ? HintHoverColour(OptionColour(msgcolor::VisSelBack, RGB(200, 200, 200)),
                                               OptionColour(msgcolor::VisBack, kHintBack))
                             : back;
  m_hint->SetHtmlText(text, this);
  // The strip takes its height from the text and the viewer, so showing or hiding it moves both.
  RecalcLayout();
}

// Returns without any change when there is no hit, no counting function or no login; hint and
// m_chainLink then stay as SetItem set them. Otherwise linking is off until WM_KETTE_RESULT brings
// the number.
void CMeldungsAnzeigeDlg::StartKetteCheck() {
  if (!m_hit || !m_hit->countChain || !MessageServices().IsLoggedIn()) return;
  m_chainLink = false;
  const HWND self = zui::windowId(this);
  const unsigned generation = m_generation;
  // A copy of the function, so the worker can still call it after m_hit has been replaced.
  std::function<long()> count = m_hit->countChain;
  const CString key = m_hit->key;
  const bool started = MessageServices().RunWorker([self, generation, count, key] {
    const long found = count();
    zui::postAppMessage(self, WM_KETTE_RESULT, generation, 0,
                        std::make_unique<zui::PayloadOf<ChainCheckResult>>(ChainCheckResult{key, found}));
  });
  // Without a worker no answer will come, and the hint would say for good that the search is
  // running.
  if (!started) SetHint(ChainHint::NothingFurther);
}

// Receives the workers' answers and the clicks on the hint. Each start of SetItem raises
// m_generation, so even an answer for the same hit is dropped once that hit has been set again.
LRESULT CMeldungsAnzeigeDlg::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_KETTE_RESULT: {
      const ChainCheckResult* result = message.payloadAs<ChainCheckResult>();
      // An answer for a hit no longer shown changes nothing.
      if (!result || !m_hit || message.wParam != m_generation || result->key != m_hit->key) return 0;
      bool chainLink = false;
      // A negative count is treated as 0: a result of -1 gives the same hint as a chain in which
      // nothing was found.
      const ChainHint hint = HintAfterChainCheck(result->count < 0 ? 0u : static_cast<std::uint32_t>(result->count), chainLink);
      m_chainLink = chainLink;
      SetHint(hint, chainLink);
      m_router->updateActions();
      return 0;
    }
    case WM_MAIL_FETCHED: {
      const FetchedMail* fetched = message.payloadAs<FetchedMail>();
      // A mail for a hit no longer shown changes nothing.
      if (!fetched || !m_hit || message.wParam != m_generation || fetched->key != m_hit->key) return 0;
      ShowFetchedMail(fetched->mail);
      return 0;
    }
    case WM_MAIL_ASKSETTINGS:
      // For the hit still shown only; asked meanwhile, another hit may have come.
      if (!m_hit || message.wParam != m_generation) return 0;
      if (MessageServices().HasMailConnection(true) && m_hit && message.wParam == m_generation) StartMailFetch();
      return 0;
    case WM_HTMLLINK:
      if (m_hit && m_hintState == ChainHint::Link) {
        const QString key = Q(m_hit->key);
        SendToPane(WM_MELDUNG_LINKED, reinterpret_cast<LPARAM>(&key));
      }
      return 0;
    default: return 0;
  }
}

// Replaces the text by the hit's abstract, which is fetched during this call. Without an abstract
// function, or with an empty result, the presentation stays as it is. m_shownText isn't touched,
// so it remains the message's text.
void CMeldungsAnzeigeDlg::ShowAbstract() {
  if (!m_hit || !m_hit->abstractText) return;
  const CString abstract = m_hit->abstractText(static_cast<int>(MessageServices().Option(msgopt::AbstractLineCount)));
  if (abstract.IsEmpty()) return;
  // Overrides the hit's own format in the formatter. Going back through ShowFullText runs SetItem,
  // which takes the format from the hit again for a text presentation.
  m_formatter.m_nMessageFormat = kMessageFormatFlowing;
  // Set before RenderText, which goes by it to wrap the lines and to leave out the links to other
  // parts.
  m_abstractShown = true;
  SetViewerShown(false);
  // An abstract is short; one from a faulty server is bounded as a part would be.
  const QString shown = QString::fromStdU16String(abstract.str()).left(kMessagePartUnits);
  m_parsed.Parse(CString(WithBoundedLines(shown).toStdU16String()), &m_formatter);
  RenderText();
  repaint();
  m_router->updateActions();
}

// The file is loaded before anything is switched, so a file that can't be shown leaves the pane as
// it was. m_hit stays unchanged: the commands still refer to the hit, if there is one.
bool CMeldungsAnzeigeDlg::ShowViewerFile(const QString& path) {
  if (!m_viewer->ShowFile(path)) return false;
  SetContentHidden(false);
  SetHint(ChainHint::Hidden);
  SetViewerShown(true);
  m_router->updateActions();
  return true;
}

// The content is made visible on purpose: the empty viewer then fills the area in place of the
// logo.
void CMeldungsAnzeigeDlg::ShowEmptyViewer() {
  m_viewer->Clear();
  SetContentHidden(false);
  SetHint(ChainHint::Hidden);
  SetViewerShown(true);
}

void CMeldungsAnzeigeDlg::ShowFullText() {
  if (m_hit) {
    // Setting the same hit again clears m_abstractShown and parses the message from its first
    // part.
    SetItem(m_hit, true, displaymode::NotGiven);
    repaint();
  } else {
    SetContentHidden(true);
  }
}

// Hides both presentations or shows the one m_viewerShown names. The repaint is needed because
// paintEvent draws the logo just while the content is hidden.
void CMeldungsAnzeigeDlg::SetContentHidden(bool hidden) {
  m_contentHidden = hidden;
  m_text->setVisible(!hidden && !m_viewerShown);
  m_viewer->setVisible(!hidden && m_viewerShown);
  update();
}

// The picture is loaded when it is painted, so storing the name is enough; a repaint is due only
// if the logo can be seen.
void CMeldungsAnzeigeDlg::SetLogo(const QString& resource) {
  m_logo = resource;
  if (m_contentHidden) update();
}

// While the content is hidden the choice is merely remembered, and SetContentHidden(false) applies
// it. Showing a widget here already would cover the logo.
void CMeldungsAnzeigeDlg::SetViewerShown(bool shown) {
  m_viewerShown = shown;
  if (!m_contentHidden) {
    m_viewer->setVisible(shown);
    m_text->setVisible(!shown);
  }
  RecalcLayout();
}

// Divides the area from the outside in: the toolbar takes the right edge, the hint a strip at the
// top, and text and viewer share the rest. Both get the same rectangle since no more than one of
// them is visible.
void CMeldungsAnzeigeDlg::RecalcLayout() {
  QRect content = rect();
  // isVisibleTo tells whether the bar would be visible if this pane were, so the layout is right
  // even before the pane itself is shown.
  if (m_toolBar->isVisibleTo(this)) {
    const int width = m_toolBar->sizeHint().width();
    // QRect::right() is the last column inside, not one past it. With a pane 400 wide and a bar of
    // 40, right is 399: the bar starts at 360 and the content ends at 359.
    m_toolBar->setGeometry(content.right() - width + 1, 0, width, content.height());
    content.setRight(content.right() - width);
  }
  if (m_hintVisible && !m_contentHidden) {
    m_hint->setGeometry(content.left(), 0, content.width(), kHintHeight);
    m_hint->show();
    // setTop moves the upper edge and keeps the lower one, so the content gets shorter by the
    // strip's height.
    content.setTop(kHintHeight);
  } else {
    m_hint->hide();
  }
  m_text->setGeometry(content);
  m_viewer->setGeometry(content);
}

void CMeldungsAnzeigeDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
}

void CMeldungsAnzeigeDlg::paintEvent(QPaintEvent*) {
  if (!m_contentHidden) return;
  QPainter painter(this);
  QRect area = rect();
  if (m_toolBar->isVisibleTo(this)) area.setRight(area.right() - m_toolBar->width());
  painter.fillRect(area, palette().color(QPalette::Base));
  const std::unique_ptr<zui::ISvgPicture> logo = zui::LoadSvgPicture(m_logo);
  if (!logo) return;
  // The logo fits into half the area, keeps its proportions and is never enlarged. A picture of
  // 300 x 100 becomes 200 x 66 in an area of 400 x 400, but stays 300 x 100 in one of 1000 x 1000.
  const QSize size = logo->DefaultSize().scaled(area.size() / 2, Qt::KeepAspectRatio).boundedTo(logo->DefaultSize());
  painter.setClipRect(area);
  logo->Render(painter, QRectF(QRect(QPoint(0, 0), size).translated(area.center() - QPoint(size.width() / 2, size.height() / 2))));
}

// Without a hit the answer is false, even when the viewer shows a file with text selected in it.
bool CMeldungsAnzeigeDlg::HasSelection() const {
  if (!m_hit) return false;
  return m_viewerShown ? m_viewer->HasSelection() : m_text->textCursor().hasSelection();
}

// ----- links -----

void CMeldungsAnzeigeDlg::OnLinkHovered(int start, int end, const QString& text) {
  if (text == kNextPartLink || text == kPreviousPartLink) {
    m_text->SetExternalRange(start, end, QString()); // the link says what it does
    return;
  }
  QString shown = text;
  // Tested on the link as it came. The prefix is cut off afterwards, and for the displayed hint
  // alone; OnLink works on the full link.
  const bool mail = LooksLikeEmailAddress(text);
  if (shown.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) shown = shown.mid(7);
  m_text->SetExternalRange(start, end, zui::FormatText(zui::loadString(mail ? kStringMailTo : kStringOpenLink), shown));
}

void CMeldungsAnzeigeDlg::OnLink(const QString& text) {
  // The links after a long text's part show the next or the previous part.
  if (text == kNextPartLink && m_part.HasNext()) {
    // Pushed before ShowTextPart replaces m_part. With parts starting at 0, 500 and 900, going
    // forward twice leaves 0 and 500 on the stack; going back once shows 500 and leaves 0.
    m_partStarts.push_back(m_part.start);
    ShowTextPart(m_part.end);
    return;
  }
  if (text == kPreviousPartLink && !m_partStarts.empty()) {
    const int start = m_partStarts.back();
    // Removed before the part is shown: RenderText labels the link back with the top of the stack,
    // which would otherwise be the very part on display.
    m_partStarts.pop_back();
    ShowTextPart(start);
    return;
  }
  // A message's link opens web and mail addresses only, outside the program.
  const QString target = MessageLinkTarget(text);
  // An empty target means the link isn't of a kind that may be opened, and the click has no
  // effect.
  if (target.isEmpty()) return;
  MessageServices().OpenUrl(target);
}

// ----- output -----

void CMeldungsAnzeigeDlg::CopyToClipboard(bool whole) {
  if (m_viewerShown) {
    m_viewer->Copy(whole);
    return;
  }
  // Without a selection a plain copy falls through to the code below and acts like a copy of the
  // whole.
  if (!whole && m_text->textCursor().hasSelection()) {
    m_text->copy();
    return;
  }
  if (!m_hit) return;
  std::u16string document, body;
  // A copy of the formatter, so the output can't alter the settings the pane renders with.
  CTripStringFormatterRTF formatter = m_formatter;
  formatter.GetRtfHeader(document);
  formatter.GetRtfBody(body, m_parsed, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
  document += body;
  document += u'}'; // the document's end
  const QByteArray rtf = QString::fromStdU16String(document).toLatin1(); // RTF is ASCII
  auto data = std::make_unique<QMimeData>();
  // The same bytes under both MIME names in use for RTF, since programs differ in the one they ask
  // for. The plain text below serves those that take no RTF.
  data->setData(QStringLiteral("text/rtf"), rtf);
  data->setData(QStringLiteral("application/rtf"), rtf);
  data->setText(Q(m_parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF)));
  // The clipboard takes ownership of the data, hence release().
  QApplication::clipboard()->setMimeData(data.release());
}

// Returns true when the document was written. A failure is reported to the user here, a refusal by
// the user just gives false; run links this file with the others of the same save.
bool CMeldungsAnzeigeDlg::SaveAs(const QString& path, const QString& format, bool selectionOnly,
                                 const std::shared_ptr<COutputRun>& run) {
  if (!m_hit) return false;
  COutputTarget target;
  target.Options().run = run;
  target.Options().formats = QStringList{format};
  target.Options().targetPath = path;
  CString text;
  if (selectionOnly && m_text->textCursor().hasSelection())
    text = CString(m_text->GetWordAtCaret().toStdU16String());
  CTripStringFormatterRTF formatter = m_formatter;
  // The pane's formatter may still stand on flowing text from an abstract, so the format is taken
  // from the hit.
  formatter.m_nMessageFormat = m_hit->meldungsFormat;
  const int result = target.WriteHitDocument(CString(path.toStdU16String()), &formatter, m_hit.get(), text, nullptr);
  target.Close();
  // Tested ahead of the error branch, so that declining to write a file doesn't bring up an error
  // message.
  if (result == kOutputDeclined) return false;
  if (result < 0 || !target.GetErrorReport().isEmpty()) {
    const QString report = target.GetErrorReport();
    zui::messageBox(this, report.isEmpty() ? zui::loadString(704) : report, QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// Both results are cleared first, so they are empty when there is no hit. The viewer's mail
// replaces the message's text just while its header is shown and its id equals the hit's, as the
// viewer could also be holding something else.
bool CMeldungsAnzeigeDlg::GetEmailText(QString& body, QString& subject) const {
  body.clear();
  subject.clear();
  if (!m_hit) return false;
  body = Q(m_parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS));
  // A mail of the monitoring station that is shown goes as the mail's text.
  // Its HTML would arrive as raw tags: the mail program gets a plain body.
  if (m_viewerShown && m_viewer->IsHeaderShown() && !m_hit->emailMessageId.IsEmpty() &&
      m_viewer->Mail().messageId == Q(m_hit->emailMessageId))
    body = m_viewer->Mail().body.isEmpty() ? m_viewer->PlainText() : m_viewer->Mail().body;
  subject = MailSubject(Q(m_hit->source), Q(m_hit->titel), Q(m_hit->number));
  return true;
}

bool CMeldungsAnzeigeDlg::SaveAsHtml(const QString& path, const std::shared_ptr<COutputRun>& run) {
  if (!m_hit) return false;
  // A hit without text counts as done, and no file is created or changed.
  if (m_hit->text.IsEmpty()) return true;
  // The service's markup is outside input: the saved page keeps what a
  // reader draws and nothing that runs or leads off the web, as the list's
  // HTML save keeps it, inside the save template.
  const bool markup = m_hit->meldungsFormat == kMessageFormatHtml;
  const QString page = markup ? PageWithContent(Q(m_hit->htmlSaveTemplate),
                                                SafeHtmlMarkup(HtmlPresentationPage(Q(m_hit->text), QString(), true)))
                              : HtmlPresentationPage(Q(m_hit->text), Q(m_hit->htmlSaveTemplate), false);
  const CString file(path.toStdU16String());
  // The run has already written this file, so the hit is added to it: the body's content alone
  // goes in, as the file has its page frame by now. Writing it as new would replace the hits saved
  // before.
  if (run && run->Wrote(file)) {
    COutputTarget target;
    target.Options().run = run;
    target.Options().formats = QStringList{QStringLiteral("html")};
    if (target.ContinueHtmlDocument(file, HtmlBodyContent(page)) == kOutputOk) return true;
    zui::messageBox(this, zui::loadString(704), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  // The user refused this file earlier in the run and isn't asked a second time.
  if (run && run->Declined(file)) return false;
  // Files written by this run were handled above, so the question concerns a file that was there
  // before.
  if (QFileInfo::exists(path)) {
    const QString question = zui::loadString(kStringOverwrite).replace(QStringLiteral("%s"), path);
    if (zui::messageBox(this, question, QString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
      if (run) run->AddDeclined(file);
      return false;
    }
  }
  // QSaveFile writes to a temporary file and replaces the target at commit. If opening, writing or
  // committing fails, an existing file keeps its content.
  QSaveFile saved(path);
  if (!saved.open(QIODevice::WriteOnly) || saved.write(page.toUtf8()) < 0 || !saved.commit()) {
    zui::messageBox(this, zui::loadString(704), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
  // Noted after the commit alone: later hits of the run are appended to files listed here.
  if (run) run->AddWritten(file);
  return true;
}

// Without wrap a miss in the viewer is reported as EndReached, with wrap as NotFound. This
// difference lets FindFromCaret know whether a second pass from the other end makes sense.
int CMeldungsAnzeigeDlg::FindText(const QString& text, QTextDocument::FindFlags flags, bool wrap) {
  if (m_viewerShown) return m_viewer->Find(text, flags, wrap) ? msgfind::Found : (wrap ? msgfind::NotFound : msgfind::EndReached);
  // The search moves a copy of the cursor, which is handed back just after a match. A miss leaves
  // selection and scroll position alone.
  QTextCursor selection = m_text->textCursor();
  const int result = FindInDocument(*m_text->document(), selection, text, flags, wrap);
  if (result == msgfind::Found) {
    m_text->setTextCursor(selection);
    m_text->ensureCursorVisible();
  }
  return result;
}

// Searches up to the end first and wraps in a second pass, so the sound can mark the point where
// the search starts over. NotFound is thus reported after the whole text has been covered.
int CMeldungsAnzeigeDlg::FindFromCaret(const QString& text, QTextDocument::FindFlags flags) {
  int result = FindText(text, flags, false);
  if (result == msgfind::EndReached) {
    if (MessageServices().Option(msgopt::FoundEndOfDocumentSound) != 0) QApplication::beep();
    result = FindText(text, flags, true);
  }
  ReportFind(result);
  return result;
}

// Found and EndReached bring no message: the first shows in the text, the second is a step on the
// way to the wrapped search.
void CMeldungsAnzeigeDlg::ReportFind(int result) {
  if (result == msgfind::Error) zui::messageBox(this, zui::loadString(kStringFindError), QString(), MB_OK | MB_ICONERROR);
  else if (result == msgfind::NotFound)
    zui::messageBox(this, zui::loadString(kStringNotFound), QString(), MB_OK | MB_ICONINFORMATION);
}

// Steps through the marks of the parsed text in the same two passes as FindFromCaret: onwards from
// the selection, then from the start.
int CMeldungsAnzeigeDlg::ShowWhereFound() {
  int result = GotoNextMark(false);
  if (result == msgfind::EndReached) {
    if (MessageServices().Option(msgopt::FoundEndOfDocumentSound) != 0) QApplication::beep();
    result = GotoNextMark(true);
  }
  ReportFind(result);
  return result;
}

int CMeldungsAnzeigeDlg::GotoNextMark(bool fromStart) {
  MarkRange range;
  // The search begins at the start of the selection, which after an earlier hit is the start of
  // the mark found last.
  const int result = FindNextMark(m_parsed, m_text->textCursor().selectionStart(), fromStart, range);
  if (result == msgfind::Found) {
    QTextCursor cursor(m_text->document());
    // characterCount includes the closing paragraph separator, so the last valid cursor position
    // is one less: 100 characters give a count of 101 and a last position of 100. An empty
    // document gives 0, which keeps the bounds of the clamp in order.
    const int last = m_text->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(range.start, 0, last));
    // KeepAnchor leaves the anchor at the mark's start, so the mark ends up selected.
    cursor.setPosition(std::clamp(range.end, 0, last), QTextCursor::KeepAnchor);
    m_text->setTextCursor(cursor);
    m_text->ensureCursorVisible();
  }
  return result;
}

// A page or a mail in the viewer is printed from the browser's document. In other cases the job
// gets the hit itself, so the text part or abstract on the screen doesn't limit what is printed.
// True means that something was printed; a cancelled job gives false as well.
bool CMeldungsAnzeigeDlg::Print(QPrinter& printer, const COutputOptions& options) {
  if (!m_hit) return false;
  std::shared_ptr<IPrintable> part;
  if (m_viewerShown && (m_viewer->IsHtmlPresentation() || m_viewer->IsHeaderShown()))
    part = std::make_shared<CHtmlPagesPrintJob>(*m_viewer->Browser()->document(), m_viewer->PrintHeading());
  else
    part = std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{m_hit}, kPartMessage);
  CPrintJob job(options, {part});
  return job.Print(printer) == PrintResult::Printed;
}

// ----- commands -----

MessageCommandContext CMeldungsAnzeigeDlg::CommandContext() const {
  // Collected anew at every call, since part of the answers comes from the parent window. Those
  // questions pass the address of a local variable that starts as false, so a pane that writes
  // nothing counts as a no. They are sent just when m_paneAnswers is set.
  MessageCommandContext c;
  c.hasHit = m_hit != nullptr;
  c.displayMode = m_displayMode;
  c.noText = m_noText;
  c.abstractShown = m_abstractShown;
  c.abstractAllowed = m_abstractAllowed && m_hit && static_cast<bool>(m_hit->abstractText);
  c.chainLink = m_chainLink;
  c.kettenart = m_hit ? m_hit->kettenart : 0;
  c.messageFormat = m_hit ? m_hit->meldungsFormat : kMessageFormatFlowing;
  c.kiv = MessageServices().IsKivEdition();
  c.optionMessageFormat = static_cast<int>(MessageServices().Option(m_formatOption));
  c.viewerShown = m_viewerShown;
  c.wordAtCaretLength = m_hit ? static_cast<int>(m_text->GetWordAtCaret().size()) : 0;
  c.paneAnswers = m_paneAnswers;
  c.paneSearches = m_paneSearches;
  c.similarSearch = m_similarSearch;
  c.mail = MessageServices().CanSendMail();
  c.foldersAllowed = m_facts.foldersAllowed;
  c.hasFolders = !m_facts.folders.isEmpty();
  c.sendOn = m_facts.sendNevo;
  if (c.sendOn && m_paneAnswers && m_hit) {
    // The pane's send of a hit still on its way: no second one meanwhile.
    bool sending = false;
    // SendToPane isn't const because it passes messages on; asking changes nothing in this object,
    // hence the cast here and below.
    const_cast<CMeldungsAnzeigeDlg*>(this)->SendToPane(WM_MELDUNG_SENDING, reinterpret_cast<LPARAM>(&sending));
    c.sendOn = !sending;
  }
  c.editorialTask = m_hit && (m_hit->typ == 82 || m_hit->typ == 73);
  if (m_paneAnswers && m_hit) {
    bool editorial = false;
    const_cast<CMeldungsAnzeigeDlg*>(this)->SendToPane(WM_MELDUNG_CANZORB, reinterpret_cast<LPARAM>(&editorial));
    c.editorial = editorial;
  }
  if (m_paneAnswers && m_hit && m_displayMode == displaymode::MonitoringStation) {
    bool bar = false;
    const_cast<CMeldungsAnzeigeDlg*>(this)->SendToPane(WM_MELDUNG_CANBARZORB, reinterpret_cast<LPARAM>(&bar));
    c.stationZorb = bar;
  }
  if (m_paneAnswers && m_hit) {
    bool restore = false;
    const_cast<CMeldungsAnzeigeDlg*>(this)->SendToPane(WM_MELDUNG_CANRESTORE, reinterpret_cast<LPARAM>(&restore));
    c.canRestore = restore;
  }
  if (m_paneAnswers && m_hit) {
    auto* self = const_cast<CMeldungsAnzeigeDlg*>(this);
    // The directions match those of the move commands in onCommand: -1 is the next article, 1 the
    // previous one.
    MoveQuery next{-1, false}, previous{1, false};
    self->SendToPane(WM_MELDUNG_CANMOVE, reinterpret_cast<LPARAM>(&next));
    self->SendToPane(WM_MELDUNG_CANMOVE, reinterpret_cast<LPARAM>(&previous));
    c.canMoveNext = next.possible;
    c.canMovePrevious = previous.possible;
  }
  return c;
}

// Returns false for an id that has no state of its own. Each call builds the whole context and so
// sends questions to the parent; answering them must not start another update of the actions, or
// the two would call each other without end.
bool CMeldungsAnzeigeDlg::onUpdateCommand(zui::CmdUI& cmdUI) {
  const std::optional<MessageCommandState> state = MessageCommandStateOf(cmdUI.m_nID, CommandContext());
  if (!state) return false;
  cmdUI.Enable(state->enabled);
  cmdUI.SetCheck(state->check);
  return true;
}

void CMeldungsAnzeigeDlg::ZoomViewer(bool in) {
  IMessageServices& services = MessageServices();
  const int zoom = static_cast<int>(services.Option(msgopt::HtmlZoomFactor));
  // A factor of 100 becomes 110 or 90, 995 becomes 1000, and 10 stays 10 when zooming out. The
  // stored value is also what ShowHtmlPresentation applies to the next page.
  const int changed = std::clamp(zoom + (in ? kViewerZoomStep : -kViewerZoomStep), 10, 1000);
  services.PutOption(msgopt::HtmlZoomFactor, static_cast<DWORD>(changed));
  m_viewer->SetZoomFactor(changed);
}

// True means that the id belongs to this pane, even if the command had nothing to do, for instance
// without a hit. False is left for ids it doesn't know.
bool CMeldungsAnzeigeDlg::onCommand(UINT id) {
  switch (id) {
    case msgcmd::CopyArticle: CopyToClipboard(true); return true;
    case msgcmd::Copy: CopyToClipboard(false); return true;
    case msgcmd::SelectAll:
      if (m_viewerShown) m_viewer->SelectAll();
      else m_text->selectAll();
      return true;
    case msgcmd::LinkedArticles:
    case msgcmd::LinkedArticlesBar:
      if (m_viewerShown) {
        ZoomViewer(true);
      } else if (m_hit) {
        const QString key = Q(m_hit->key);
        SendToPane(WM_MELDUNG_LINKED, reinterpret_cast<LPARAM>(&key));
      }
      return true;
    case msgcmd::SimilarDocuments: SendToPane(WM_MELDUNG_SIMILAR); return true;
    case msgcmd::SaveArticle:
    case msgcmd::Save: SendToPane(WM_MELDUNG_SAVE); return true;
    case msgcmd::Print: SendToPane(WM_MELDUNG_PRINT); return true;
    case msgcmd::Back: SendToPane(WM_MELDUNG_BACK); return true;
    case msgcmd::NextArticle: SendToPane(WM_MELDUNG_MOVE, -1); return true;
    case msgcmd::PreviousArticle: SendToPane(WM_MELDUNG_MOVE, 1); return true;
    case msgcmd::FirstArticle: SendToPane(WM_MELDUNG_MOVE, static_cast<LPARAM>(INT32_MIN)); return true;
    case msgcmd::LastArticle: SendToPane(WM_MELDUNG_MOVE, INT32_MAX); return true;
    case msgcmd::FormatFlowing:
    case msgcmd::FormatFull:
    case msgcmd::FormatStructured:
    case msgcmd::FormatHtml:
      // Choosing a format means the full message, so the abstract ends here. The pane receives the
      // command's own id to tell the formats apart.
      m_abstractShown = false;
      SendToPane(WM_MELDUNG_FORMAT, static_cast<LPARAM>(id));
      return true;
    case msgcmd::Abstract:
      if (m_abstractShown) ShowFullText();
      else ShowAbstract();
      return true;
    case msgcmd::SendByMail: {
      QString body, subject;
      // GetEmailText fails just without a hit, and then no mail is started.
      if (GetEmailText(body, subject)) MessageServices().SendMail(subject, body);
      return true;
    }
    case msgcmd::ZoomIn: ZoomViewer(true); return true;
    case msgcmd::ZoomOut: ZoomViewer(false); return true;
    case msgmenu::SendArticle: {
      // A shortcut or another menu may fire it: the rule holds there too.
      const std::optional<MessageCommandState> state = MessageCommandStateOf(id, CommandContext());
      if (m_hit && state && state->enabled) SendToPane(WM_MELDUNG_SENDTREFFER); // the pane sends the hit it shows
      return true;
    }
    case msgcmd::ZorbAdd: {
      const std::optional<MessageCommandState> state = MessageCommandStateOf(id, CommandContext());
      if (m_hit && state && state->enabled) SendToPane(WM_MELDUNG_ZORBADD);
      return true;
    }
    case msgmenu::EditorialCopy:
    case msgmenu::EditorialCorrect:
    case msgmenu::EditorialMetadata:
    case msgmenu::EditorialUpdate: {
      const std::optional<MessageCommandState> state = MessageCommandStateOf(id, CommandContext());
      // At the station the copy is the button bar's command: the lists' selection goes.
      if (id == msgmenu::EditorialCopy && m_displayMode == displaymode::MonitoringStation) {
        if (m_hit && state && state->enabled) SendToPane(WM_MELDUNG_BARZORB);
        return true;
      }
      // The export kinds: a copy, a correction, the metadata, an update.
      const LPARAM kind = id == msgmenu::EditorialCorrect    ? 2
                          : id == msgmenu::EditorialMetadata ? 3
                          : id == msgmenu::EditorialUpdate   ? 4
                                                             : 0;
      if (m_hit && state && state->enabled) SendToPane(WM_MELDUNG_ZORBEXPORT, kind);
      return true;
    }
    case msgmenu::RestoreToInbox: {
      const std::optional<MessageCommandState> state = MessageCommandStateOf(id, CommandContext());
      if (m_hit && state && state->enabled) SendToPane(WM_MELDUNG_RESTORE); // the pane's list moves the hit it shows
      return true;
    }
    // An empty name makes AddToAblage ask for a new folder.
    case msgsub::NewFolder: AddToAblage(QString()); return true;
    case msgmenu::DeleteFromFolder: RemoveFromAblage(); return true;
    default:
      if (id >= msgsub::FolderFirst && id <= msgsub::FolderLast) {
        // The id's distance from FolderFirst is the place in m_folderNames: FolderFirst + 2 stands
        // for the third name. The list may have become shorter since the menu was filled, so the
        // index is checked; an id past the end is swallowed.
        const qsizetype index = id - msgsub::FolderFirst;
        if (index < m_folderNames.size()) AddToAblage(m_folderNames[index]);
        return true;
      }
      return false;
  }
}

// An empty name stands for a new folder, whose name the user is asked for. The state is tested
// here as well, because the call may come by a command id and not through a disabled menu entry.
// The result is the pane's answer.
bool CMeldungsAnzeigeDlg::AddToAblage(const QString& name) {
  const std::optional<MessageCommandState> state = MessageCommandStateOf(msgmenu::AddToFolder, CommandContext());
  if (!m_hit || !state || !state->enabled) return false;
  FolderAddRequest request{name, name.isEmpty()};
  // The names the pane's worker last read: the window's thread asks no server.
  if (request.newFolder) {
    if (!AppServices().AskAblageName(this, request.folder, {}, nullptr, &m_folderNames)) return false;
    request.folder = request.folder.trimmed();
    // A name of blanks is empty after trimming and ends the command like a cancelled question.
    if (request.folder.isEmpty()) return false;
  }
  return SendToPane(WM_MELDUNG_ADDTOFOLDER, reinterpret_cast<LPARAM>(&request));
}

bool CMeldungsAnzeigeDlg::RemoveFromAblage() {
  const std::optional<MessageCommandState> state = MessageCommandStateOf(msgmenu::DeleteFromFolder, CommandContext());
  if (!m_hit || !state || !state->enabled) return false;
  IMessageServices& services = MessageServices();
  // A nonzero option means that the user is asked first; the answer not to ask again stores 0, and
  // later removals go to the pane directly.
  if (services.Option(msgopt::AblageTreffersDelete) != 0) {
    bool dontAskAgain = false;
    if (AppServices().QuestionBoxCheck(zui::loadString(kStringRemoveFromFolder), dontAskAgain, MB_OKCANCEL) != IDYES)
      return false;
    if (dontAskAgain) services.PutOption(msgopt::AblageTreffersDelete, 0);
  }
  return SendToPane(WM_MELDUNG_REMOVEFROMFOLDER);
}

// Meant for the moment when the folder names have been read while the context menu is open. The
// menu is emptied and filled in place, which drops the placeholder; a closed menu needs nothing,
// as it is built afresh the next time.
void CMeldungsAnzeigeDlg::FolderNamesArrived() {
  if (!m_openFolderMenu || !m_openFolderMenu->isVisible()) return;
  if (m_loadMenuFacts) m_facts = m_loadMenuFacts();
  m_openFolderMenu->clear();
  FillFolderMenu(*m_openFolderMenu);
}

void CMeldungsAnzeigeDlg::FillFolderMenu(QMenu& menu) {
  // Read from the router's action, so the actions must have been updated before the menu is
  // filled, as contextMenuEvent does.
  const bool enabled = m_router->action(msgmenu::AddToFolder)->isEnabled();
  m_openFolderMenu = &menu;
  // While the names are read: a placeholder that does nothing, replaced when they come.
  if (m_facts.foldersPending) {
    menu.addAction(QString(QChar(0x2026)))->setEnabled(false);
    menu.addSeparator();
  }
  for (const SubmenuEntry& entry : FolderMenuEntries(m_facts.folders, m_facts.activeFolderTab,
                                                     zui::loadString(kStringNewFolder), m_folderNames)) {
    if (entry.beginGroup) menu.addSeparator();
    QAction* action = menu.addAction(entry.caption);
    action->setEnabled(enabled);
    // The id is captured by value because the entry belongs to a list that ends with the loop.
    // onCommand turns the id back into a name.
    connect(action, &QAction::triggered, this, [this, id = entry.id] { onCommand(id); });
  }
}

void CMeldungsAnzeigeDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_hit) return;
  QWidget* clicked = m_viewerShown ? static_cast<QWidget*>(m_viewer) : m_text;
  // A menu called by key opens at the mouse pointer. If that point lies outside the widget shown,
  // the next line ends the call without a menu.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? QCursor::pos() : event->globalPos();
  if (!clicked->rect().contains(clicked->mapFromGlobal(at))) return;
  QMenu menu(this);
  const MessageCommandContext context = CommandContext();
  if (m_loadMenuFacts) m_facts = m_loadMenuFacts();
  m_router->updateActions(); // the popups take their state from their commands
  ContextMenuInput input;
  // Asked from the parent again, since m_displayMode may be NotGiven after ShowFullText.
  input.displayMode = AskDisplayMode();
  input.kiv = context.kiv;
  input.inTextPane = m_paneAnswers && static_cast<bool>(m_loadSearchTerms);
  input.foldersAllowed = m_facts.foldersAllowed;
  input.lyrPlan = m_facts.lyrPlan;
  input.sendNevo = m_facts.sendNevo;
  input.editorialLink = m_facts.editorialLink;
  // Declared outside the loop because the entries of the search popup hold a reference to it,
  // which has to last until menu.exec returns.
  SearchTermSources sources;
  for (const ContextMenuItem& item : MessageContextMenuItems(input)) {
    switch (item.kind) {
      case ContextMenuItem::Command: menu.addAction(m_router->action(item.id)); break;
      case ContextMenuItem::Separator: menu.addSeparator(); break;
      case ContextMenuItem::FormatPopup: {
        QMenu* formats = menu.addMenu(zui::loadString(kStringFormatPopup));
        for (UINT id : FormatPopupEntries(input.displayMode, input.kiv)) formats->addAction(m_router->action(id));
        break;
      }
      case ContextMenuItem::SearchTermPopup: {
        QMenu* terms = menu.addMenu(zui::loadString(msgcmd::SearchTermMenu));
        const std::optional<MessageCommandState> state = MessageCommandStateOf(msgcmd::SearchTermMenu, context);
        terms->setEnabled(state && state->enabled);
        // The lists are fetched just for a popup that can be opened; a disabled one is filled from
        // empty sources.
        if (terms->isEnabled()) sources = m_loadSearchTerms();
        FillSearchTermMenu(*terms, sources);
        break;
      }
      case ContextMenuItem::FolderPopup: {
        QMenu* folders = menu.addMenu(zui::loadString(item.id));
        folders->setEnabled(m_router->action(item.id)->isEnabled());
        FillFolderMenu(*folders);
        break;
      }
      // The monitoring folders and stations: their moves and sends are not
      // part of this program yet, so the popups are shown off.
      case ContextMenuItem::NevoFolderPopup:
      case ContextMenuItem::StationPopup: menu.addMenu(zui::loadString(item.id))->setEnabled(false); break;
    }
  }
  m_router->updateActions();
  menu.exec(at);
}

// Entries marked as external go into a popup of their own, the rest straight into the menu.
// sources is held by reference and must outlive the menu.
void CMeldungsAnzeigeDlg::FillSearchTermMenu(QMenu& menu, const SearchTermSources& sources) {
  QMenu* external = nullptr;
  for (const SearchTermEntry& entry : SearchTermMenuEntries(sources)) {
    QMenu* into = &menu;
    if (entry.external) {
      // The popup is created with its first entry, so there is no empty one when no external entry
      // exists. The separator is left out at the top of the menu.
      if (!external) {
        if (!menu.isEmpty()) menu.addSeparator();
        external = menu.addMenu(zui::loadString(searchterm::ExternalPopup));
      }
      into = external;
    }
    QAction* action = into->addAction(entry.caption);
    action->setEnabled(entry.id != searchterm::Placeholder);
    // The lists live until the menu closes; the entry is chosen while it is open.
    connect(action, &QAction::triggered, this, [this, &sources, id = entry.id] { SearchSelectedTerm(sources, id); });
  }
}

// The word is read from the text when the entry is chosen. SearchTermSourceOf finds the source for
// the id and sets lookup, which picks one of the two messages to the pane. Without a hit, a source
// or a word nothing is sent and the result is false.
bool CMeldungsAnzeigeDlg::SearchSelectedTerm(const SearchTermSources& sources, UINT id) {
  bool lookup = false;
  IUnknown* source = SearchTermSourceOf(sources, id, lookup);
  const QString term = m_text->GetWordAtCaret();
  if (!m_hit || !source || term.isEmpty()) return false;
  SearchTermRequest request{source, term};
  return SendToPane(lookup ? WM_MELDUNG_LOOKUP : WM_MELDUNG_SEARCHPROVIDER, reinterpret_cast<LPARAM>(&request));
}
