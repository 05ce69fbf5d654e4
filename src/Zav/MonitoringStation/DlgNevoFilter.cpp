/*
 * Runs the filter strip above the station's message lists: a term, a source or a category becomes
 * a search on the station's worker, and the searches found are handed to the host, which shows
 * them in place of its own. OnGo queues the job, the answer returns as a window message to
 * onAppMessage, and CloseFilter undoes the filter. Generation counters make late answers harmless,
 * one for filter searches and one for source lists. m_active says that a filter is on,
 * m_shownActive that the strip already looks so; the two differ while a search is young.
 */
#include "MonitoringStation/DlgNevoFilter.h"

#include "HitList/Control/TLPaintManager.h"
#include "MonitoringStation/StationJobs.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr UINT kCategoryImages = 1689; // the monitoring paint manager's category tags
constexpr UINT kFirstColourCategory = 34241;
constexpr int kChoiceMaxWidth = 240;
constexpr int kStatusBand = 26; // the yellow band at the top while a filter is on

QString Text(const CComBSTR& value) { return QString::fromStdU16String(std::u16string(value.view())); }

// The first source of every leaf search under search, each once.
void CollectSources(IZavSuche* search, std::vector<NevoFilterSource>& out, int depth) {
  // The first call passes depth 0, so nodes down to depth 8 are read and anything deeper is left
  // out.
  if (!search || depth > 8) return;
  LONG branches = 0;
  search->get_m_NrOfStatistikBranches(&branches);
  // A failed count leaves branches at 0, so the node is then treated as a leaf. A node with
  // branches contributes only what its branches yield, not its own form.
  if (branches > 0) {
    for (LONG i = 0; i < branches; ++i) {
      CComPtr<IZavSuche> branch;
      if (SUCCEEDED(search->get_m_StatistikBranch(i, &branch))) CollectSources(branch, out, depth + 1);
    }
    return;
  }
  CComPtr<IZavSuchvorlage> form;
  LONG sources = 0;
  // A leaf that cannot be read is skipped without an error, so one bad branch does not spoil the
  // rest of the list.
  if (FAILED(search->get_m_Suchvorlage(&form)) || !form || FAILED(form->get_m_NrOfQuellen(&sources)) || sources <= 0) return;
  CComPtr<IZavQuelle> source;
  if (FAILED(form->get_m_Quelle(0, &source)) || !source) return;
  CComBSTR name, code;
  source->get_m_Name(&name);
  source->get_m_Kuerzel(&code);
  NevoFilterSource entry{Text(name), Text(code)};
  // The same source through another branch is offered once.
  if (std::none_of(out.begin(), out.end(), [&](const NevoFilterSource& s) { return s.code == entry.code; }))
    out.push_back(std::move(entry));
}

} // namespace

// Computes the rectangles from sizes alone, without touching a widget. Example with cx 600, goSize
// 32 and the input starting at 200: the term field ends at 552 and the button starts at 560. In
// source or category mode the choice ends at 440, limited by kChoiceMaxWidth, and the button moves
// up to 448.
NevoFilterLayout NevoFilterLayoutFor(int cx, int mode, bool active, const NevoFilterSizes& s) {
  NevoFilterLayout l;
  // An active filter pushes the controls below the status band: the button, set 4 higher than the
  // inputs, then starts at 28, still under the band's 26.
  const int top = active ? 32 : 6;
  l.label = {s.labelLeft, top + 3, s.labelLeft + s.labelWidth, top + 3 + 16};
  l.mode = {l.label.right + 4, top, l.label.right + 4 + s.modeWidth, top + s.inputHeight};
  const int inputLeft = l.mode.right + 8;
  const int inputRight = cx - 16 - s.goSize;
  // The max keeps the right edge from falling left of the left one in a narrow window; the field
  // then has width 0 instead of a negative one.
  l.term = {inputLeft, top, std::max(inputLeft, inputRight), top + s.inputHeight};
  const int choiceRight = std::max(inputLeft, std::min(inputRight, inputLeft + kChoiceMaxWidth));
  l.source = {inputLeft, top, choiceRight, top + s.inputHeight};
  l.category = l.source;
  int goLeft = cx - s.goSize - 8;
  // Beside a narrow choice the button follows it.
  if (mode == 1) goLeft = std::min(goLeft, l.source.right + 8);
  if (mode == 2) goLeft = std::min(goLeft, l.category.right + 8);
  l.go = {goLeft, top - 4, goLeft + s.goSize, top - 4 + s.goSize};
  l.close = {8, 4, 8 + s.closeSize, 4 + s.closeSize};
  l.status = {l.close.right + 8, 7, std::max(l.close.right + 8, cx - 8), 7 + s.statusHeight};
  return l;
}

// Builds the strip collapsed and in its inactive look. The host's callbacks are optional, since
// each is tested before it is called.
CDlgNevoFilter::CDlgNevoFilter(NevoFilterHost host, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_label(new QLabel(zui::loadString(IDS_LABEL), this)),
      m_modeCombo(new QComboBox(this)), m_term(new QLineEdit(this)), m_source(new QComboBox(this)),
      m_category(new QComboBox(this)), m_go(new QToolButton(this)), m_close(new QToolButton(this)),
      m_status(new QLabel(this)) {
  setObjectName(u"NevoFilter"_qs);
  setFixedHeight(kNevoFilterCollapsed);
  m_showTimer.setSingleShot(true);
  m_showTimer.setInterval(kShowSearchingMs);
  connect(&m_showTimer, &QTimer::timeout, this, [this] {
    if (m_active) ShowActive(true);
  });
  setMinimumWidth(375);
  // The order of the ids defines the mode numbers: 0 term, 1 source, 2 category. SetMode,
  // ReadFilterInput and the layout rely on it.
  for (UINT id : {IDS_TERM, IDS_SOURCES, IDS_CATEGORY}) m_modeCombo->addItem(zui::loadString(id));
  // activated fires only for a choice by the user, so the setCurrentIndex in SetMode does not call
  // back into SetMode.
  connect(m_modeCombo, &QComboBox::activated, this, [this](int index) { SetMode(index); });
  QFont bigger = m_term->font();
  bigger.setPointSizeF(bigger.pointSizeF() + 2);
  m_term->setFont(bigger);
  connect(m_term, &QLineEdit::returnPressed, this, &CDlgNevoFilter::OnGo);
  // The category choice draws the list's own tags.
  CTLPaintManager& paint = NevoTLPaintManager();
  paint.Init(0);
  const CImageList& tags = paint.ImageList(kCategoryImages);
  m_category->addItem(zui::loadString(IDS_NO_CATEGORY));
  // The entry's index is also the category number sent with the search, so the order must not
  // change: 0 is the entry without a category, and n = 1 to 8 take the strings 34241 to 34248. A
  // missing tag image costs only the icon, as the entry is added all the same.
  for (int n = 1; n <= 8; ++n) {
    const QImage tag = n < tags.GetImageCount() ? tags.GetImage(n) : QImage();
    m_category->addItem(QIcon(QPixmap::fromImage(tag)), zui::loadString(kFirstColourCategory + n - 1));
  }
  m_category->setCurrentIndex(-1);
  m_go->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  m_go->setToolTip(u"GO"_qs);
  m_go->setAutoRaise(true);
  m_go->setIconSize(QSize(24, 24));
  connect(m_go, &QToolButton::clicked, this, &CDlgNevoFilter::OnGo);
  m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  m_close->setToolTip(u"X"_qs);
  m_close->setAutoRaise(true);
  connect(m_close, &QToolButton::clicked, this, &CDlgNevoFilter::CloseFilter);
  m_status->setAttribute(Qt::WA_TranslucentBackground);
  UpdateControlVisibility();
  LayoutControls();
}

CDlgNevoFilter::~CDlgNevoFilter() = default;

// Ignores a mode outside 0 to 2. Entering the source mode requests the source list anew each time,
// and the old entries stay until the answer arrives.
void CDlgNevoFilter::SetMode(int mode) {
  if (mode < 0 || mode > 2) return;
  m_mode = mode;
  if (m_modeCombo->currentIndex() != mode) m_modeCombo->setCurrentIndex(mode);
  if (mode == 1) FillSources();
  LayoutControls();
  UpdateControlVisibility();
}

void CDlgNevoFilter::ShowFilter() {
  // A strip whose parent is hidden is not shown here.
  if (!isVisible() && parentWidget() && parentWidget()->isVisible()) show();
  if (m_mode != 0) SetMode(0);
  m_term->setFocus(Qt::ShortcutFocusReason);
  m_term->selectAll();
}

// Returns false when there is nothing to filter by, which OnGo takes as a request to close the
// filter. The category mode always succeeds: with no entry chosen, the category keeps its default.
bool CDlgNevoFilter::ReadFilterInput(NevoFilterInput& input) const {
  input = {};
  input.display = u"?"_qs;
  switch (m_mode) {
    case 0:
      input.query = m_term->text().trimmed();
      if (input.query.isEmpty()) return false;
      input.display = input.query;
      return true;
    case 1: {
      // The combo box is sorted by name, so its row is not an index into m_sources; the item data
      // holds that index. If the sources arrive as B, A, the first row shows A and carries 1.
      const int index = m_source->currentIndex() >= 0 ? m_source->currentData().toInt() : -1;
      if (index < 0 || index >= static_cast<int>(m_sources.size())) return false;
      input.query = u"docsrc="_qs + m_sources[static_cast<std::size_t>(index)].code;
      input.display = m_sources[static_cast<std::size_t>(index)].name;
      return true;
    }
    default:
      if (m_category->currentIndex() >= 0) input.category = static_cast<short>(m_category->currentIndex());
      return true;
  }
}

// Starts the filter for the current input, or ends the running one when the input is empty.
void CDlgNevoFilter::OnGo() {
  NevoFilterInput input;
  if (!ReadFilterInput(input)) {
    CloseFilter();
    return;
  }
  // A new filter always starts from the lists' own searches.
  if (m_active) CloseFilter();
  const QString phrase = m_mode == 0   ? zui::loadString(IDS_BY_TERM).replace(u"%s"_qs, input.display)
                         : m_mode == 1 ? zui::loadString(IDS_BY_SOURCE).replace(u"%s"_qs, input.display)
                                       : QString();
  m_status->setText(zui::loadString(IDS_STATUS).replace(u"%s"_qs, phrase));
  // Without a worker, a station or a folder callback no search can run, so the strip just takes on
  // its active look.
  if (!m_host.jobs || !m_host.station || !m_host.folder) {
    SetActive(true);
    return;
  }
  // The filter is on at once; its yellow row and tab show with the found
  // rows. Shown before, the lists would lay out and paint their unfiltered
  // rows under the row while the search runs, and again when it answers.
  // A search that takes longer shows the row meanwhile.
  m_active = true;
  m_showTimer.start();
  // The folder and the station pointer are fetched here and captured by value, so the job on the
  // worker does not reach into the dialog.
  const LONG folder = m_host.folder();
  CComPtr<IZavNevoConnection> station = m_host.station;
  m_searching = true;
  // The raised generation travels with the job; onAppMessage accepts only the answer that carries
  // the latest one.
  AskStation<NevoFilterResult>(*m_host.jobs, zui::windowId(this), WM_NEVO_FILTER_DONE, ++m_generation,
                               [station, folder, input] {
                                 CPollerLockScope lock(station);
                                 auto search = [&](LONG index) {
                                   CComPtr<IZavRechercheNevo> recherche;
                                   zav::com::Check(station->get_m_RechercheNevo(index, &recherche));
                                   CComPtr<IZavSuche> found;
                                   USHORT errorPos = 0;
                                   if (recherche)
                                     zav::com::Check(recherche->DoSucheNevo(CComBSTR(input.query.toStdU16String().c_str()),
                                                                            input.category, 0, SortCriteria::Time,
                                                                            RTNormal, 1, 1, 0, &errorPos,
                                                                            &found));
                                   return found;
                                 };
                                 NevoFilterResult result;
                                 // For a folder other than 0 only first is filled, and second
                                 // keeps its default.
                                 result.first = search(folder);
                                 // The inbox tab's two lists: the new messages and the inbox.
                                 if (folder == 0) result.second = search(1);
                                 return result;
                               });
}

// Can be called in any state. m_applied is set only once found searches went to the host, so
// closing before the answer, or closing twice, does not make the host reload its lists.
void CDlgNevoFilter::CloseFilter() {
  // A search still on its way is dropped when it answers.
  ++m_generation;
  m_searching = false;
  // The lists get their own searches back when they were given found ones.
  const bool applied = std::exchange(m_applied, false);
  SetActive(false);
  if (applied && m_host.apply) m_host.apply(nullptr, nullptr);
}

void CDlgNevoFilter::SetActive(bool active) {
  m_active = active;
  ShowActive(active);
}

// Brings the look in line with active and leaves m_active alone, which lets OnGo switch the filter
// on before anything is visible.
void CDlgNevoFilter::ShowActive(bool active) {
  // The answer and the timer compete to show the strip; stopping the timer here means that
  // whichever comes first settles it.
  m_showTimer.stop();
  const bool changed = m_shownActive != active;
  m_shownActive = active;
  setFixedHeight(active ? kNevoFilterExpanded : kNevoFilterCollapsed);
  UpdateControlVisibility();
  LayoutControls();
  update();
  // The host hears only real changes: an answer after the timer has already shown the strip, or a
  // close before it was shown, reports nothing.
  if (changed && m_host.activeChanged) m_host.activeChanged(active);
}

// Uses its own generation, so asking for sources does not invalidate a filter search under way.
// The copied vector keeps the searches referenced while the worker walks through them.
void CDlgNevoFilter::FillSources() {
  if (!m_host.jobs || !m_host.station || !m_host.ownSearches) return;
  std::vector<CComPtr<IZavSuche>> searches = m_host.ownSearches();
  CComPtr<IZavNevoConnection> station = m_host.station;
  AskStation<std::vector<NevoFilterSource>>(*m_host.jobs, zui::windowId(this), WM_NEVO_FILTER_SOURCES, ++m_sourceGeneration,
                                            [station, searches] {
                                              CPollerLockScope lock(station);
                                              std::vector<NevoFilterSource> sources;
                                              // The server's source statistic of each list.
                                              for (const CComPtr<IZavSuche>& search : searches)
                                                CollectSources(search, sources, 0);
                                              return sources;
                                            });
}

// Returns 1 for the strip's two messages, even when the answer is outdated, and 0 for others.
LRESULT CDlgNevoFilter::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_NEVO_FILTER_DONE) {
    // An older search's result goes with the message: its searches are released here.
    StationResult<NevoFilterResult>* result = CurrentResult<NevoFilterResult>(message, m_generation);
    if (!result || !m_active) return 1;
    m_searching = false;
    if (result->Failed()) {
      // The filter is closed before the box opens, so the strip is already back to its inactive
      // look while the user reads the error.
      CloseFilter();
      zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
      return 1;
    }
    ShowActive(true);
    // Set before the host is called, so that a CloseFilter from within apply would still give the
    // lists their own searches back.
    m_applied = true;
    if (m_host.apply) m_host.apply(result->value.first, result->value.second);
    return 1;
  }
  if (message.message == WM_NEVO_FILTER_SOURCES) {
    StationResult<std::vector<NevoFilterSource>>* result =
        CurrentResult<std::vector<NevoFilterSource>>(message, m_sourceGeneration);
    // A failed source request shows no message and leaves the previous entries in place.
    if (!result || result->Failed()) return 1;
    m_sources = std::move(result->value);
    m_source->clear();
    for (std::size_t i = 0; i < m_sources.size(); ++i) m_source->addItem(m_sources[i].name, static_cast<int>(i));
    m_source->model()->sort(0);
    // Adding to an empty combo box selects its first entry. Clearing that keeps GO from filtering
    // by a source the user did not pick; a choice made before the refresh is lost too.
    m_source->setCurrentIndex(-1);
    return 1;
  }
  return 0;
}

// The term field and the two choices share one place in the layout, so exactly one of them may be
// visible.
void CDlgNevoFilter::UpdateControlVisibility() {
  m_status->setVisible(m_shownActive);
  m_close->setVisible(m_shownActive);
  m_term->setVisible(m_mode == 0);
  m_source->setVisible(m_mode == 1);
  m_category->setVisible(m_mode == 2);
}

void CDlgNevoFilter::LayoutControls() {
  NevoFilterSizes sizes;
  // The default width is a minimum: a longer label text widens it and moves the mode box and the
  // input to the right.
  sizes.labelWidth = std::max(sizes.labelWidth, m_label->sizeHint().width());
  const NevoFilterLayout l = NevoFilterLayoutFor(width(), m_mode, m_shownActive, sizes);
  m_label->setGeometry(l.label.toQRect());
  m_modeCombo->setGeometry(l.mode.toQRect());
  m_term->setGeometry(l.term.toQRect());
  m_source->setGeometry(l.source.toQRect());
  m_category->setGeometry(l.category.toQRect());
  m_go->setGeometry(l.go.toQRect());
  m_close->setGeometry(l.close.toQRect());
  m_status->setGeometry(l.status.toQRect());
}

// The button and the input's right edge depend on the width, so a resize needs a new layout.
void CDlgNevoFilter::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void CDlgNevoFilter::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Tests the shown state and not m_active, so no band is painted over the collapsed strip while a
  // quick search runs.
  if (!m_shownActive) return;
  QPainter painter(this);
  painter.fillRect(QRect(0, 0, width(), kStatusBand), GetFilterColor());
}

void CDlgNevoFilter::keyPressEvent(QKeyEvent* event) {
  // The modifiers must be exactly Alt; with Ctrl or Shift held as well, the key goes on to
  // QWidget.
  if (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) {
    CloseFilterIfActive();
    return;
  }
  QWidget::keyPressEvent(event);
}
