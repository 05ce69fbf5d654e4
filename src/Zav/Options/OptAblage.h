#pragma once
// The folders page: the delete button on a folder's tab and the questions
// before folders and articles are deleted.
#include "Options/OptionPageBase.h"

class COptAblage : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT { IDC_TAB_DELETE = 1201, IDC_FOLDER_DELETE = 1202, IDC_ARTICLE_DELETE = 1604 };
  explicit COptAblage(const COptionsContext& context);

 protected:
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

 private:
  int m_values[3] = {1, 1, 0};
};
