/*
 * Adapts an expert condition row to the field-group form by passing the form's options, colours,
 * fields and conditions on to the row widget. Conditions are converted between the form's and the
 * row's own structure in both directions, and the field travels separately, set through Show and
 * read back through FieldCode. Since Qt's parent may delete the widget first, the calls after
 * construction check the guarded pointer and then do nothing or return an empty result.
 */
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

void CExpertFormRow::Configure(const FormRowOptions& options) {
  if (!m_row) return;
  m_row->SetRowKind(options.kind);
  m_row->SetMode(options.kind);
  // Cleared first so that mappings from an earlier Configure do not survive beside the new ones.
  m_row->ClearTypeMapping();
  for (const auto& [from, to] : options.typeMap) m_row->SetTypeMapping(from, to);
  m_row->SetEmptyKinds(options.emptyTextKind, options.emptyChoiceKind);
  m_row->SetCaptionAbove(options.captionAbove);
}

void CExpertFormRow::SetColors(const FormRowColors& colors) {
  if (!m_row) return;
  m_row->SetColors(colors.background, colors.text, colors.frame);
  m_row->SetSelectionColors(colors.selectedText, colors.selected, colors.selectedTextNoFocus, colors.selectedNoFocus);
  if (m_row->IsFramed() != colors.editFrame) m_row->SetFramed(colors.editFrame);
  m_row->SetConfigureMode(false);
}

void CExpertFormRow::SetFields(const std::vector<CComPtr<IZavDBEntry>>& fields) {
  if (m_row) m_row->SetFields(fields);
}

// False means that the row is gone or refused the condition; after a refusal it still shows its
// previous one.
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
