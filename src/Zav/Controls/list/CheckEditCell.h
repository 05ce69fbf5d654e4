/*
 * Wraps a CCheckEditDlg as a list cell and forwards each call to it. The cell keeps no copy of the
 * values: texts, check marks and format live in the dialog's controls, so a getter reads what the
 * user last entered.
 */
#pragma once
// The check-and-text cell of the typed-cell list: an embedded check-edit
// dialog whose changes arrive at the list's owner as WM_LISTCELL_CHANGED
// with this cell.
#include "Controls/list/CheckEditDlg.h"
#include "Controls/list/ListCells.h"

class CZavListEntryItemCheckEditDialog : public CZavListEntryItemDialog {
 public:
  CZavListEntryItemCheckEditDialog(UINT cellId, CZavListControl* list, DWORD options, const QString& text, bool marked);

  // The cast holds because the constructor gives the base class nothing but a CCheckEditDlg.
  CCheckEditDlg* GetDlg() const { return static_cast<CCheckEditDlg*>(GetDialog()); }
  void SetCheck(bool checked) { GetDlg()->SetCheck(checked); }
  bool GetCheck() const { return GetDlg()->GetCheck(); }
  // A text that differs from the present one is reported like typing.
  void SetEditText(const QString& text, bool focus) { GetDlg()->SetText(text, focus); }
  QString GetEditText() const { return GetDlg()->GetText(); }
  void SetCheckImages(std::shared_ptr<const CImageList> images) { GetDlg()->SetCheckImages(std::move(images)); }
  void MakeTextBold() { GetDlg()->MakeTextBold(); }
  void EnableAll(bool enable) { GetDlg()->EnableAll(enable); }
  void SetRightCheck(bool checked) { GetDlg()->SetRightCheck(checked); }
  bool GetRightCheck() const { return GetDlg()->GetRightCheck(); }
  void SetEmptyMailCheck(bool checked) { GetDlg()->SetEmptyMailCheck(checked); }
  bool GetEmptyMailCheck() const { return GetDlg()->GetEmptyMailCheck(); }
  // A format that is not in the list changes nothing.
  void SetFormat(const QString& format) { GetDlg()->SetFormat(format); }
  QString GetFormat() const { return GetDlg()->GetFormat(); }
};
