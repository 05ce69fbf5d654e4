/*
 * Fills a strip of buttons and a combo box with the connection's external providers and repeats
 * the list's search in the one picked. OnInitDialog creates the controls and reads the providers;
 * UpdateAppearance sorts them, and Arrange, FillControls and PositionControls lay them out again
 * on a change of look or width. The controls carry only indices into m_providers, so a new order
 * must be followed by FillControls. UpdateLabel renews the label for a new search and may open the
 * pane, with ShouldShow weighing term, providers and stored placement.
 */
#include "SearchPanes/DlgExternSearch.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "SearchPanes/SucheRefs.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>

namespace xs = externsearch;

namespace {

constexpr UINT IDS_XS_LABEL = 791;
constexpr UINT IDS_XS_COMBO_FIRST = 24709;
const QString kXsPaneName = QStringLiteral("ExternSearch");
// The controls' places as the pane's template has them.
constexpr int kXsLeft = 8;
constexpr int kXsButtonWidth = 150;
constexpr int kXsButtonHeight = 22;
constexpr int kXsGap = 8;
constexpr int kXsLabelHeight = 16;

QString XsText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

QString XsNameOf(IZavQuelle* provider) {
  CComBSTR name;
  if (provider) provider->get_m_Name(&name);
  return XsText(name);
}

} // namespace

CDlgExternSearch::CDlgExternSearch() {
  SetMinSize(0, kHeight);
  SetMaxSize(10000, kHeight);
}

CDlgExternSearch::~CDlgExternSearch() = default;

bool CDlgExternSearch::OnInitDialog() {
  m_label = new QLabel(zui::loadString(IDS_XS_LABEL).replace(QStringLiteral("%s"), QString()), this);
  m_label->setObjectName(QStringLiteral("ExternSearchLabel"));
  m_label->setGeometry(kXsLeft, 4, width(), kXsLabelHeight);
  for (int i = 0; i < xs::kButtons; ++i) {
    auto* button = new CExternSearchButton(this);
    button->setObjectName(QStringLiteral("ExternSearchButton%1").arg(i + 1));
    button->setGeometry(kXsLeft + i * (kXsButtonWidth + kXsGap), kXsLabelHeight + 8, kXsButtonWidth, kXsButtonHeight);
    // The index is read at the click, not captured here, so a button refilled by FillControls
    // starts the provider it now shows.
    connect(button, &QPushButton::clicked, this, [this, button] { StartExternSearch(button->m_provider); });
    m_buttons[static_cast<std::size_t>(i)] = button;
  }
  m_combo = new QComboBox(this);
  m_combo->setObjectName(QStringLiteral("ExternSearchCombo"));
  m_combo->setGeometry(kXsLeft, kXsLabelHeight + 8, kXsButtonWidth, kXsButtonHeight);
  // Acts once the drop-down has closed.
  connect(m_combo, &QComboBox::activated, this,
          [this] { QMetaObject::invokeMethod(this, [this] { OnComboCommand(); }, Qt::QueuedConnection); });
  ReadProviders();
  SortProviders();
  UpdateAppearance();
  return true;
}

void CDlgExternSearch::ReadProviders() {
  IZavConnection* connection = SearchPaneSettings().Connection();
  if (!connection) return;
  // A failing call ends the list: the providers read so far are offered.
  LONG count = 0;
  if (FAILED(connection->get_m_NrOfExternProviders(&count))) return;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> provider;
    if (FAILED(connection->get_m_ExternProvider(i, &provider)) || !provider) return;
    m_providers.push_back(provider);
  }
}

void CDlgExternSearch::SortProviders() {
  // codes and m_providers run in parallel: the rule returns positions in codes, which serve as
  // positions in m_providers. For codes A, B, C and a result of 2, 0, 1 the vector becomes C, A,
  // B.
  QStringList codes;
  for (const CComPtr<IZavQuelle>& provider : m_providers) {
    CComBSTR code;
    provider->get_m_Kuerzel(&code);
    codes << XsText(code);
  }
  std::vector<CComPtr<IZavQuelle>> sorted;
  for (int index : xs::SortedProviders(codes, SearchPaneSettings().GetDefaultProvider()))
    sorted.push_back(m_providers[static_cast<std::size_t>(index)]);
  m_providers = std::move(sorted);
}

bool CDlgExternSearch::UpdateAppearance() {
  CZavDialogBase::UpdateAppearance();
  if (!m_label) return true;
  SortProviders();
  Arrange(width());
  PositionControls();
  return true;
}

void CDlgExternSearch::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_buttons[0]) return;
  Arrange(event->size().width());
  PositionControls();
}

void CDlgExternSearch::Arrange(int width) {
  m_hidden = false;
  int fits = 0;
  // A button fits when its right edge lies inside the width. The edges end at 158, 316 and 474, so
  // a width of 400 counts 2, and exactly 316 counts 1. The 1 is added because QRect::right() is
  // left plus width minus 1.
  for (CExternSearchButton* button : m_buttons)
    if (button->geometry().right() + 1 < width) ++fits;
  const xs::Arrangement arrangement = xs::Arrange(fits, static_cast<int>(m_providers.size()));
  m_label->setVisible(arrangement.label);
  for (int i = 0; i < xs::kButtons; ++i) m_buttons[static_cast<std::size_t>(i)]->setVisible(arrangement.buttons[static_cast<std::size_t>(i)]);
  if (arrangement.combo) m_combo->move(m_buttons[static_cast<std::size_t>(arrangement.comboAt)]->pos());
  m_combo->setVisible(arrangement.combo);
  m_hidden = arrangement.hidden;
  FillControls(arrangement);
}

void CDlgExternSearch::FillControls(const xs::Arrangement& arrangement) {
  m_combo->clear();
  // Entry 0 is the caption with -1 as its data, which OnComboCommand takes for no choice.
  m_combo->addItem(zui::loadString(IDS_XS_COMBO_FIRST), -1);
  int next = 0;
  // With 5 providers and filled at 2, the buttons get 0 and 1 and the combo entries 2, 3 and 4.
  // Without a combo the rest is not offered.
  for (; next < arrangement.filled && next < static_cast<int>(m_providers.size()); ++next) {
    CExternSearchButton* button = m_buttons[static_cast<std::size_t>(next)];
    button->setText(XsNameOf(m_providers[static_cast<std::size_t>(next)]));
    button->m_provider = next;
  }
  if (arrangement.combo)
    for (int i = next; i < static_cast<int>(m_providers.size()); ++i)
      m_combo->addItem(XsNameOf(m_providers[static_cast<std::size_t>(i)]), i);
  m_combo->setCurrentIndex(0);
}

void CDlgExternSearch::PositionControls() {
  if (!m_label) return;
  m_label->setGeometry(m_label->x(), 4, width() - m_label->x(), m_label->height());
  const int y = m_label->height() + 8;
  for (CExternSearchButton* button : m_buttons) button->move(button->x(), y);
  m_combo->move(m_combo->x(), y);
  const int button1 = m_buttons[0]->width();
  // One and a half button widths, 225 for 150, unless the pane ends sooner: at x 324 in a pane 500
  // wide, 500 - 8 - 324 leaves 168.
  m_combo->resize(std::min(button1 * 3 / 2, width() - m_buttons[0]->x() - m_combo->x()), m_combo->height());
}

void CDlgExternSearch::UpdateLabel(IUnknown* search) {
  (void)search; // the list's search, which GetSearchTerm reads from the list itself
  m_labelTerm = GetSearchTerm();
  if (m_label) m_label->setText(zui::loadString(IDS_XS_LABEL).replace(QStringLiteral("%s"), m_labelTerm));
  // The first search of a tab gives the pane something to offer: it opens
  // unless the user closed it for this kind (closing stays the user's).
  if (ShouldShow() && GetPaneState() != 1) SetPaneState(1, true);
}

QString CDlgExternSearch::GetSearchTerm() {
  auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>());
  // A missing list, search, template or term all end in the empty string, which ShouldShow takes
  // as nothing to offer.
  CComPtr<IZavSuche> search = list ? AsSuche(list->GetSearch().get()) : CComPtr<IZavSuche>();
  if (!search) return {};
  CComPtr<IZavSuchvorlage> vorlage;
  if (FAILED(search->get_m_Suchvorlage(&vorlage)) || !vorlage) return {};
  CComBSTR term;
  if (FAILED(vorlage->get_m_Suchbegriff(&term))) return {};
  return XsText(term);
}

int CDlgExternSearch::SearchCenterMode() {
  auto* center = PaneAs<ISearchCenterPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  return center ? center->GetRechercheType() : -1;
}

bool CDlgExternSearch::ShouldShow() {
  if (m_hidden) return false;
  const int mode = SearchCenterMode();
  // Without a search center there is no stored choice to respect, so the pane counts as left open.
  const DWORD open = mode >= 0 ? FrameServices().GetDlgPlacement(mode, kXsPaneName) : 1;
  if (!GetSearchTerm().isEmpty() && !m_providers.empty()) {
    SetMinSize(0, kHeight);
    SetMaxSize(10000, kHeight);
    return open == 1;
  }
  // The zero maximum height folds the pane away and also tells OnSetEnabled that this closing was
  // not the user's.
  SetMinSize(0, 0);
  SetMaxSize(10000, 0);
  return false;
}

void CDlgExternSearch::OnSetEnabled(int state, int remember) {
  CZavDialogBase::OnSetEnabled(state, remember);
  zui::Size minimum, maximum;
  GetMinMaxSize(minimum, maximum);
  const int mode = SearchCenterMode();
  // When ShouldShow has set the maximum height to 0 for lack of a term or provider, storing would
  // overwrite the user's choice with closed, so nothing is stored then.
  if (remember && maximum.cy > 0 && mode >= 0)
    FrameServices().PutDlgPlacement(mode, kXsPaneName, state == 1 ? 1 : 0);
}

bool CDlgExternSearch::OnCommandEx(UINT id) {
  if (id != kComboCommand) return CZavDialogBase::OnCommandEx(id);
  OnComboCommand();
  return true;
}

void CDlgExternSearch::OnComboCommand() {
  if (!m_combo) return;
  const int selected = m_combo->currentIndex();
  // The choice is read before the reset to the caption. The reset does not trigger this method
  // again, since Qt emits activated only for the user's own picks.
  const int provider = selected > 0 ? m_combo->itemData(selected).toInt() : -1;
  m_combo->setCurrentIndex(0);
  if (provider >= 0) StartExternSearch(provider);
}

void CDlgExternSearch::StartExternSearch(int provider) {
  if (provider < 0 || provider >= static_cast<int>(m_providers.size())) return;
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>());
  if (!center || !list) return;
  const SearchRef current = list->GetSearch();
  if (!current) return;
  // Holds its own reference, as SortProviders may replace m_providers while the search runs.
  const CComPtr<IZavQuelle> source = m_providers[static_cast<std::size_t>(provider)];
  // The search runs on a worker behind the wait dialog: the pane may go meanwhile.
  const QPointer<CDlgExternSearch> alive(this);
  const SearchRef found = center->RunSourceSearch(current.get(), source.get(), QString());
  // alive is tested before GetDocument, a member call that needs the pane still to exist.
  if (!found || !alive) return;
  if (CZavDoc* document = GetDocument()) document->ShowTextSearch(found.get());
}
