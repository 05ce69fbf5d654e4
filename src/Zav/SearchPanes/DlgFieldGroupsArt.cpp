/*
 * Shows the field groups of a session in a combo box and tells the other panes of the tab which
 * one is chosen. The search pane hands its session in through SetRecherche, and a combo index is
 * also the index of that name in the session. A choice by the user goes back to the search pane,
 * which drops its session, makes a new one and passes it in here again without a refill, so the
 * choice stays.
 */
#include "SearchPanes/DlgFieldGroupsArt.h"

#include "Controls/edits/ZavComboBox.h"
#include "SearchPanes/DlgFieldGroupsSearchCenter.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QLabel>

namespace {
constexpr UINT IDS_FG_AREA = 24711;
constexpr int kFgPaneHeight = 65;
constexpr int kFgAreaColorFrame = 51;
} // namespace

CDlgFieldGroupsArt::CDlgFieldGroupsArt() {
  SetHelpBase(0x2500);
  SetMinSize(200, kFgPaneHeight);
  SetMaxSize(200, kFgPaneHeight);
  CZavDialogBase::SetDisplayMode(3);
}

CDlgFieldGroupsArt::~CDlgFieldGroupsArt() = default;

bool CDlgFieldGroupsArt::OnInitDialog() {
  m_label = new QLabel(zui::loadString(IDS_FG_AREA), this);
  m_combo = new CZavComboBox(this);
  m_combo->setObjectName(QStringLiteral("FieldGroupsArea"));
  m_label->setBuddy(m_combo);
  // The signal activated comes only from the user's choice, so the setCurrentIndex calls in code
  // start no search.
  connect(m_combo, &QComboBox::activated, this, [this] { OnSelEndOk(); });
  return true;
}

bool CDlgFieldGroupsArt::UpdateAppearance() {
  CZavDialogBase::UpdateAppearance();
  if (m_combo) m_combo->SetFrameColor(FrameServices().GetColor(kFgAreaColorFrame));
  return true;
}

void CDlgFieldGroupsArt::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  // A resize can come before OnInitDialog has made the controls.
  if (!m_combo) return;
  m_label->setGeometry(14, 7, width() - 28, 18);
  m_combo->setGeometry(14, 27, width() - 28, 24);
}

void CDlgFieldGroupsArt::SetRecherche(IZavRechercheFieldGroups* session, bool refill) {
  m_session = CComPtr<IZavRechercheFieldGroups>(session);
  if (!session || !refill || !m_combo) return;
  m_combo->clear();
  LONG names = 0;
  zav::com::Check(session->get_m_NrOfNames(&names));
  for (LONG i = 0; i < names; ++i) {
    CComBSTR name;
    zav::com::Check(session->get_m_Name(i, &name));
    m_combo->addItem(QString::fromStdU16String(std::u16string(name.view())));
  }
  // With no names the index is -1, and GetSelectedName then gives an empty string.
  m_combo->setCurrentIndex(names > 0 ? 0 : -1);
}

void CDlgFieldGroupsArt::RequestDefaultSize() {
  zui::Size minimum, maximum;
  GetMinMaxSize(minimum, maximum);
  RequestSize(minimum);
}

QString CDlgFieldGroupsArt::GetSelectedName() {
  if (!m_session || !m_combo) return {};
  LONG names = 0;
  const int index = m_combo->currentIndex();
  // The index is checked against the present session, which may list fewer names than the combo
  // box does. Failures here give an empty name, while SetRecherche throws.
  if (FAILED(m_session->get_m_NrOfNames(&names)) || index < 0 || index >= names) return {};
  CComBSTR name;
  if (FAILED(m_session->get_m_Name(index, &name))) return {};
  return QString::fromStdU16String(std::u16string(name.view()));
}

void CDlgFieldGroupsArt::OnSelEndOk() {
  auto* center = dynamic_cast<CDlgFieldGroupsSearchCenter*>(FrameSet().GetDlgFieldGroupsSearchCenter<CFMDialogBase>());
  if (!center) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  center->OnFieldGroupChanged();
  QApplication::restoreOverrideCursor();
  center->setFocus(Qt::OtherFocusReason);
}
