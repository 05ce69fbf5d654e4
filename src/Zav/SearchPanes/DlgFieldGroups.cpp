#include "SearchPanes/DlgFieldGroups.h"

#include "SearchPanes/DlgFieldGroupsSearchCenter.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavExpertenTyp.h"

#include <QResizeEvent>

namespace fg = fieldgroups;

namespace {

constexpr int kFgMinWidth = 100;
constexpr int kFgMinHeight = 120;

QString FgText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

} // namespace

CDlgFieldGroups::CDlgFieldGroups() {
  SetHelpBase(0x2600);
  SetMinSize(kFgMinWidth, kFgMinHeight);
  CZavDialogBase::SetDisplayMode(3);
}

CDlgFieldGroups::~CDlgFieldGroups() = default;

bool CDlgFieldGroups::OnInitDialog() {
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_rows[i] = new CFieldGroupRow(this);
    m_rows[i]->setObjectName(QStringLiteral("FieldGroupRow%1").arg(i + 1));
    m_rows[i]->onChanged = [this] { OnRowChanged(); };
    m_rows[i]->hide();
  }
  Layout();
  return true;
}

void CDlgFieldGroups::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  Layout();
}

void CDlgFieldGroups::Layout() {
  const int shown = AssignedRows();
  if (shown == 0 || !m_rows[0]) return;
  // Side by side, each row as wide as the others, 10 pixels apart.
  const int gap = 10;
  const int rowWidth = std::max(50, (width() - gap * (shown + 1)) / shown);
  for (int i = 0; i < shown; ++i)
    m_rows[static_cast<std::size_t>(i)]->setGeometry(gap + i * (rowWidth + gap), 5, rowWidth, std::max(20, height() - 10));
}

int CDlgFieldGroups::AssignedRows() const {
  int n = 0;
  for (CFieldGroupRow* row : m_rows)
    if (row && !row->GetFieldCode().isEmpty()) ++n;
  return n;
}

bool CDlgFieldGroups::LoadFields(const QString& name, bool keep) {
  if (!m_session || !m_rows[0]) return false;
  const bool sameGroup = keep || name == m_groupName;
  m_groupName = name;
  std::vector<fg::Field> fields;
  if (IZavConnection* connection = SearchPaneSettings().Connection()) {
    CComPtr<IZavExpertenTyp> list;
    const CComBSTR group(CString(name.toStdU16String()));
    if (SUCCEEDED(connection->CalculateFields(nullptr, group, &list)) && list) {
      LONG count = 0;
      zav::com::Check(list->get_m_NrOfDBFelder(&count));
      for (LONG i = 0; i < count; ++i) {
        CComPtr<IZavDBEntry> field;
        zav::com::Check(list->get_m_DBFeld(i, &field));
        if (!field) continue;
        CComBSTR code, label;
        LONG priority = 0;
        zav::com::Check(field->get_m_Kuerzel(&code));
        zav::com::Check(field->get_m_Name(&label));
        zav::com::Check(field->get_m_Prioritaet(&priority));
        fields.push_back({FgText(code), FgText(label), priority});
      }
    }
  }
  // Without a field list from the server the fields are those its result names.
  if (fields.empty()) {
    LONG entries = 0;
    zav::com::Check(m_session->get_m_NrOfDynamicDBEntries(&entries));
    for (LONG i = 0; i < entries; ++i) {
      CComPtr<IZavDBEntry> entry;
      zav::com::Check(m_session->get_m_DynamicDBEntry(i, &entry));
      CComBSTR code;
      if (entry) zav::com::Check(entry->get_m_Name(&code));
      fields.push_back({FgText(code), FgText(code), 0});
    }
  }
  const std::vector<fg::Field> ordered = fg::RowOrder(std::move(fields));
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    CFieldGroupRow* row = m_rows[i];
    const bool assigned = i < ordered.size();
    const QString code = assigned ? ordered[i].code : QString();
    if (!sameGroup || row->GetFieldCode() != code) row->SetField(code, assigned ? ordered[i].name : QString());
    row->setVisible(assigned);
  }
  FillDynamicValues();
  Layout();
  update();
  return true;
}

void CDlgFieldGroups::FillDynamicValues() {
  if (!m_session) return;
  LONG entries = 0;
  zav::com::Check(m_session->get_m_NrOfDynamicDBEntries(&entries));
  for (CFieldGroupRow* row : m_rows) {
    if (!row || row->GetFieldCode().isEmpty()) continue;
    std::vector<CFieldGroupRow::Value> values;
    for (LONG i = 0; i < entries; ++i) {
      CComPtr<IZavDBEntry> entry;
      zav::com::Check(m_session->get_m_DynamicDBEntry(i, &entry));
      CComBSTR code;
      if (!entry || FAILED(entry->get_m_Name(&code)) || FgText(code) != row->GetFieldCode()) continue;
      LONG count = 0;
      zav::com::Check(entry->get_m_NrOfWerte(&count));
      for (LONG v = 0; v < count; ++v) {
        CComPtr<IZavDBEntry> value;
        zav::com::Check(entry->get_m_Wert(v, &value));
        if (!value) continue;
        CComBSTR text;
        LONG hits = -1;
        zav::com::Check(value->get_m_Value(&text));
        zav::com::Check(value->get_m_Anzahl(&hits));
        values.push_back({FgText(text), hits});
      }
    }
    row->SetValues(values);
  }
}

void CDlgFieldGroups::SendFieldValues() {
  if (!m_session) return;
  zav::com::Check(m_session->ClearExpertValues());
  for (CFieldGroupRow* row : m_rows) {
    if (!row || row->GetFieldCode().isEmpty()) continue;
    const CComBSTR code(CString(row->GetFieldCode().toStdU16String()));
    // One condition per ticked value (a row's values are alternatives); a
    // value holding the separator is several.
    for (const QString& chosen : row->ChosenValues())
      for (const QString& value : fg::SplitValues(chosen))
        zav::com::Check(m_session->AddExpertValue(code, CComBSTR(u"="), CComBSTR(CString(value.toStdU16String())), 0));
  }
}

void CDlgFieldGroups::OnRowChanged() {
  auto* center = dynamic_cast<CDlgFieldGroupsSearchCenter*>(FrameSet().GetDlgFieldGroupsSearchCenter<CFMDialogBase>());
  QWidget* focus = focusWidget();
  if (center) center->DoSuche(false, true, false, true);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}
