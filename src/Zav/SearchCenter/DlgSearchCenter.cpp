// The search center: its controls, layout, heights, colours, keys and commands.
#include "SearchCenter/DlgSearchCenter.h"

#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/BatchSaving.h"
#include "FrameManager/TemplateDialogs.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenter/SearchCenterPictures.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "SearchCenter/SearchDescription.h"
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "TabStrip/DlgHeader.h"
#include "TabStrip/TabStripTypes.h"
#include "uikit/DialogTemplate.h"
#include "uikit/Font.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameIds.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextDocumentFragment>

#include <optional>

namespace {

constexpr UINT IDC_ENTRY = 1060, IDC_GO = 1028, IDC_STEM = 1099, IDC_TIMEBAND = 1043;
constexpr UINT IDS_TERM_LABEL = 21001;
constexpr UINT IDS_STEM = 21002;
constexpr UINT IDS_STEM_TIP = 337;
constexpr UINT IDS_TEMPLATES_LABEL = 236;
constexpr UINT IDS_SAVE_LINK = 266;
constexpr UINT IDS_TEMPLATE_BOX_TIP = 568;
constexpr UINT ID_FOCUS_TERM = 32787, ID_FOCUS_STEM = 32789, ID_FOCUS_TEMPLATES = 32791, ID_NOTHING = 32792;
constexpr UINT ID_FOCUS_TO_TIME = 32784, ID_FOCUS_FROM_TIME = 32785, ID_FOCUS_TIME_SLIDER = 32788;
constexpr UINT ID_DEFAULT_TEMPLATE = 180, ID_ALERT_ACTIVE = 181, ID_ALERT_SETTINGS = 33113, ID_DELETE_TEMPLATE = 32771;
constexpr UINT ID_EDIT_TEMPLATES = 33212, ID_SAVE_TEMPLATE = 33321, ID_FILE_SAVE = 57603;
constexpr UINT ID_SAVE_BATCH_TEMPLATE = 33147, ID_SAVE_BATCH_RESULTS = 33152;
constexpr UINT IDS_NOT_AVAILABLE = 21020;

// The commands that open the template, alert and batch dialogs, which are not there yet.
bool IsTemplateDialogCommand(UINT id) {
  // OnCommandEx sends these ids to OpenTemplateDialog and shows the "not available" text when that
  // answers false. An id handled there but absent here would not reach it from OnCommandEx.
  for (UINT c : {ID_DEFAULT_TEMPLATE, ID_ALERT_ACTIVE, ID_ALERT_SETTINGS, ID_DELETE_TEMPLATE, ID_EDIT_TEMPLATES,
                 ID_SAVE_TEMPLATE, ID_FILE_SAVE, ID_SAVE_BATCH_TEMPLATE, ID_SAVE_BATCH_RESULTS})
    if (c == id) return true;
  return false;
}
// Put into the save link's text as its link number; a click brings it back through WM_HTMLLINK to
// OnHtmlLink.
constexpr int kLinkSave = 4;
constexpr COLORREF kAlertBackground = 0xF1F4F5;

// "&Suchbegriff" as a label shows it: the mnemonic underlined, no shortcut of
// its own (Alt+S belongs to the main window's accelerator).
QString MnemonicAsHtml(const QString& text) {
  // A doubled ampersand stands for one that is shown, and one at the very end has no letter to
  // mark, so it is shown as it is. The remaining characters are escaped because the label reads
  // its text as HTML.
  QString html;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] == u'&') html += QStringLiteral("&amp;");
      else html += QStringLiteral("<u>") + QString(text[i]).toHtmlEscaped() + QStringLiteral("</u>");
      continue;
    }
    html += QString(text[i]).toHtmlEscaped();
  }
  return html;
}

// What a label's text needs on screen.
zui::Size HtmlLabelSize(const CHTMLStatic* label) {
  // isHidden asks for the label's own state, so a label counts even while the pane around it is
  // not on screen yet; isVisible would make it size 0 until then. The tags are taken out before
  // measuring. A text 50 pixels wide with a left margin of 6 needs 50 + 8 + 6 = 64.
  if (!label || label->isHidden()) return {};
  const QString plain = QTextDocumentFragment::fromHtml(label->GetHtmlText()).toPlainText();
  const QFontMetrics fm(label->font());
  const zui::Rect& m = label->m_margins;
  return {fm.horizontalAdvance(plain) + 8 + m.left + m.right, fm.height() + 2 + m.top + m.bottom};
}

zui::Size CheckBoxSize(const CCheckbox* box) {
  const QFontMetrics fm(box->font());
  // The ampersand of the mnemonic is not drawn as a character and must not widen the box.
  const QString plain = box->text().remove(QLatin1Char('&'));
  return {fm.horizontalAdvance(plain) + 24, std::max(fm.height() + 4, 17)};
}

// CLR_NONE means that the settings name no colour; the system's colour then stands in.
COLORREF OrSystem(COLORREF colour, int system) { return colour == CLR_NONE ? zui::GetSysColor(system) : colour; }

} // namespace

CDlgSearchCenter::CDlgSearchCenter() {
  setObjectName(QStringLiteral("CDlgSearchCenter"));
  // The font of the pane's dialog template, which its fixed columns are made for.
  QFont templateFont(zui::MapFaceName(QStringLiteral("MS Shell Dlg")));
  templateFont.setPointSize(8);
  setFont(templateFont);
  SetMinSize(kMinimumWidth, kMinimumHeight);
  SetHelpBase(1024);
}

CDlgSearchCenter::~CDlgSearchCenter() {
  // A binding under way finds the pane gone: its result is dropped with the message.
  m_bindPending = false;
  // A run that waits in a modal step finds the pane gone when it returns.
  *m_alive = false;
}

// ----- creation -----

bool CDlgSearchCenter::OnInitDialog() {
  m_bInitialized = true;
  m_ctrlSuchbegriff = new CZavSuchbegriffCtrlDlg(this);
  m_ctrlSuchbegriff->setProperty("controlId", IDC_ENTRY);
  m_ctrlSuchbegriff->SuggestionBox()->SetExpansion(&SearchCenterServices().QueryExpansion());

  m_comboSuchvorlage = new CSuchvorlageComboBox(this);
  m_comboSuchvorlage->SetToolTip(zui::loadString(IDS_TEMPLATE_BOX_TIP));

  m_ctrlZeitband = new CZavZeitbandCtrlDlg(this, SearchCenterServices().TimeSource());
  m_ctrlZeitband->setObjectName(QStringLiteral("timeBand"));
  m_ctrlZeitband->setProperty("controlId", IDC_TIMEBAND);
  m_ctrlZeitband->resize(m_ctrlZeitband->sizeHint());

  // Related terms and synonyms of the word at the caret, within the band's period.
  m_related = new CRelatedTermsPresenter(this, SearchCenterServices().TimeSource());
  m_related->SetZeitband(m_ctrlZeitband);
  // The expert pane's rows share the balloon; its titles then name the row's word.
  m_related->SetIsExpertRow([this](CZavTextInputCtrl* control) {
    // The expert pane is looked up at each call, so the answer follows its coming and going.
    // Without the pane, or without an input window in the control, the row counts as not expert.
    auto* expert = dynamic_cast<QWidget*>(FrameSet().FrameOf(FrameId::kExpertSearch));
    QWidget* input = control ? control->GetInputWindow() : nullptr;
    return expert && input && expert->isAncestorOf(input);
  });

  m_chkWortstamm = new CCheckbox(this);
  m_chkWortstamm->setObjectName(QStringLiteral("stemSearch"));
  m_chkWortstamm->setText(zui::loadString(IDS_STEM));
  m_chkWortstamm->setShortcut(QKeySequence()); // Alt+W is the main window's accelerator
  m_chkWortstamm->SetToolTipText(zui::loadString(IDS_STEM_TIP));
  // Qt sends clicked for the user's action but not when code sets the check mark, so a box set by
  // code does not report changed inputs through here.
  connect(m_chkWortstamm, &QAbstractButton::clicked, this, [this] {
    m_bWortstamm = m_chkWortstamm->GetCheck();
    OnInputsChanged();
  });

  m_staticSuchbegriff = new QLabel(this);
  m_staticSuchbegriff->setObjectName(QStringLiteral("termLabel"));
  m_staticSuchbegriff->setTextFormat(Qt::RichText);
  m_staticSuchbegriff->setText(MnemonicAsHtml(zui::loadString(IDS_TERM_LABEL)));

  m_btnGo = new CZavButton(this);
  m_btnGo->setObjectName(QStringLiteral("goButton"));
  m_btnGo->setText(QString());
  const QImage go = GoButtonBitmap();
  m_btnGo->SetImage(go);
  // A picture of 44 by 44 gives a button of 46 by 46, one pixel more on each side. Without a
  // picture it takes that size directly. MeasureControls reads the button's size, so it is set
  // before the first Layout.
  m_btnGo->resize(go.isNull() ? QSize(46, 46) : go.size() + QSize(2, 2));
  connect(m_btnGo, &QPushButton::clicked, this, [this] { OnGo(); });

  auto label = [this](const char* name, int horizontal) {
    auto* html = new CHTMLStatic(this);
    html->setObjectName(QLatin1String(name));
    html->m_horizontalAlignment = horizontal;
    html->m_verticalAlignment = 4; // top
    return html;
  };
  m_htmlSuchvorlageLabel = label("templatesLabel", 0);
  m_htmlSuchvorlageLabel->SetHtmlText(zui::loadString(IDS_TEMPLATES_LABEL), this);
  m_htmlSpeichern = label("saveLink", 2);
  m_htmlSpeichern->SetHtmlText(zui::FormatText(zui::loadString(IDS_SAVE_LINK), kLinkSave), this);
  m_htmlAlarmLabel = label("alertLabel", 0);
  m_htmlAlarmLabel->m_margins = zui::Rect(6, 3, 0, 0);
  m_htmlAlarmSettings = label("alertSettings", 0);
  m_htmlAlarmSettings->m_margins = zui::Rect(0, 3, 6, 0);
  m_htmlAlarme = label("alertsLabel", 0);
  m_htmlBearbeiten = label("editLink", 2);

  UpdateAppearance();
  ShowAlarmSettings(0, {}, 0, {}, {});
  // Last, because it measures the labels with the texts and the visibility they have at this
  // moment.
  Layout();
  return true;
}

// ----- layout -----

SearchCenterMetrics CDlgSearchCenter::MeasureControls() const {
  SearchCenterMetrics m;
  m.client = zui::Rect(0, 0, width(), height());
  // The separator of the previous layout goes back in as input; Layout stores the new one in the
  // same member.
  m.separator = m_rcSeparator;
  m.goButton = zui::Size::fromQSize(m_btnGo->size());
  // Without a header the metric keeps its default width.
  if (CDlgHeader* header = CDlgHeader::ExistingInstance()) m.headerRightWidth = header->GetCompanyLogoWidth();
  // -1 asks for the height at the number of lines the entry has now. The height for one line is
  // passed beside it, so the layout knows both.
  m.entryHeight = m_ctrlSuchbegriff->GetHeightForLines(-1);
  m.entryOneLineHeight = m_ctrlSuchbegriff->GetHeightForLines(1);
  m.templateBoxHeight = m_comboSuchvorlage->sizeHint().height();
  m.templateLabel = HtmlLabelSize(m_htmlSuchvorlageLabel);
  m.saveLink = HtmlLabelSize(m_htmlSpeichern);
  m.termLabel = zui::Size::fromQSize(m_staticSuchbegriff->sizeHint());
  m.stemCheckBox = CheckBoxSize(m_chkWortstamm);
  m.timeBandHeight = m_ctrlZeitband->sizeHint().height();
  m.alertsLabel = HtmlLabelSize(m_htmlAlarme);
  m.editLink = HtmlLabelSize(m_htmlBearbeiten);
  return m;
}

void CDlgSearchCenter::Layout() {
  // Before OnInitDialog there is nothing to place.
  if (!m_ctrlSuchbegriff) return;
  const SearchCenterRects r = LayoutSearchCenter(MeasureControls());
  auto place = [](QWidget* w, const zui::Rect& rect) {
    if (w && w->geometry() != rect.toQRect()) w->setGeometry(rect.toQRect());
  };
  place(m_comboSuchvorlage, r.templateBox);
  place(m_btnGo, r.goButton);
  place(m_ctrlSuchbegriff, r.entry);
  place(m_htmlSuchvorlageLabel, r.templateLabel);
  place(m_htmlSpeichern, r.saveLink);
  place(m_staticSuchbegriff, r.termLabel);
  place(m_chkWortstamm, r.stemCheckBox);
  place(m_ctrlZeitband, r.timeBand);
  place(m_htmlAlarmLabel, r.alertLabel);
  place(m_htmlAlarmSettings, r.alertSettings);
  place(m_htmlAlarme, r.alertsLabel);
  place(m_htmlBearbeiten, r.editLink);
  m_ctrlZeitband->setVisible(r.timeBandVisible);
  m_rcSeparator = r.separator;
  // ResizeToState and resizeEvent take the compact and the full height from here. After a change
  // to the controls these heights are out of date until Layout has run again.
  m_rects = r;
  // The two heights the pane snaps to, whatever the distance.
  SetMinSize(kMinimumWidth, r.compactHeight);
  SetMaxSize(10000, r.fullHeight);
  // The heights can differ from one layout to the next, so the old snaps go first; otherwise the
  // pane would still stop at the heights from before the entry grew.
  ClearHeightSnaps();
  AddHeightSnap(r.compactHeight, 0);
  AddHeightSnap(r.fullHeight, 0);
  m_ignoreHeightTolerance = true;
  update();
}

void CDlgSearchCenter::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_bInitialized) return;
  Layout();
  // Remembers for the display mode which of the two heights is nearer, and RestoreSearchCenter
  // reads it back. This is done while the list holds a search and its frame is in state 1; a
  // change of width alone writes nothing.
  if (height() != m_cyLast && ListHoldsSearch()) {
    CFMFrameBase* listText = FrameSet().FrameOf(FrameId::kSplListeUndText);
    if (listText && listText->GetPaneState() == 1)
      FrameServices().PutDlgPlacement(GetDisplayMode(), QStringLiteral("SearchCenterFullyOpen"),
                                      IsNearerFullHeight(height(), m_rects.compactHeight, m_rects.fullHeight) ? 1 : 0);
  }
  // The log says when the pane goes from one of its two heights to the other.
  const bool full = height() >= m_rects.fullHeight;
  if (height() == m_rects.compactHeight || full) {
    const int shown = full ? 1 : 0;
    // Heights in between, as while dragging, leave m_loggedHeight alone. Going from full to
    // halfway and back to full therefore adds no second line to the log.
    if (shown != m_loggedHeight)
      AppServices().TimestampLog(QStringLiteral("Search center %1 %2").arg(GetDisplayMode()).arg(full ? "full" : "compact"));
    m_loggedHeight = shown;
  }
  // Stored at the end, since the test above compares with the height before this resize.
  m_cxLast = width();
  m_cyLast = height();
}

void CDlgSearchCenter::paintEvent(QPaintEvent* event) {
  CZavDialogBase::paintEvent(event);
  QPainter painter(this);
  zui::Dc dc(painter);
  // The separator is painted and is no control of its own, which is why Layout ends with update()
  // after it may have moved.
  dc.FillSolidRect(m_rcSeparator, FrameServices().GetColor(kColorFrmMgrSplitter));
  if (CFMTheme* theme = FMGetTheme()) theme->DrawBorder(dc, m_rcSeparator);
}

// ----- heights -----

IListPane* CDlgSearchCenter::ListPane() {
  return PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>());
}

bool CDlgSearchCenter::ListHoldsSearch() {
  IListPane* list = ListPane();
  return list && list->GetSearch();
}

// ExpandSearchCenter sets 1 and RestoreSearchCenter sets 2. Without a document, or without a tab
// for this layout, the state reads as 0.
int CDlgSearchCenter::TabState() {
  CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(GetFrameInfo()) : nullptr;
  return tab ? tab->GetWorkflowState() : 0;
}

void CDlgSearchCenter::SetTabState(int state) {
  if (CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(GetFrameInfo()) : nullptr)
    tab->SetWorkflowState(state);
}

void CDlgSearchCenter::ApplySearchTermLineCount(int lines) {
  if (!m_ctrlSuchbegriff) return;
  // One line needs three things together: the option, a search in the list and a tab state other
  // than 1. ExpandSearchCenter and RestoreSearchCenter therefore set the tab state before they
  // call this; in the other order the entry would be sized for the state just left. A line count
  // of 0 or less still gives one line.
  const bool oneLine = FrameServices().GetDWORD(kOptionSBSearchResultLineCount1) != 0 && ListHoldsSearch() &&
                       TabState() != 1;
  m_ctrlSuchbegriff->SetLineCount(oneLine ? 1 : std::max(1, lines));
}

void CDlgSearchCenter::ResizeToState(bool full) {
  RequestSize({width(), full ? m_rects.fullHeight : m_rects.compactHeight});
}

// Keeps the search center's splitter open with its bar hidden and sets the expert search's
// splitter to state 0, then returns to the height stored for this display mode: a stored 1 means
// full, any other value compact. Display modes 4 to 6 are left alone, and a call that arrives
// while this one is running is dropped by the flag.
void CDlgSearchCenter::RestoreSearchCenter() {
  const int mode = GetDisplayMode();
  if ((mode >= 4 && mode <= 6) || m_bInRestore) return;
  m_bInRestore = true;
  CZavFrameSetInfo& frames = FrameSet();
  if (CFMFrameBase* splitter = frames.FrameOf(FrameId::kSplSearchCenter)) {
    splitter->SetPaneState(1, true);
    if (auto* bar = dynamic_cast<CFMSplitterBase*>(splitter)) bar->SetShowSplitterBar(false);
  }
  if (CFMFrameBase* expert = frames.FrameOf(FrameId::kSplExtendedSearch)) expert->SetPaneState(0, true);
  ResizeToState(FrameServices().GetDlgPlacement(mode, QStringLiteral("SearchCenterFullyOpen")) == 1);
  SetTabState(2);
  ApplySearchTermLineCount(static_cast<int>(FrameServices().GetDWORD(kOptionSBLineCount)));
  m_bInRestore = false;
}

// The counterpart of RestoreSearchCenter: the list with its text and the visualisation go to state
// 0, the expert search and the search result to state 1, and the splitter bar is shown. The height
// is always the full one here; the stored height is not asked for. The flag drops a call that
// comes back in while the frames change.
void CDlgSearchCenter::ExpandSearchCenter() {
  const int mode = GetDisplayMode();
  if ((mode >= 4 && mode <= 6) || m_bInExpand) return;
  m_bInExpand = true;
  LayoutProfile().CloseHintBalloon();
  CZavFrameSetInfo& frames = FrameSet();
  if (CFMFrameBase* pdf = frames.FrameOf(FrameId::kSplPdfViewer)) pdf->SetPaneState(1, false);
  if (CFMFrameBase* splitter = frames.FrameOf(FrameId::kSplSearchCenter)) {
    splitter->SetPaneState(1, false);
    if (auto* bar = dynamic_cast<CFMSplitterBase*>(splitter)) bar->SetShowSplitterBar(true);
  }
  if (CFMFrameBase* listText = frames.FrameOf(FrameId::kSplListeUndText)) listText->SetPaneState(0, false);
  if (CFMFrameBase* visualisation = frames.FrameOf(FrameId::kSplVisualisationUndEntity)) visualisation->SetPaneState(0, false);
  for (int id : {FrameId::kSplExtendedSearch, FrameId::kSplSearchResult})
    if (CFMFrameBase* frame = frames.FrameOf(id)) frame->SetPaneState(1, false);
  ResizeToState(true);
  SetTabState(1);
  ApplySearchTermLineCount(static_cast<int>(FrameServices().GetDWORD(kOptionSBLineCount)));
  // The host lays its frames out after their states, the pane's height and the line count have
  // been set, so it works with the final values.
  if (auto* host = dynamic_cast<IFMHostView*>(GetWnd())) host->RecalcLayout();
  m_bInExpand = false;
}

// For full, the maximum height becomes the minimum as well, so the pane cannot be made lower;
// width and height are not used then. A maximum width of 10000 is the one Layout sets for no
// limit, and the old minimum width stays: a minimum of 400 by 100 and a maximum of 10000 by 220
// give a minimum of 400 by 220. The minimum from before is returned, so that it can be set again.
zui::Size CDlgSearchCenter::FixMinimumSize(bool full, int width, int height) {
  zui::Size minimum, maximum;
  GetMinMaxSize(minimum, maximum);
  if (full) SetMinSize(maximum.cx < 10000 ? maximum.cx : minimum.cx, maximum.cy);
  else SetMinSize(width, height);
  return minimum;
}

// Whether the search-center splitter may open and the expert search (pane
// and splitter) take the state; a check that arrives during itself agrees.
bool CDlgSearchCenter::AskPaneStates(bool& running, int expertState) {
  if (running) return true;
  running = true;
  CZavFrameSetInfo& frames = FrameSet();
  bool agree = true;
  if (CFMFrameBase* splitter = frames.FrameOf(FrameId::kSplSearchCenter)) agree = splitter->ChangePaneState(1);
  // The first refusal ends the asking, and a frame that does not exist has no say.
  for (int id : {FrameId::kExpertSearch, FrameId::kSplExtendedSearch})
    if (CFMFrameBase* frame = frames.FrameOf(id); agree && frame) agree = frame->ChangePaneState(expertState);
  running = false;
  return agree;
}

// Asks for the expert state that RestoreSearchCenter sets, while CheckPaneStates2 asks for the one
// of ExpandSearchCenter. Their flags are separate, so one check may run inside the other and still
// ask the frames.
bool CDlgSearchCenter::CheckPaneStates() { return AskPaneStates(m_bInCheckPaneStates, 0); }
bool CDlgSearchCenter::CheckPaneStates2() { return AskPaneStates(m_bInCheckPaneStates2, 1); }

// ----- appearance -----

bool CDlgSearchCenter::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  IFrameServices& settings = FrameServices();
  const COLORREF background = settings.GetColor(kColorDlgSearchCenter);
  const COLORREF text = settings.GetColor(kColorFore);
  const COLORREF frame = settings.GetColor(kColorFrame);
  const COLORREF templateFrame = settings.GetColor(kColorFrameSVSearchcenter);
  const COLORREF link = settings.GetColor(kColorLink);
  const COLORREF hover = settings.GetColor(kColorMouseOverLink);
  IControlServices& controls = ControlServices();
  SelectionColors selection;
  selection.selectedText = OrSystem(controls.GetColor(kColorSelText), zui::COLOR_HIGHLIGHTTEXT);
  selection.selectedBack = OrSystem(controls.GetColor(kColorSelBg), zui::COLOR_HIGHLIGHT);
  selection.selectedTextNoFocus = OrSystem(controls.GetColor(kColorSelTextNoFocus), zui::COLOR_BTNTEXT);
  selection.selectedBackNoFocus = OrSystem(controls.GetColor(kColorSelBgNoFocus), zui::COLOR_BTNFACE);
  const bool underline = settings.GetDWORD(kOptionLinkUnderline) != 0;
  m_bUseRelatedBalloon = settings.GetDWORD(kOptionUseRelatedBubble) != 0;

  bool changed = SetBkColor(background) != 0;
  // The controls are tested for null here and below, so the colours can be taken over before
  // OnInitDialog has made them.
  if (m_chkWortstamm && m_chkWortstamm->m_bkColor != background) {
    m_chkWortstamm->m_bkColor = background;
    m_chkWortstamm->update();
  }
  if (m_staticSuchbegriff) {
    QPalette palette = m_staticSuchbegriff->palette();
    palette.setColor(QPalette::WindowText, zui::toQColor(text));
    m_staticSuchbegriff->setPalette(palette);
  }
  for (CHTMLStatic* label : {m_htmlSuchvorlageLabel, m_htmlSpeichern, m_htmlAlarmLabel, m_htmlAlarmSettings,
                             m_htmlAlarme, m_htmlBearbeiten}) {
    if (!label) continue;
    const bool alert = label == m_htmlAlarmLabel || label == m_htmlAlarmSettings;
    // Both backgrounds are the same, so the label's ground does not change under the mouse. The
    // two alert labels stand on a colour of their own.
    label->m_bkColor = label->m_hotBkColor = alert ? kAlertBackground : background;
    if (label == m_htmlSpeichern || label == m_htmlAlarmSettings || label == m_htmlBearbeiten) {
      label->m_hoverColor = hover;
      label->m_linkColor = link;
      label->m_linkUnderline = label->m_hoverUnderline = underline;
    }
    label->update();
  }
  // The call is made whatever changed already holds. A short-circuit "or" would skip the later
  // controls once one had changed, and they would keep their old colours.
  if (m_ctrlSuchbegriff) changed |= m_ctrlSuchbegriff->SetColors(background, text, selection, frame);
  if (m_comboSuchvorlage) changed |= m_comboSuchvorlage->SetColors(text, selection, templateFrame);
  if (m_ctrlZeitband) changed |= m_ctrlZeitband->SetColors(background, text, selection, frame, link, hover, underline ? 1 : 0);
  if (m_related) m_related->SetUseBalloon(m_bUseRelatedBalloon);
  if (changed) update();
  const bool framed = settings.GetDWORD(kOptionDrawEditboxFrame) != 0;
  // The entry and the box are asked for their frame, while m_bandFlat remembers what the band was
  // last given. A frame can change the room the controls need, so Layout follows; when the option
  // is the same as before, that work is left out.
  if (m_ctrlSuchbegriff && (framed != m_ctrlSuchbegriff->IsFramed() || framed != m_comboSuchvorlage->m_border ||
                            framed != m_bandFlat)) {
    m_ctrlSuchbegriff->SetFramed(framed);
    m_comboSuchvorlage->m_border = framed;
    m_comboSuchvorlage->update();
    m_ctrlZeitband->SetFlatEdits(framed);
    m_bandFlat = framed;
    Layout();
  }
  return true;
}

// ----- keys -----

void CDlgSearchCenter::OnOK() {
  // Enter takes an offered suggestion first; the next Enter searches.
  if (m_ctrlSuchbegriff && m_ctrlSuchbegriff->CommitSuggestion()) return;
  OnGo();
}

void CDlgSearchCenter::OnCancel() {
  if (m_related) m_related->CloseRelatedBalloon();
  CZavDialogBase::OnCancel();
}

bool CDlgSearchCenter::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Tab switches tabs; the focus stays where it was in the pane.
  return FilterKeepingFocus(watched, event);
}

// ----- commands -----

bool CDlgSearchCenter::OnCommandEx(UINT id) {
  switch (id) {
    case ID_START_SEARCH: OnGo(); return true;
    case ID_FOCUS_TERM:
      if (m_ctrlSuchbegriff) m_ctrlSuchbegriff->SetEditFocus();
      return true;
    case ID_FOCUS_STEM:
      if (m_chkWortstamm) m_chkWortstamm->setFocus(Qt::ShortcutFocusReason);
      return true;
    case ID_FOCUS_TEMPLATES:
      if (m_comboSuchvorlage) m_comboSuchvorlage->setFocus(Qt::ShortcutFocusReason);
      return true;
    // Answered as handled, with nothing done.
    case ID_NOTHING: return true;
    case ID_FOCUS_TO_TIME:
    case ID_FOCUS_FROM_TIME:
    case ID_FOCUS_TIME_SLIDER: FocusTimeBand(id); return true;
    default: break;
  }
  if (IsTemplateDialogCommand(id)) {
    if (!OpenTemplateDialog(id)) ShowNotAvailable();
    return true;
  }
  QWidget* focus = QApplication::focusWidget();
  // The entry gets its edit commands while the focus lies inside it. With the focus elsewhere the
  // answer is false and the command stays unhandled here.
  if (m_ctrlSuchbegriff && focus && m_ctrlSuchbegriff->isAncestorOf(focus)) return m_ctrlSuchbegriff->OnEditCommand(id);
  return false;
}

void CDlgSearchCenter::OnUpdateCommand(zui::CmdUI* ui) {
  if (!ui) return;
  const int mode = GetDisplayMode();
  // The templates as the box lists them: the binding read them on its
  // worker, and a session that lost its list would fetch it here, on the
  // window's thread, at every refresh of the commands. The results are the
  // session's own list.
  const int templates = m_comboSuchvorlage && m_bPresetsLoaded ? m_comboSuchvorlage->TemplateCount() : 0;
  LONG results = 0;
  // No session, or one that cannot tell its count, is treated as having no results, which turns
  // off saving them.
  if (m_pRecherche && FAILED(m_pRecherche->get_m_NrOfSuchergebnisse(&results))) results = 0;
  switch (ui->m_nID) {
    case ID_START_SEARCH: {
      ui->Enable(mode != 5 && mode != 6);
      // The command's own words wherever it stands: menu, button and its tip, the status bar.
      const QString prompt = zui::loadString(ID_START_SEARCH);
      // The resource holds a long prompt, a line break and the short text, and the part after the
      // break is used. Without a break indexOf gives -1, so mid starts at 0 and takes the whole
      // string.
      const QString text = prompt.mid(prompt.indexOf(u'\n') + 1);
      ui->SetText(text);
      ui->SetToolTip(text);
      ui->SetDescription(zui::loadString(IDS_SEARCH_DESCRIPTION));
      return;
    }
    case ID_FOCUS_TERM:
    case ID_FOCUS_STEM:
    case ID_FOCUS_TEMPLATES:
    case ID_FOCUS_TO_TIME:
    case ID_FOCUS_FROM_TIME:
    case ID_FOCUS_TIME_SLIDER:
    case ID_NOTHING: ui->Enable(true); return;
    // The commands that build the tab's template wait for a term step under way.
    case ID_DEFAULT_TEMPLATE:
    case ID_SAVE_BATCH_TEMPLATE: ui->Enable(!IsExpertStepRunning()); return;
    case ID_ALERT_ACTIVE:
    case ID_ALERT_SETTINGS: ui->Enable(mode == 0 && !IsExpertStepRunning()); return;
    case ID_DELETE_TEMPLATE:
    case ID_EDIT_TEMPLATES: ui->Enable(templates >= 1); return;
    case ID_SAVE_TEMPLATE:
    // Off in display modes 3, 4 and 5.
    case ID_FILE_SAVE: ui->Enable((mode < 3 || mode > 5) && !IsExpertStepRunning()); return;
    case ID_SAVE_BATCH_RESULTS: ui->Enable(results > 0); return;
    default: break;
  }
  QWidget* focus = QApplication::focusWidget();
  // The same test as in OnCommandEx, so the entry decides about a command in the situation in
  // which it would also carry it out.
  if (m_ctrlSuchbegriff && focus && m_ctrlSuchbegriff->isAncestorOf(focus)) {
    m_ctrlSuchbegriff->OnUpdateEditCommand(ui);
    return;
  }
  CZavDialogBase::OnUpdateCommand(ui);
}

void CDlgSearchCenter::FocusTimeBand(UINT command) {
  if (!m_ctrlZeitband) return;
  // At the compact height the band lies below the visible part.
  if (!m_ctrlZeitband->isVisible()) {
    ExpandSearchCenter();
    // Layout sets the band's visibility from the pane's height. It runs here at once, so that the
    // band can be on screen when it is given the focus below.
    Layout();
  }
  if (command == ID_FOCUS_TO_TIME) m_ctrlZeitband->SetFocusBiszeit();
  else if (command == ID_FOCUS_FROM_TIME) m_ctrlZeitband->SetFocusVonzeit();
  else m_ctrlZeitband->FocusFirstHandle();
}

void CDlgSearchCenter::OnRelatedRequest(bool synonyms) {
  if (!m_related) return;
  CZavTextInputCtrl* control = nullptr;
  int start = -1, end = -1;
  // Also fills in the control that holds the word and the word's place in it, which go on to the
  // presenter together with the word.
  const QString word = m_related->GetCaretWord(control, start, end);
  if (synonyms) m_related->ShowSynonyms(word, control, start, end);
  else m_related->ShowRelatedTerms(word, control, start, end);
}

// True means the command is dealt with, even if that was an error message. False is for a missing
// save function or a missing session, and OnCommandEx then shows the "not available" text.
bool CDlgSearchCenter::SaveForBatch(UINT id) {
  CBatchSaving& saving = BatchSaving();
  if (id == ID_SAVE_BATCH_TEMPLATE) {
    if (!saving.saveTemplate) return false;
    // A search center that cannot make its template (it said why) saves none: the user names the entry.
    if (ComposeTermFirst([this, id] { SaveForBatch(id); })) return true;
    bool displayOnly = false;
    CComPtr<IZavSuchvorlage> current;
    try {
      current = BuildSuchvorlage(displayOnly);
    } catch (const _com_error& error) {
      ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
      current.Release();
    }
    saving.saveTemplate(this, current.get());
    return true;
  }
  if (!saving.saveResults || !m_pRecherche) return false;
  // Each result of the session under the text of its entry among the previous searches.
  std::vector<std::pair<QString, CComPtr<IUnknown>>> results;
  try {
    LONG count = 0;
    zav::com::Check(m_pRecherche->get_m_NrOfSuchergebnisse(&count));
    for (LONG i = 0; i < count; ++i) {
      LONG hits = 0;
      CComPtr<IZavSuchvorlage> stored;
      zav::com::Check(m_pRecherche->get_m_Suchergebnis(i, &hits, &stored));
      // The same index counts the session's results and the entry's previous searches, so both
      // lists have to keep the same order for the names to fit.
      const QString name = m_ctrlSuchbegriff ? m_ctrlSuchbegriff->GetPreviousSearchText(static_cast<int>(i)) : QString();
      results.emplace_back(name, CComPtr<IUnknown>(stored.get()));
    }
  } catch (const _com_error& error) {
    // One result that cannot be read stops the whole saving: the callback below gets the complete
    // list or is not called.
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return true;
  }
  saving.saveResults(this, results);
  return true;
}

// True tells the caller to stop and false to go on and build its template. When a term step is
// needed, the caller's own command is passed as the follow-up. Once the term is ready that command
// runs from the top, finds the prepared term here, gets false and reaches the part that builds the
// template.
bool CDlgSearchCenter::ComposeTermFirst(std::function<void()> then) {
  // A step under way (Go's among them) keeps its answer: the command waits for it.
  if (IsExpertStepRunning()) return true;
  // A prepared term is good for the text it was made from. If the user has typed since, the texts
  // differ and a new step is started.
  if (m_preparedTerm.valid && m_preparedTerm.typed == GetSuchbegriff()) return false;
  try {
    return StartExpertSearchTerm(std::move(then));
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    // The failure has been shown, so the caller must not go on to build a template without the
    // term.
    return true;
  }
}

bool CDlgSearchCenter::OpenTemplateDialog(UINT id) {
  if (id == ID_SAVE_BATCH_TEMPLATE || id == ID_SAVE_BATCH_RESULTS) return SaveForBatch(id);
  ITemplateDialogs* dialogs = TemplateDialogs();
  // False makes OnCommandEx show the "not available" text. The ways out below that answer true
  // have either done the work, shown an error or been called off.
  if (!dialogs || !m_pRecherche) return false;
  if (id == ID_EDIT_TEMPLATES) {
    if (!dialogs->AdministerTemplates(this)) return true;
    ReloadTemplates();
    return true;
  }
  if (id == ID_DELETE_TEMPLATE) {
    const QString name = m_comboSuchvorlage ? m_comboSuchvorlage->GetCurSuchvorlage() : QString();
    const QString owner = m_comboSuchvorlage ? m_comboSuchvorlage->GetCurUser() : QString();
    if (dialogs->DeleteTemplate(this, m_pRecherche, name, owner)) ReloadTemplates();
    return true;
  }
  // The commands that go on from here need the pane's present search as a template. Editing and
  // deleting were handled above without building one.
  if (id != ID_SAVE_TEMPLATE && id != ID_FILE_SAVE && id != ID_ALERT_SETTINGS && id != ID_DEFAULT_TEMPLATE &&
      id != ID_ALERT_ACTIVE)
    return false;
  if (ComposeTermFirst([this, id] { OpenTemplateDialog(id); })) return true;
  bool displayOnly = false;
  CComPtr<IZavSuchvorlage> current;
  try {
    current = BuildSuchvorlage(displayOnly);
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return true;
  }
  if (!current) return true; // the pane said why
  // The default and the alert switch pass their id on to the dialog; plain saving and the alert
  // settings pass 0.
  const UINT command = id == ID_DEFAULT_TEMPLATE || id == ID_ALERT_ACTIVE ? id : 0;
  const QString name = m_comboSuchvorlage ? m_comboSuchvorlage->GetCurSuchvorlage() : QString();
  const QString owner = m_comboSuchvorlage ? m_comboSuchvorlage->GetCurUser() : QString();
  QString saved;
  if (!dialogs->SaveSearchAsTemplate(this, m_pRecherche, GetDisplayMode(), current, name, owner, command, saved))
    return true;
  // The box is filled anew and shows the template as saved.
  m_strSuchvorlageName = saved;
  // The saved template is looked for under the current user, even if the one shown before had
  // another owner. Name and owner are set before ReloadTemplates so that it can find them.
  m_strSuchvorlageUser = SearchCenterServices().UserName();
  ReloadTemplates();
  return true;
}

void CDlgSearchCenter::ShowNotAvailable() {
  zui::messageBox(this, zui::loadString(IDS_NOT_AVAILABLE), {}, MB_OK | MB_ICONINFORMATION);
}

// Links 0 to 3 lead back to the inputs: the term, the begin of the band, its end and the source
// selection. The pane first returns to its first view and opens, because the fields may be out of
// sight until then; the focus comes after that. Links 4 to 9 save or edit templates.
LRESULT CDlgSearchCenter::OnHtmlLink(int link) {
  switch (link) {
    case 0:
    case 1:
    case 2:
    case 3:
      BackToFirstView();
      ExpandSearchCenter();
      if (link == 0) SelectAllSuchbegriff();
      if (link == 1 || link == 2) {
        Layout();
        FocusTimeBand(link == 1 ? ID_FOCUS_FROM_TIME : ID_FOCUS_TO_TIME);
      }
      // The source selection comes with its own area: its fields cannot take the focus yet.
      return link == 3 && !FrameSet().FrameOf(FrameId::kSourceSelection) ? 0 : 1;
    case kLinkSave:
    case 6:
    case 7:
    case 8:
    case 9: OnCommandEx(ID_FILE_SAVE); return 1;
    case 5: OnCommandEx(ID_EDIT_TEMPLATES); return 1;
    case kDescriptionLinkSave:
      // The search the list shows, as it ran, becomes a template.
      if (!TemplateDialogs()) ShowNotAvailable();
      else if (IListPane* list = ListPane()) list->SaveAsSearchTemplate();
      return 1;
    default: return 1;
  }
}

void CDlgSearchCenter::BackToFirstView() {
  if (LayoutProfile().GetLayoutProfile() != 1) return;
  if (CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(GetFrameInfo()) : nullptr)
    tab->GoBack(kBackToStart);
}

void CDlgSearchCenter::contextMenuEvent(QContextMenuEvent* event) {
  // With the menu key there is no click to go by, so the menu opens at the middle of the pane.
  const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
  OnContextMenuRequest(global);
}

void CDlgSearchCenter::OnContextMenuRequest(const QPoint& global) {
  // Only for a template chosen in the box (not the save item, not nothing).
  if (!m_comboSuchvorlage || m_comboSuchvorlage->currentIndex() < 0 || !m_pRecherche) return;
  const QString name = m_comboSuchvorlage->GetCurSuchvorlage();
  const QString owner = m_comboSuchvorlage->GetCurUser();
  if (owner.isEmpty()) return;
  QMenu menu(this);
  // The default and the alert switch show their state; the settings command has none.
  auto add = [&](UINT id, std::optional<bool> checked) {
    // An empty state makes a plain entry, while false makes a switch that is shown as off.
    QAction* action = menu.addAction(zui::loadString(id));
    action->setCheckable(checked.has_value());
    action->setChecked(checked.value_or(false));
    action->setData(id);
  };
  bool isDefault = false, alertActive = false;
  try {
    // The index -1 asks for the default template. There may be none, and then no template is
    // marked as the default.
    CComPtr<IZavSuchvorlageInfo> standard = GetSuchvorlageInfo(-1);
    CComPtr<IZavSuchvorlage> standardTemplate;
    if (standard) zav::com::Check(standard->get_m_Suchvorlage(&standardTemplate));
    LONG count = 0;
    zav::com::Check(m_pRecherche->get_m_NrOfSuchvorlagen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuchvorlageInfo> info = GetSuchvorlageInfo(i);
      if (!info) continue;
      CComBSTR infoName, infoUser;
      zav::com::Check(info->get_m_Name(&infoName));
      zav::com::Check(info->get_m_User(&infoUser));
      // Name and owner must both match, since two users can have templates of the same name.
      if (QString::fromStdU16String(infoName.ToString().str()) != name ||
          QString::fromStdU16String(infoUser.ToString().str()) != owner)
        continue;
      CComPtr<IZavSuchvorlage> behind;
      zav::com::Check(info->get_m_Suchvorlage(&behind));
      // Compares the COM identity of the two objects. Their interface pointers could differ even
      // though both lead to the same template.
      isDefault = standardTemplate && behind.IsEqualObject(standardTemplate);
      char status = 0;
      zav::com::Check(info->get_m_AlarmfilterStatus(&status));
      alertActive = status == 'A';
      break;
    }
  } catch (const _com_error& error) {
    // If the states cannot be read, no menu opens, so it does not show check marks that may be
    // wrong.
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return;
  }
  add(ID_DEFAULT_TEMPLATE, isDefault);
  // The alert entries appear in display mode 0, the mode in which OnUpdateCommand enables them.
  if (GetDisplayMode() == 0) {
    add(ID_ALERT_SETTINGS, std::nullopt);
    add(ID_ALERT_ACTIVE, alertActive);
  }
  // 0 means that nothing was chosen. A choice takes the same way as the command from the main
  // menu, with the same check for a term step under way.
  if (const UINT chosen = TrackPopup(menu, global)) OnCommandEx(chosen);
}

// Answers 1 when the value has changed and 0 when it was set already.
int CDlgSearchCenter::SetShowEmptyResult(int value) {
  if (m_nShowEmptyResult == value) return 0;
  m_nShowEmptyResult = value;
  return 1;
}

void CDlgSearchCenter::ShowError(const QString& text) {
  if (!text.isEmpty()) zui::messageBox(this, text, {}, MB_OK | MB_ICONERROR);
}

LRESULT CDlgSearchCenter::onAppMessage(zui::AppMessage& message) {
  // Failures of the middleware end here with its text; nothing crosses the event loop.
  try {
    switch (message.message) {
      case WM_KEYDOWN:
        if (message.wParam == VK_RETURN) OnOK();
        return 1;
      case WM_SB_TERM_CHANGED:
        // The flag marks text that the pane itself is writing. That is no input by the user, so it
        // neither counts as a change nor closes the balloon.
        if (m_bSettingSuchbegriff) return 1;
        OnInputsChanged();
        if (m_related) m_related->CloseRelatedBalloon();
        return 1;
      case WM_SB_LINES_CHANGED: OnSuchbegriffLinesChanged(static_cast<int>(message.lParam)); return 1;
      case WM_SB_HISTORY_SELECTED: OnHistorySelected(); return 1;
      case WM_SB_RELATED_TERMS: OnRelatedRequest(false); return 1;
      case WM_SB_SYNONYMS: OnRelatedRequest(true); return 1;
      case WM_SB_FOCUS_BALLOON: FocusExpertRelated(); return 1;
      case WM_RELATED_BALLOON_DESTROYED: return 1; // the presenter's pointer to it clears itself
      case WM_ZEITBAND_CHANGED: OnInputsChanged(); return 1;
      case WM_SB_HISTORY_KEY:
      case WM_SB_EDIT_KILLFOCUS: return 1;
      case WM_SV_COMBO_CHANGED: OnSuchvorlageComboChanged(); return 1;
      case WM_SAVE_AS_SUCHVORLAGE: OnSaveAsSuchvorlage(); return 1;
      case WM_SC_SESSION_BOUND: OnSessionBound(message.wParam, message.payloadAs<SessionBinding>()); return 1;
      case WM_SC_RUN_GO: OnGo(); return 1;
      case WM_SC_TERM_READY:
        // The member is emptied before the call. A follow-up that starts another term step can
        // then leave its own follow-up there without losing it afterwards, and a second message
        // finds nothing to run.
        if (auto then = std::exchange(m_afterTermStep, nullptr)) then();
        return 1;
      case WM_HTMLLINK: return OnHtmlLink(static_cast<int>(message.wParam));
      default: break;
    }
  } catch (const _com_error& error) {
    // The message counts as handled after the error and is not passed on to the base class.
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return 1;
  }
  return CZavDialogBase::onAppMessage(message);
}

// previous is the number of lines before the change, and -1 asks for the present one. If the entry
// grows from 20 to 60 pixels, a pane of 100 goes to 140; with fewer lines the difference is
// negative and the pane shrinks.
void CDlgSearchCenter::OnSuchbegriffLinesChanged(int previous) {
  const int grow = m_ctrlSuchbegriff->GetHeightForLines(-1) - m_ctrlSuchbegriff->GetHeightForLines(previous);
  // The layout registers both heights again and they move with the entry.
  const int newHeight = height() + grow;
  // Comes before the request because it moves the minimum and maximum heights along with the
  // entry. Under the old limits a full pane could not grow beyond its former maximum.
  Layout();
  RequestSize({width(), newHeight});
}
