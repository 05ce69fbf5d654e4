#pragma once
// The hit-list page: per search area the article view (a list, or a table
// with one to ten lines per row), the order and focus of new articles,
// jumping and highlighting, read marks and the article preview.
#include "Options/OptionPageBase.h"

class COptTrefferliste : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_VIEW_GROUP = 1739, IDC_ASCENDING = 1198, IDC_DESCENDING = 1199, IDC_FOCUS_RECENT = 1200,
    IDC_FOCUS_OLDEST = 1201, IDC_JUMP = 1202, IDC_MARK_NEW = 1203, IDC_READ_MARK = 1204, IDC_PREVIEW = 1229,
    IDC_PREVIEW_LABEL = 11229, IDC_AREA_LABEL_BASE = 11300,
  };
  // The combos of areas 0 to 6.
  static constexpr UINT kAreaCombos[7] = {1194, 1196, 1234, 1235, 1232, 1233, 1236};
  explicit COptTrefferliste(const COptionsContext& context);

  // The combo entry of an area's list type and line count (-1: none fits), and back.
  static int ViewIndex(DWORD listType, DWORD lines);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

 private:
  bool m_inbox = false;
  int m_view[7] = {};
  int m_onTop = 1, m_focus = 1, m_jump = 1, m_markNew = 1, m_readMark = 1;
  int m_preview = 3; // option 5 as stored
};
