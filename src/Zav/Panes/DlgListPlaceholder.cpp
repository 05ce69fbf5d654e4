/*
 * Takes a search through SetSuche, keeps it with its kind and title, and shows the title and hit
 * count in one centred label. OnInitDialog creates that label; until then Show and resizeEvent
 * leave it alone, and a search set earlier appears as soon as it exists.
 */
#include "Panes/DlgListPlaceholder.h"

#include "FrameManager/FormatText.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "uikit/Strings.h"

#include <QLabel>

namespace {
constexpr UINT IDS_HIT_COUNT = 21051;
constexpr int kListTextSplitter = 181;
} // namespace

CDlgListPlaceholder::CDlgListPlaceholder() {
  setObjectName(QStringLiteral("CDlgList"));
  setAccessibleName(objectName());
}

bool CDlgListPlaceholder::OnInitDialog() {
  m_text = new QLabel(this);
  m_text->setObjectName(QStringLiteral("listText"));
  m_text->setAlignment(Qt::AlignCenter);
  m_text->setWordWrap(true);
  QFont bold = m_text->font();
  bold.setBold(true);
  m_text->setFont(bold);
  Show();
  return true;
}

void CDlgListPlaceholder::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_text) m_text->setGeometry(rect().adjusted(14, 14, -14, -14));
}

void CDlgListPlaceholder::SetSuche(IUnknown* search, IUnknown*, int kind, IUnknown*, const QString& title, int, int) {
  m_search = search;
  m_kind = kind;
  m_title = title;
  m_hits = 0;
  // A search without IZavSuche, or a count that cannot be read, leaves the 0 set above, so the
  // count of an earlier search does not stay.
  if (CComQIPtr<IZavSuche> result(search); result) {
    LONG count = 0;
    if (SUCCEEDED(result->get_m_NrOfTreffer(&count))) m_hits = count;
  }
  m_searchFlag = search != nullptr;
  Show();
  // A list that receives a search shows it: its area (with the message text) opens.
  if (search)
    if (CFMFrameBase* listText = FrameSet().FrameOf(kListTextSplitter); listText && listText->GetPaneState() == 0)
      listText->SetPaneState(1, false);
}

QString CDlgListPlaceholder::ShownText() const {
  // No search gives an empty text. An empty title drops the line break too and leaves the count
  // alone.
  if (!m_search) return {};
  const QString count = zui::FormatText(zui::loadString(IDS_HIT_COUNT), static_cast<int>(m_hits));
  return m_title.isEmpty() ? count : m_title + QLatin1String("\n") + count;
}

void CDlgListPlaceholder::Show() {
  if (m_text) m_text->setText(ShownText());
}
