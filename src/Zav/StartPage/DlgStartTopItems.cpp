#include "StartPage/DlgStartTopItems.h"

#include "FrameManager/AppServices.h"
#include "SearchControls/SearchControlMessages.h"
#include "StartPage/StartPageLook.h"
#include "View/ZavView.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {
constexpr int kPerson = 80;
constexpr int kTopic = 84;
constexpr UINT IDS_TOP_TOPICS = 369;
constexpr UINT IDS_TOP_PERSONS = 573;
} // namespace

// ----- cloud -----

CTopTermsCloud::CTopTermsCloud(QWidget* parent) : QWidget(parent) {
  m_cloud = new CTagCloudRichEdit(this);
  m_cloud->Init(false);
}

int CTopTermsCloud::TitleHeight() const {
  QFont bold = font();
  bold.setBold(true);
  return QFontMetrics(bold).height() + 6;
}

void CTopTermsCloud::SetItems(const std::vector<CTagCloudItem>& items, int minWeight, int maxWeight) {
  m_cloud->Clear();
  m_cloud->SetMinWeight(minWeight);
  m_cloud->SetMaxWeight(maxWeight);
  m_cloud->SetItems(items);
}

void CTopTermsCloud::SetStartPageMode(bool on) {
  m_startPageMode = on;
  m_cloud->SetDisabled(on);
  update();
}

LRESULT CTopTermsCloud::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_TAGCLOUD_CLICKED) return 0;
  if (onItemClicked) onItemClicked(static_cast<int>(message.lParam));
  return 0;
}

void CTopTermsCloud::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(zui::toQColor(m_startPageMode ? startpage::kGreyText : startpage::kInfoText));
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(0, QFontMetrics(bold).ascent(), m_title);
}

void CTopTermsCloud::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int top = TitleHeight();
  m_cloud->setGeometry(0, top, width(), std::max(0, height() - top));
}

// ----- container -----

CDlgStartTopItemsContainer::CDlgStartTopItemsContainer() {
  SetMinSize(10, 50);
  SetMaxSize(10000, 10000);
}

bool CDlgStartTopItemsContainer::OnInitDialog() {
  m_left = new CTopTermsCloud(this);
  m_right = new CTopTermsCloud(this);
  m_left->onItemClicked = [this](int index) { OnTermClicked(m_left, index); };
  m_right->onItemClicked = [this](int index) { OnTermClicked(m_right, index); };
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
  for (CTopTermsCloud* cloud : {m_left, m_right})
    if (cloud) cloud->SetStartPageMode(on);
  update();
}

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
  for (const auto& [type, item] : terms) {
    if (type != kTopic) continue;
    const bool namesAPerson = std::any_of(personWords.begin(), personWords.end(), [&](const QString& word) {
      return !word.isEmpty() && word.compare(item.text.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (!namesAPerson) result.topics.push_back(item);
  }
  return result;
}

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

void CDlgStartTopItemsContainer::LoadTopItems() {
  IAppServices& app = AppServices();
  if (!app.HasConnection() || !m_left) return;
  QString user = app.GetUserName();
  if (user.isEmpty()) {
    QString password, monitoring;
    app.GetRememberedLogin(false, user, password, monitoring);
  }
  std::vector<std::pair<int, CTagCloudItem>> terms;
  for (const TopTerm& term : app.TopTerms(user)) terms.push_back({term.type, {term.name, term.weight}});
  const TopTerms lists = SplitTopTerms(terms);
  auto fill = [](CTopTermsCloud* cloud, const std::vector<CTagCloudItem>& items) {
    cloud->Clear();
    cloud->SetStartPageMode(false);
    if (items.empty()) return;
    const auto [lowest, highest] = WeightRange(items);
    cloud->SetItems(items, lowest, highest);
  };
  fill(m_left, lists.topics);
  fill(m_right, lists.persons);
}

void CDlgStartTopItemsContainer::OnTermClicked(CTopTermsCloud* cloud, int index) {
  IAppServices& app = AppServices();
  const bool loggedIn = app.IsLoggedIn();
  CZavView* view = GetMainView() ? GetMainView() : CZavView::GetView();
  if (view) view->SetStartPageMode(!loggedIn);
  cloud->SetStartPageMode(false);
  const QString term = cloud->GetItem(index).text;
  if (!loggedIn) {
    cloud->SetStartPageMode(true);
    if (!term.isEmpty()) app.SetPendingStart(1, 1, term);
    return;
  }
  if (!term.isEmpty() && view) view->StartSearchFromText(term);
}

void CDlgStartTopItemsContainer::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_left) return;
  const int half = (width() - 4) / 2;
  m_left->setGeometry(30, 0, std::max(0, half - 30), height());
  m_right->setGeometry(half + 4, 0, std::max(0, width() - half - 4 - 30), height());
}

void CDlgStartTopItemsContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), zui::toQColor(startpage::Background(m_startPageMode)));
}
