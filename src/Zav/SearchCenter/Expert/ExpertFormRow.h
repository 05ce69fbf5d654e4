#pragma once
// An expert condition row as a row of the field-group form.
#include "FrameManager/FieldGroupFormRows.h"

#include <QPointer>

class CZavExpertenCtrlDlg;

class CExpertFormRow : public IFieldGroupFormRow {
 public:
  explicit CExpertFormRow(QWidget* parent);

  QWidget* Widget() override;
  void Configure(const FormRowOptions& options) override;
  void SetColors(const FormRowColors& colors) override;
  void SetFields(const std::vector<CComPtr<IZavDBEntry>>& fields) override;
  bool Show(IZavDBEntry* field, const FormRowCondition& condition) override;
  QString FieldCode() override;
  FormRowCondition Condition() override;

  // The maker the program hands the field pane.
  static std::unique_ptr<IFieldGroupFormRow> Make(QWidget* parent);

 private:
  // The parent owns the window; the row may outlive it only while the pane goes.
  QPointer<CZavExpertenCtrlDlg> m_row;
};
