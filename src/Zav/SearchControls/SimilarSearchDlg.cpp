/*
 * Lets the user edit a search template's period, term, sources and options and writes them back on
 * OK. The constructor loads the template into the controls; accept calls Apply, which judges the
 * period and then either writes at once or, with a term entry, has a worker check the term. The
 * worker's answer comes back as a posted message, and OnTermChecked writes and closes or leaves
 * the dialog open. WriteSettings is the one place that changes the caller's template. m_checking
 * and m_checkGeneration together decide whether an answer still counts.
 */
#include "SearchControls/SimilarSearchDlg.h"

#include "Controls/buttons/Checkbox.h"
#include "Controls/common/Branding.h"
#include "Dialogs/PropertiesDlg.h"
#include "Dialogs/SearchCallWait.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/TemplateEditing.h"
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/SearchInputServices.h"
#include "SearchControls/SearchTermBox.h"
#include "SearchControls/SourceAreaColours.h"
#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <initializer_list>
#include <utility>

namespace {

using zav::com::Check;

constexpr UINT IDS_CANCEL = 154, IDS_INVALID_PERIOD = 607, IDS_FUTURE_PERIOD = 608, IDS_YES = 674, IDS_NO = 675,
               IDS_CAPTION = 679, IDS_CHANGE = 680, IDS_ABSOLUTE_WARNING = 842, IDS_STEM = 19020,
               IDS_RELEVANCE = 19021, IDS_OK = 19022, IDS_HELP = 19106;
constexpr UINT IDC_HELP = 57670;
constexpr UINT IDS_TERM_STEP_NOT_STARTED = 21591;
// Posted to the dialog by the worker that checked the term (wParam: the check's generation; payload: TermCheck).
constexpr UINT WM_TERM_CHECKED = 0xA4F3;
constexpr int kHelpContext = 0x21021;
constexpr int kMinWidth = 550, kMinHeight = 330, kGap = 10;

// New search times of the services' source; a failure of the middleware raises _com_error.
CComPtr<IZavSuchzeit> RelativeTime(const char16_t* keyword) {
  CComPtr<IZavSuchzeit> time;
  Check(SearchInputServices().TimeSource().create(&time));
  // A call that succeeds but brings no object counts as a failure too, so the next line has a time
  // to work on.
  if (!time) Check(E_POINTER);
  Check(time->InitRelativ(CComBSTR(keyword)));
  return time;
}

CComPtr<IZavSuchzeit> CopyTime(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  // No time in gives a null copy out, which Apply treats like an inconsistent period.
  if (time) Check(time->Copy(&copy));
  return copy;
}

QString ErrorText(IZavConnection* connection, const _com_error& error) { return SearchCallErrorText(connection, error); }

} // namespace

int SimilarSearchMode(LONG productType) {
  if (productType == CrossRe) return 1;
  if (productType == Agenturen) return 0;
  return 2;
}

// Consistency is judged first: an inconsistent period that also ends after now gives
// KeepOldPeriod. An end after now is refused in mode 0 alone; in modes 1 and 2 the same period is
// taken.
SimilarPeriodVerdict JudgeSimilarPeriod(bool consistent, bool toAbsoluteAfterNow, int mode) {
  if (!consistent) return SimilarPeriodVerdict::KeepOldPeriod;
  if (toAbsoluteAfterNow && mode == 0) return SimilarPeriodVerdict::StayOpenFuture;
  return SimilarPeriodVerdict::Take;
}

QString SimilarHeading(const QString& sourceName, const QString& title) {
  QString heading = sourceName.isEmpty() ? title : sourceName + QStringLiteral(": ") + title;
  // Each removal shortens the text, so the search runs anew: "A¿xyB" becomes "AB". With fewer than
  // two characters behind the mark, remove takes what is left.
  for (qsizetype at = heading.indexOf(QChar(0xBF)); at >= 0; at = heading.indexOf(QChar(0xBF))) heading.remove(at, 3);
  return heading;
}

// Builds the controls first and then fills them, since colours and template values can go only to
// controls that exist. A failure of the middleware leaves here as _com_error.
CSimilarSearchDlg::CSimilarSearchDlg(const QString& title, IZavRecherche* recherche, IZavSuchvorlage* vorlage,
                                     bool showTerm, QWidget* parent, bool future, CSourceTreeCache& trees)
    : QDialog(parent), m_recherche(recherche), m_vorlage(vorlage), m_showTerm(showTerm), m_future(future) {
  setObjectName(QStringLiteral("CSimilarSearchDlg"));
  // The heading comes from the hit and the caption from the string table,
  // both in the standard edition's words.
  const QString caption = zui::FormatText(zui::loadString(IDS_CAPTION), title);
  setWindowTitle(CBranding::IsKivEdition() ? ApplyBranding(caption) : caption);
  setMinimumSize(kMinWidth, kMinHeight);
  // Without a template the type stays Agenturen, so the dialog works in mode 0.
  ProdType type = Agenturen;
  if (m_vorlage) Check(m_vorlage->get_m_Typ(&type));
  m_mode = SimilarSearchMode(type);
  // The services may give null even when a term is wanted, so the code below asks for m_term and
  // not for showTerm.
  if (showTerm) m_term = SearchInputServices().MakeTermBox(this);
  if (m_term) m_term->setObjectName(QStringLiteral("similarTerm"));
  m_band = new CZavZeitbandCtrlDlg(this, SearchInputServices().TimeSource());
  m_band->setObjectName(QStringLiteral("similarBand"));
  m_stem = new CCheckbox(this);
  m_stem->setText(zui::loadString(IDS_STEM));
  m_relevance = new CCheckbox(this);
  m_relevance->setText(zui::loadString(IDS_RELEVANCE));
  m_warning = new QLabel(zui::loadString(IDS_ABSOLUTE_WARNING), this);
  m_warning->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
  m_warning->hide();
  m_sources = new CSourceArea(this, trees);
  m_ok = new QPushButton(zui::loadString(IDS_OK), this);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(zui::loadString(IDS_CANCEL), this);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_help = new QPushButton(zui::loadString(IDS_HELP), this);
  m_help->setProperty("controlId", IDC_HELP);
  // Push buttons in a dialog are auto-default; without this, Enter on the focused help button
  // would open the help instead of pressing OK.
  m_help->setAutoDefault(false);
  connect(m_help, &QPushButton::clicked, this, [] { AppServices().ShowHelpContext(kHelpContext); });

  // Sources from the template, the options as it holds them.
  m_sources->SetRecherche(m_recherche, m_mode, CSourceArea::ShowsRessorts(m_mode, FrameServices().GetEdition()));
  // The choice looks as in the source pane; favourites are not offered here.
  const SourceAreaColours colours = ReadSourceAreaColours();
  // Comes after SetRecherche, which creates the columns or the topic tree: colours reach just the
  // controls there at the time.
  m_sources->SetColors(colours.text, colours.back, colours.selection, true);
  // The term and the band look as in the search center, on the dialog's face.
  IFrameServices& options = FrameServices();
  const COLORREF face = zui::GetSysColor(zui::COLOR_BTNFACE), frame = options.GetColor(kColorFrame);
  const bool framed = options.GetDWORD(kOptionDrawEditboxFrame) != 0;
  if (m_term) {
    m_term->SetColors(face, colours.text, colours.selection, frame);
    m_term->SetFramed(framed);
  }
  m_band->SetColors(face, colours.text, colours.selection, frame, options.GetColor(kColorLink),
                    options.GetColor(kColorMouseOverLink), options.GetDWORD(kOptionLinkUnderline) != 0 ? 1 : 0);
  m_band->SetFlatEdits(framed);
  // The topic tree is missing when the area shows category columns, hence the test.
  if (CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog()) topics->SetRemoveUncheckedMode(PurgesUncheckedSources());
  m_sources->ShowSuchvorlage(m_vorlage);
  // The flag telling a change of Ressorts from one of sources is ignored: the band's start is
  // worked out anew either way.
  m_sources->SetChangeHandler([this](bool) { UpdateBeginn(); });
  if (m_vorlage) {
    LONG stemming = 0, relevance = 0;
    Check(m_vorlage->get_m_Stemming(&stemming));
    Check(m_vorlage->get_m_KonzeptSuche(&relevance));
    m_stem->SetCheck(stemming ? 1 : 0);
    m_relevance->SetCheck(relevance ? 1 : 0);
    if (m_term) {
      CComBSTR term;
      Check(m_vorlage->get_m_Suchbegriff(&term));
      m_term->SetSuchbegriff(QString::fromStdU16String(term.ToString().str()));
    }
  }
  // Comes after the sources are shown, because the band's start depends on which of them are
  // chosen.
  FillTimeBand();
  resize(760, 520);
}

CSimilarSearchDlg::~CSimilarSearchDlg() = default;

// Sets the band up from the session's offered times and the template's period. The start of the
// band is set before any time goes in.
void CSimilarSearchDlg::FillTimeBand() {
  // The flag tells the two kinds apart: true for a time to start from, false for one to end at.
  std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets;
  if (m_recherche) {
    LONG from = 0, to = 0;
    Check(m_recherche->get_m_NrOfTimesFrom(&from));
    for (LONG i = 0; i < from; ++i) {
      CComPtr<IZavSuchzeit> t;
      Check(m_recherche->get_m_TimeFrom(i, &t));
      if (t) presets.emplace_back(t, true);
    }
    Check(m_recherche->get_m_NrOfTimesTo(&to));
    for (LONG i = 0; i < to; ++i) {
      CComPtr<IZavSuchzeit> t;
      Check(m_recherche->get_m_TimeTo(i, &t));
      if (t) presets.emplace_back(t, false);
    }
  }
  m_band->SetBandMode(m_mode);
  UpdateBeginn();
  m_band->ClearTimePresets();
  m_band->SetTimePresets(presets);
  // HEUTE to JETZT goes in first as the default. The template's period replaces it only when both
  // ends are there, so one end of the template is not paired with a default.
  m_band->SetVonzeit(RelativeTime(u"HEUTE"));
  m_band->SetBiszeit(RelativeTime(u"JETZT"));
  if (m_vorlage) {
    CComPtr<IZavSuchzeit> from, to;
    Check(m_vorlage->get_m_SuchzeitVon(&from));
    Check(m_vorlage->get_m_SuchzeitBis(&to));
    if (from && to) m_band->SetZeit(from, to);
  }
  m_band->SetShowTime(m_mode != 1);
}

// Runs when the dialog is filled and after each reported change of the choice. When the chosen
// sources yield no date, the fixed one is used, written as year, month and day.
void CSimilarSearchDlg::UpdateBeginn() {
  const QString earliest = m_sources->EarliestOfChosen();
  m_band->SetBeginn(earliest.isEmpty() ? QStringLiteral("20030101") : earliest);
}

// Matters only in a dialog opened with future set. One absolute end is enough to show the warning;
// it goes again when both ends are relative. Relayout keeps room for it in either case.
void CSimilarSearchDlg::UpdateWarning() {
  if (!m_future) return;
  const bool absolute = SuchzeitIsAbsolute(m_band->GetVonzeit()) || SuchzeitIsAbsolute(m_band->GetBiszeit());
  m_warning->setVisible(absolute);
  Relayout();
}

LRESULT CSimilarSearchDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_TERM_CHECKED) {
    // An answer of a check a newer one replaced is dropped.
    const TermCheck* check = message.payloadAs<TermCheck>();
    // The generation sorts out answers of dropped checks. The first check gets 1; Cancel moves the
    // count to 2, so an answer carrying 1 no longer matches, and the next check gets 3.
    if (check && message.wParam == m_checkGeneration && m_checking) OnTermChecked(*check);
    return 1;
  }
  if (message.message == WM_ZEITBAND_CHANGED) {
    UpdateWarning();
    return 1;
  }
  if (message.message == WM_SOURCE_PROPERTIES) {
    // The source pointer is borrowed: the source area sends this message and waits, so it still
    // holds the source meanwhile. The error is shown here so that it does not pass through the
    // message dispatch.
    try {
      ShowSourceProperties(reinterpret_cast<IZavQuelle*>(message.lParam), m_mode, this);
    } catch (const _com_error& error) {
      zui::messageBox(this, ErrorText(SearchInputServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
    }
    return 1;
  }
  return 0;
}

// The opener sets m_bShowOptions after construction, so the boxes can be shown or hidden here at
// the earliest.
void CSimilarSearchDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_stem->setVisible(m_bShowOptions);
  m_relevance->setVisible(m_bShowOptions);
  Relayout();
}

void CSimilarSearchDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    AppServices().ShowHelpContext(kHelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

void CSimilarSearchDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

// Places the buttons from the bottom right corner and the inputs from the top; the source area
// gets the height left between them. It has to run again whenever the size or the visible parts
// change.
void CSimilarSearchDlg::Relayout() {
  const int w = width(), h = height();
  const QSize button = m_ok->sizeHint().expandedTo(QSize(80, 24));
  // Each button is placed from the one to its right, so the order matters. At a width of 760 and
  // buttons 80 wide, help starts at 670, Cancel at 580 and OK at 490.
  m_help->setGeometry(w - kGap - button.width(), h - kGap - button.height(), button.width(), button.height());
  m_cancel->setGeometry(m_help->x() - kGap - button.width(), m_help->y(), button.width(), button.height());
  m_ok->setGeometry(m_cancel->x() - kGap - button.width(), m_cancel->y(), button.width(), button.height());
  int top = 0;
  if (m_term) {
    const int termHeight = m_term->sizeHint().height();
    m_term->setGeometry(kGap, kGap, w - 2 * kGap, termHeight);
    top = kGap + termHeight;
  }
  // The ten pixels taken from the band with future set are added again after the warning is
  // placed, so what lies below keeps its position.
  const int bandHeight = m_band->sizeHint().height() - (m_future ? 10 : 0);
  m_band->setGeometry(kGap, top + kGap, w - 2 * kGap, bandHeight);
  top += kGap + bandHeight;
  if (m_future) {
    m_warning->setGeometry(kGap, top + 1, w - 2 * kGap, 20);
    top += kGap;
  }
  if (m_bShowOptions) {
    const int boxWidth = std::max(m_stem->sizeHint().width(), 140);
    m_stem->setGeometry(w - kGap - boxWidth, top + 2, boxWidth, 18);
    m_relevance->setGeometry(m_stem->x() - kGap - boxWidth, top + 2, boxWidth, 18);
    top += 20;
  } else {
    top += kGap;
  }
  // In a window too low for all parts the height stops at 0 instead of turning negative.
  m_sources->setGeometry(kGap, top, w - 2 * kGap, std::max(0, m_cancel->y() - kGap - top));
}

// True means the dialog may close, which includes having no template to write to. False covers a
// refused period, a term check now running and one that could not start.
bool CSimilarSearchDlg::Apply() {
  if (!m_vorlage) return true;
  // The period is judged now; nothing goes into the template before every
  // check has passed, so a dialog that stays open or is cancelled leaves it as it was.
  m_band->ReloadData();
  // Copies, because the answer to a term check comes later: what WriteSettings then stores is the
  // period judged here, independent of the band's own time objects.
  CComPtr<IZavSuchzeit> from = CopyTime(m_band->GetVonzeit());
  CComPtr<IZavSuchzeit> to = CopyTime(m_band->GetBiszeit());
  const CComPtr<IZavSuchzeit> now = RelativeTime(u"JETZT");
  // Just an absolute end is compared with now; a relative one such as JETZT passes without
  // comparison.
  const bool afterNow = to && SuchzeitIsAbsolute(to) && SuchzeitCompare(to, now) > 0;
  // Emptied first, so that a period taken by an earlier OK is not written after this one was
  // turned down.
  m_period = {};
  switch (JudgeSimilarPeriod(m_band->IsInConsistentState() && from && to, afterNow, m_mode)) {
    case SimilarPeriodVerdict::StayOpenFuture:
      zui::messageBox(this, zui::loadString(IDS_FUTURE_PERIOD), {}, MB_OK | MB_ICONWARNING);
      return false;
    case SimilarPeriodVerdict::KeepOldPeriod:
      zui::messageBox(this, zui::loadString(IDS_INVALID_PERIOD), {}, MB_OK | MB_ICONERROR);
      // OK goes on after the message: term, sources and options are still saved, and the empty
      // m_period leaves the template's old period in place.
      break;
    case SimilarPeriodVerdict::Take: m_period = {from, to}; break;
  }
  if (m_term) {
    // The server checks the term on a worker; OK waits for its answer.
    StartTermCheck(m_term->GetSuchbegriff());
    return false;
  }
  // The empty text does not reach the template: WriteSettings writes a term only when there is an
  // entry.
  WriteSettings(QString());
  return true;
}

// Called from Apply without a term entry and from OnTermChecked with one. The term comes as an
// argument so that the text stored is the very one the server checked. A failing write raises
// _com_error; the dialog then shows it and stays open.
void CSimilarSearchDlg::WriteSettings(const QString& term) {
  m_sources->ApplyToSuchvorlage(m_vorlage);
  // Both ends are written or neither.
  if (m_period.first && m_period.second) {
    Check(m_vorlage->putref_m_SuchzeitVon(m_period.first));
    Check(m_vorlage->putref_m_SuchzeitBis(m_period.second));
  }
  if (m_term) Check(m_vorlage->put_m_Suchbegriff(CComBSTR(CString(term.toStdU16String()))));
  // The options as the boxes show them: set from the template, so unchanged when hidden.
  Check(m_vorlage->put_m_KonzeptSuche(m_relevance->GetCheck() == 1 ? 1 : 0));
  Check(m_vorlage->put_m_Stemming(m_stem->GetCheck() == 1 ? 1 : 0));
}

// Cancel and help are not in the list, so the user can still give up waiting. The entry may be
// null and is then passed over.
void CSimilarSearchDlg::HoldInputs(bool held) {
  // What the check's answer writes is what the dialog shows: nothing changes meanwhile.
  for (QWidget* input : std::initializer_list<QWidget*>{m_term, m_band, m_sources, m_stem, m_relevance, m_ok})
    if (input) input->setEnabled(!held);
}

// Returns at once; the outcome arrives in onAppMessage. Apply calls this only with a template and
// a term entry present.
void CSimilarSearchDlg::StartTermCheck(const QString& term) {
  const WPARAM generation = ++m_checkGeneration;
  // The worker gets the window id and not the dialog, which may be closed before the check ends.
  // The captured smart pointers keep the template and the connection alive until then.
  const HWND self = zui::windowId(this);
  const CComPtr<IZavSuchvorlage> vorlage = m_vorlage;
  const CComPtr<IZavConnection> connection = SearchInputServices().Connection();
  // The worker checks the term in a copy of the template: the caller's own
  // takes it only once the check has passed and the dialog closes with OK.
  const bool started = SearchInputServices().RunWorker([self, generation, vorlage, connection, term] {
    TermCheck check;
    check.term = term;
    try {
      CComPtr<IZavSuchvorlage> probe;
      Check(vorlage->Clone(&probe));
      if (!probe) Check(E_POINTER);
      Check(probe->put_m_Suchbegriff(CComBSTR(CString(term.toStdU16String()))));
      LONG position = 0;
      const HRESULT checked = probe->CheckSuchbegriff(&position);
      // Two outcomes are kept apart: a call that failed sets failed, an error text and position 0,
      // while a fault in the term is a successful call with a position above 0.
      check.failed = FAILED(checked);
      check.position = check.failed ? 0 : position;
      if (check.failed) check.error = ErrorText(connection, _com_error(checked));
    } catch (const _com_error& error) {
      check.failed = true;
      check.error = ErrorText(connection, error);
    }
    // Posted after success and after a caught error alike, since the inputs stay greyed until an
    // answer comes. Posting also moves the result to the dialog's thread, where the controls may
    // be touched.
    zui::postAppMessage(self, WM_TERM_CHECKED, generation, 0, std::make_unique<zui::PayloadOf<TermCheck>>(check));
  });
  if (!started) {
    // Nothing is greyed yet at this point, so the dialog simply stays usable after the message.
    ++m_checkGeneration;
    zui::messageBox(this, zui::loadString(IDS_TERM_STEP_NOT_STARTED), {}, MB_OK | MB_ICONERROR);
    return;
  }
  // The worker may be done already, but its posted answer waits for the event loop, so the flag is
  // set before the answer is looked at.
  m_checking = true;
  HoldInputs(true);
}

// Frees the inputs first, so that the dialog can be used again if it stays open. A check passes
// when the call succeeded and named no position.
void CSimilarSearchDlg::OnTermChecked(const TermCheck& check) {
  m_checking = false;
  HoldInputs(false);
  if (!check.failed && check.position <= 0) {
    try {
      WriteSettings(check.term);
    } catch (const _com_error& error) {
      zui::messageBox(this, ErrorText(SearchInputServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
      return;
    }
    // The base class's accept, as the dialog's own would run Apply again and start another check.
    QDialog::accept();
    return;
  }
  // The server's word on the term went to the user through the connection;
  // a check that could not run says why here. The caret goes where the
  // server found the fault (the start when it named none).
  if (check.failed && !check.error.isEmpty()) zui::messageBox(this, check.error, {}, MB_OK | MB_ICONERROR);
  // The entry exists here, because Apply starts a check only when there is one.
  m_term->SetEditFocus();
  // Equal start and end set a caret and select nothing.
  m_term->SetEditSel(check.position, check.position);
}

void CSimilarSearchDlg::accept() {
  if (m_checking) return; // OK waits for the server's check of the term
  try {
    // False need not be a failure: while a term is being checked, OnTermChecked closes the dialog
    // later.
    if (!Apply()) return;
  } catch (const _com_error& error) {
    zui::messageBox(this, ErrorText(SearchInputServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
    return;
  }
  QDialog::accept();
}

void CSimilarSearchDlg::reject() {
  // Cancel during the check: its answer is dropped and the template stays as it was.
  if (std::exchange(m_checking, false)) {
    ++m_checkGeneration;
    HoldInputs(false);
  }
  QDialog::reject();
}

// Yes and Change both end as accepted, so a caller has to look at m_bChange to tell them apart. No
// and Escape end as rejected.
CSimilarSearchMessageBox::CSimilarSearchMessageBox(const QString& text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CSimilarSearchMessageBox"));
  setWindowTitle(CBranding::IsKivEdition() ? CBranding::GetProductName() : QStringLiteral("Uvo-Zavdesk"));
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setGeometry(12, 12, 32, 32);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("question"));
  label->setWordWrap(true);
  label->setGeometry(56, 12, 320, 60);
  m_yes = new QPushButton(zui::loadString(IDS_YES), this);
  m_no = new QPushButton(zui::loadString(IDS_NO), this);
  m_change = new QPushButton(zui::loadString(IDS_CHANGE), this);
  m_yes->setDefault(true);
  // The buttons start at 100, 194 and 288; the last one ends at 372, inside the fixed width of
  // 392.
  int x = 100;
  for (QPushButton* b : {m_yes, m_change, m_no}) {
    b->setGeometry(x, 84, 84, 26);
    x += 94;
  }
  connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_change, &QPushButton::clicked, this, [this] {
    // Set before accept, so it already holds when the caller gets the result.
    m_bChange = true;
    accept();
  });
  setFixedSize(392, 122);
}

// Puts the dialog behind a plain function, so that its callers need to know neither the dialog nor
// the search interfaces. The result is true only after OK.
void InstallTemplateEditing() {
  TemplateEditing().edit = [](QWidget* parent, const QString& caption, IUnknown* recherche, IUnknown* suchvorlage) {
    // The query gives null for an object without the wanted interface; the function then returns
    // false without showing a dialog, as after Cancel.
    CComQIPtr<IZavRecherche> session(recherche);
    CComQIPtr<IZavSuchvorlage> vorlage(suchvorlage);
    if (!session || !vorlage) return false;
    zui::ModalDialog<CSimilarSearchDlg> dialog(caption, session, vorlage, true, parent, false,
                                               SearchInputServices().SourceTrees());
    // Has to be set before Accepted runs the dialog, because showEvent reads it.
    dialog->m_bShowOptions = true;
    return dialog.Accepted();
  };
}
