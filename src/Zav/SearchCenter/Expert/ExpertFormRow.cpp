#include "SearchCenter/Expert/ExpertFormRow.h"

#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"

CExpertFormRow::CExpertFormRow(QWidget* parent) : m_row(new CZavExpertenCtrlDlg(parent)) {
  // The form's field is fixed per row: the row names it instead of offering others.
  m_row->SetFieldChooser(false);
}

std::unique_ptr<IFieldGroupFormRow> CExpertFormRow::Make(QWidget* parent) {
  return std::make_unique<CExpertFormRow>(parent);
}

QWidget* CExpertFormRow::Widget() { return m_row; }

void CExpertFormRow::Configure(int kind, bool) {
  if (m_row) m_row->SetRowKind(kind);
}

void CExpertFormRow::SetFields(const std::vector<CComPtr<IZavDBEntry>>& fields) {
  if (m_row) m_row->SetFields(fields);
}

bool CExpertFormRow::Show(IZavDBEntry* field, const FormRowCondition& condition) {
  if (!m_row) return false;
  ExpertCondition shown;
  shown.op = condition.op;
  shown.value = condition.value;
  shown.fuzzy = condition.fuzzy;
  shown.field = CComPtr<IZavDBEntry>(field);
  try {
    m_row->SetCondition(shown);
  } catch (const CExpertRowRefused&) {
    return false;
  }
  return true;
}

QString CExpertFormRow::FieldCode() { return m_row ? m_row->GetFieldCode() : QString(); }

FormRowCondition CExpertFormRow::Condition() {
  if (!m_row) return {};
  const ExpertCondition read = m_row->GetCondition();
  return {read.op, read.value, read.fuzzy};
}
