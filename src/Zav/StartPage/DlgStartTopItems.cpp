/*
 * Splits the server's top terms into topics and persons and shows them in two panes side by side.
 * Each load gets a number and is read in the background; the answer comes back as a posted message
 * and fills the panes only if its number is still the current one. A click on a term starts a
 * search in the main view, or without a login becomes the pending start and disables the clicked
 * pane. The next fill enables both panes again.
 */
#include "StartPage/DlgStartTopItems.h"

#include "FrameManager/AppServices.h"
#include "SearchControls/TagCloudRichEdit.h"
#include "StartPage/StartPageLook.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QPainter>
#include <QRegularExpression>

namespace {
// The two term types that are shown; SplitTopTerms drops terms of other types.
constexpr int kPerson = 80;
constexpr int kTopic = 84;
constexpr UINT IDS_TOP_TOPICS = 369;
constexpr UINT IDS_TOP_PERSONS = 573;
// A worker's top terms (wParam the load, lParam 1 when they were read).
constexpr UINT kTopTermsRead = 0xA5F3;
} // namespace

CDlgStartTopItemsContainer::CDlgStartTopItemsContainer() {
  SetMinSize(10, 50);
  SetMaxSize(10000, 10000);
}

// The panes have to exist before the last two calls: UpdateAppearance sets titles only on existing
// panes, and LoadTopItems returns at once without them.
bool CDlgStartTopItemsContainer::OnInitDialog() {
  m_left = std::make_unique<CDlgTopBegriffe>();
  m_right = std::make_unique<CDlgTopBegriffe>();
  m_right->SetPersonMode(true);
  for (CDlgTopBegriffe* pane : {m_left.get(), m_right.get()}) {
    pane->CreateDlg(this);
    pane->onTermClicked = [this, pane](int index) { OnTermClicked(pane, index); };
    pane->show();
  }
  UpdateAppearance();
  LoadTopItems();
  return true;
}

bool CDlgStartTopItemsContainer::UpdateAppearance() {
  CZavDialogBase::UpdateAppearance();
  if (m_left) m_left->SetTitle(zui::loadString(IDS_TOP_TOPICS));
  if (m_right) m_right->SetTitle(zui::loadString(IDS_TOP_PERSONS));
  return true;
}

void CDlgStartTopItemsContainer::SetStartPageMode(bool on) {
  m_startPageMode = on;
  for (CDlgTopBegriffe* pane : {m_left.get(), m_right.get()})
    if (pane) pane->SetDisabled(on);
  update();
}

// Collects the words of the person names and leaves out topics equal to one of them, ignoring
// case. "Erika Muster-Mann" gives "Erika", "Muster" and "Mann": the topic "muster" is dropped,
// "Musterung" stays because whole texts are compared. A hyphen in the first word does not split
// it.
CDlgStartTopItemsContainer::TopTerms CDlgStartTopItemsContainer::SplitTopTerms(
    const std::vector<std::pair<int, CTagCloudItem>>& terms) {
  TopTerms result;
  QStringList personWords;
  for (const auto& [type, item] : terms) {
    if (type != kPerson) continue;
    result.persons.push_back(item);
    // The first word ends at a blank, later ones at blanks and hyphens.
    const qsizetype blank = item.text.indexOf(QLatin1Char(' '));
    personWords << item.text.left(blank < 0 ? item.text.size() : blank).trimmed();
    if (blank >= 0)
      for (const QString& word : item.text.mid(blank + 1).split(QRegularExpression(QStringLiteral("[ -]")),
                                                                  Qt::SkipEmptyParts))
        personWords << word.trimmed();
  }
  // Needs its own pass, as a person may come after the topic that repeats the name.
  for (const auto& [type, item] : terms) {
    if (type != kTopic) continue;
    const bool namesAPerson = std::any_of(personWords.begin(), personWords.end(), [&](const QString& word) {
      // A name with a leading blank yields an empty first word, which must not match an empty
      // topic.
      return !word.isEmpty() && word.compare(item.text.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (!namesAPerson) result.topics.push_back(item);
  }
  return result;
}

// The highest weight starts at 1, so weights that are all 0 give {0, 1}, while 3, 7 and 5 give {3,
// 7}. Both ends can be equal, as for a single item of weight 1.
std::pair<int, int> CDlgStartTopItemsContainer::WeightRange(const std::vector<CTagCloudItem>& items) {
  if (items.empty()) return {0, 0};
  int lowest = items.front().weight;
  int highest = 1;
  for (const CTagCloudItem& item : items) {
    lowest = std::min(lowest, item.weight);
    highest = std::max(highest, item.weight);
  }
  return {lowest, highest};
}

// The terms are read by a worker, the clouds filled when they come back: the
// server may be slow or not answer at all, before the sign-in too.
void CDlgStartTopItemsContainer::LoadTopItems() {
  IAppServices& app = AppServices();
  if (!app.HasConnection() || !m_left) return;
  QString user = app.GetUserName();
  // With no current user name the remembered login is asked for one; the password and the third
  // value go unused.
  if (user.isEmpty()) {
    QString password, monitoring;
    app.GetRememberedLogin(false, user, password, monitoring);
  }
  // The callback captures the window id and the number, not this, so it touches no member of the
  // pane when the answer arrives.
  const HWND target = zui::windowId(this);
  // If load 2 starts before load 1 has answered, the late answer carries 1, differs from the
  // member and is dropped in onAppMessage.
  const WPARAM generation = ++m_loadGeneration;
  using Terms = std::vector<std::pair<int, CTagCloudItem>>;
  app.ReadTopTermsInBackground(user, [target, generation](std::vector<TopTerm> read, bool ok) {
    Terms terms;
    for (const TopTerm& term : read) terms.push_back({term.type, {term.name, term.weight}});
    zui::postAppMessage(target, kTopTermsRead, generation, ok ? 1 : 0,
                        std::make_unique<zui::PayloadOf<Terms>>(std::move(terms)));
  });
}

LRESULT CDlgStartTopItemsContainer::onAppMessage(zui::AppMessage& message) {
  if (message.message != kTopTermsRead) return CZavDialogBase::onAppMessage(message);
  using Terms = std::vector<std::pair<int, CTagCloudItem>>;
  // A failed read keeps the clouds as they were; it is in the log of the call.
  if (message.wParam != m_loadGeneration || message.lParam == 0) return 1;
  if (const Terms* terms = message.payloadAs<Terms>()) FillTopItems(*terms);
  return 1;
}

void CDlgStartTopItemsContainer::FillTopItems(const std::vector<std::pair<int, CTagCloudItem>>& terms) {
  const TopTerms lists = SplitTopTerms(terms);
  auto fill = [](CDlgTopBegriffe* pane, const std::vector<CTagCloudItem>& items) {
    // Clearing first means an empty list leaves an empty pane and not the terms of the previous
    // load.
    pane->Clear();
    pane->SetDisabled(false);
    if (items.empty()) return;
    const auto [lowest, highest] = WeightRange(items);
    pane->SetMinWeight(lowest);
    pane->SetMaxWeight(highest);
    pane->SetItems(items);
  };
  fill(m_left.get(), lists.topics);
  fill(m_right.get(), lists.persons);
  // What the clouds show, for the log of a start page that looks empty.
  QString shown = m_left->Cloud() ? m_left->Cloud()->toPlainText() : QString();
  if (m_right->Cloud() && !m_right->Cloud()->toPlainText().isEmpty())
    shown += QStringLiteral(" || ") + m_right->Cloud()->toPlainText();
  AppServices().TimestampLog(QStringLiteral("Top terms shown: ") + shown.simplified());
}

void CDlgStartTopItemsContainer::OnTermClicked(CDlgTopBegriffe* pane, int index) {
  IAppServices& app = AppServices();
  const bool loggedIn = app.IsLoggedIn();
  IMainView* view = GetMainView() ? GetMainView() : CurrentMainView();
  if (view) view->SetStartPageMode(!loggedIn);
  pane->SetDisabled(false);
  const QString term = pane->GetItem(index).text;
  if (!loggedIn) {
    // Greyed until the login: further clicks wait for it.
    pane->SetDisabled(true);
    // The leading 1 marks a term here, where the product pane passes 0 with a product type and no
    // text. An empty term leaves no pending start, yet the pane stays disabled.
    if (!term.isEmpty()) app.SetPendingStart(1, 1, term);
    return;
  }
  if (!term.isEmpty() && view) view->StartSearchFromText(term);
}

void CDlgStartTopItemsContainer::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_left) return;
  // At width 804 half is 400: the left pane covers 30 to 400, the right one 404 to 774, with
  // margins of 30 and a gap of 4. In a narrow pane the widths would turn negative, hence the lower
  // bound of 0.
  const int half = (width() - 4) / 2;
  m_left->setGeometry(30, 0, std::max(0, half - 30), height());
  m_right->setGeometry(half + 4, 0, std::max(0, width() - half - 4 - 30), height());
}

void CDlgStartTopItemsContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), zui::toQColor(startpage::Background(m_startPageMode)));
}
