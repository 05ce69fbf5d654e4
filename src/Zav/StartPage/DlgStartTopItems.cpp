#include "StartPage/DlgStartTopItems.h"

#include "FrameManager/AppServices.h"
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

CTagCloud::CTagCloud(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void CTagCloud::SetItems(std::vector<CTagCloudItem> items, int minWeight, int maxWeight) {
  m_items = std::move(items);
  m_minWeight = minWeight;
  m_maxWeight = maxWeight;
  update();
}

void CTagCloud::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(zui::toQColor(m_startPageMode ? startpage::kGreyText : startpage::kInfoText));
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  const QFontMetrics titleMetrics(bold);
  painter.drawText(0, titleMetrics.ascent(), m_title);
  m_rects.assign(m_items.size(), QRect());
  int x = 0;
  int y = titleMetrics.height() + 6;
  int lineHeight = 0;
  const int range = std::max(1, m_maxWeight - m_minWeight);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    QFont f = font();
    f.setPointSizeF(font().pointSizeF() * (1.0 + 0.8 * (m_items[i].weight - m_minWeight) / range));
    const QFontMetrics metrics(f);
    const int w = metrics.horizontalAdvance(m_items[i].text);
    if (x > 0 && x + w > width()) {
      x = 0;
      y += lineHeight + 2;
      lineHeight = 0;
    }
    m_rects[i] = QRect(x, y, w, metrics.height());
    painter.setFont(f);
    painter.setPen(zui::toQColor(m_startPageMode ? startpage::kGreyLink : startpage::kLink));
    painter.drawText(x, y + metrics.ascent(), m_items[i].text);
    x += w + 10;
    lineHeight = std::max(lineHeight, metrics.height());
  }
}

void CTagCloud::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !onItemClicked) return;
  for (std::size_t i = 0; i < m_rects.size(); ++i)
    if (m_rects[i].contains(event->position().toPoint())) {
      onItemClicked(static_cast<int>(i));
      return;
    }
}

// ----- container -----

CDlgStartTopItemsContainer::CDlgStartTopItemsContainer() {
  SetMinSize(10, 50);
  SetMaxSize(10000, 10000);
}

bool CDlgStartTopItemsContainer::OnInitDialog() {
  m_left = new CTagCloud(this);
  m_right = new CTagCloud(this);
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
  for (CTagCloud* cloud : {m_left, m_right})
    if (cloud) {
      cloud->m_startPageMode = on;
      cloud->update();
    }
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
  auto fill = [](CTagCloud* cloud, const std::vector<CTagCloudItem>& items) {
    cloud->Clear();
    cloud->m_startPageMode = false;
    if (items.empty()) return;
    const auto [lowest, highest] = WeightRange(items);
    cloud->SetItems(items, lowest, highest);
  };
  fill(m_left, lists.topics);
  fill(m_right, lists.persons);
}

void CDlgStartTopItemsContainer::OnTermClicked(CTagCloud* cloud, int index) {
  IAppServices& app = AppServices();
  const bool loggedIn = app.IsLoggedIn();
  CZavView* view = GetMainView() ? GetMainView() : CZavView::GetView();
  if (view) view->SetStartPageMode(!loggedIn);
  cloud->m_startPageMode = false;
  const QString term =
      index >= 0 && index < static_cast<int>(cloud->Items().size()) ? cloud->Items()[index].text : QString();
  if (!loggedIn) {
    cloud->m_startPageMode = true;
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
