/*
 * Adapts one picture list widget to the presentation interface, so a host can drive it without
 * knowing its class. The widget is made in the constructor and owned through m_list, and the
 * overrides reach it without a null check. Rows, selection, focus and scroll position live in the
 * widget; nothing is cached here, so a query is answered from its present state.
 */
#pragma once
// The gallery as one of the dialog's hosted presentations: every call of the
// presentation interface goes to the picture list, a fetched hit becomes
// its entry, and hits that left the search are taken out from the last one
// so that the indexes still to be removed stay valid.
#include "HitList/Shared/ListDialog/TLHostedPresentation.h"
#include "HitList/Shared/PictureList/PictureListbox.h"

#include <memory>

class CPictureListPresentation : public ITLHostedPresentation {
 public:
  explicit CPictureListPresentation(IPictureListOwner* owner);
  ~CPictureListPresentation() override;

  // For callers that need more than the interface offers; the reference is good only while this
  // object lives.
  CPictureListbox& Gallery() { return *m_list; }

  // A null hit is ignored and leaves the row's entry as it was.
  void SetItem(int row, IZavTreffer* hit) override;
  // The map is read by hit index, and a negative entry means the hit has gone: entries {0, -1, 1,
  // -1} remove hit 3, then hit 1.
  void RemoveHits(const CRemovalMap& map) override;

  void Redraw() override { m_list->Redraw(); }
  void SetTrefferCount(int count) override { m_list->SetTrefferCount(count); }
  int GetTrefferCount() override { return m_list->GetTrefferCount(); }
  void SetCurSel(int row, bool scroll) override { m_list->SetCurSel(row, scroll); }
  int GetCurSel() override { return m_list->GetCurSel(); }
  void RemoveRowStyle(int bits) override { m_list->RemoveRowStyle(bits); }
  void OnUpdateCmdUI(zui::CmdUI& ui) override { m_list->OnUpdateCmdUI(ui); }
  int GetFocusTrefferIndex() override { return m_list->GetFocusTrefferIndex(); }
  int GetTrefferIndex(int row) override { return m_list->GetTrefferIndex(row); }
  int SetFocusIndex(int row) override { return m_list->SetFocusIndex(row); }
  CComPtr<IZavTreffer> GetSelectedTreffer(int n, bool restart, bool fetch, int* row) override {
    return m_list->GetSelectedTreffer(n, restart, fetch, row);
  }
  int GetSelectedIndex(int n, bool restart) override { return m_list->GetSelectedIndex(n, restart); }
  CComPtr<IZavTreffer> GetFocusTreffer() override { return m_list->GetFocusTreffer(); }
  CComPtr<IZavTreffer> GetTreffer(int row, bool fetch) override { return m_list->GetTreffer(row, fetch); }
  int FindTrefferIndex(IZavTreffer* hit, int mode) override { return m_list->FindTrefferIndex(hit, mode); }
  int GetCurAttachmentIndex() override { return m_list->GetCurAttachmentIndex(); }
  bool HasCurPictureMark() override { return m_list->HasCurPictureMark(); }
  bool IsSelectionEmpty() override { return m_list->IsSelectionEmpty(); }
  bool HasSelection() override { return m_list->HasSelection(); }
  int GetSelectedCount() override { return m_list->GetSelectedCount(); }
  int InsertTreffer(bool atTop) override { return m_list->InsertTreffer(atTop); }
  bool CopyPictureToClipboard() override { return m_list->CopyPictureToClipboard(); }
  // Lends the widget, ownership stays with m_list. If it is put under a Qt parent, this object
  // must be destroyed before that parent, since a parent deletes its children too.
  QWidget* GetWnd() override { return m_list.get(); }
  void StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) override {
    m_list->StartAnimation(std::move(event), notify);
  }
  void StopAnimation() override { m_list->StopAnimation(); }
  int GetTopIndex() override { return m_list->GetTopIndex(); }
  void SetTopIndex(int row) override { m_list->SetTopIndex(row); }
  bool SetRedraw(bool on) override { return m_list->SetRedraw(on); }
  void SetMultiSelect(bool on) override { m_list->SetMultiSelect(on); }
  void SelectAll(bool select) override { m_list->SelectAll(select); }
  QStringList GetSelectedPictureFiles() override { return m_list->GetSelectedPictureFiles(); }

 private:
  // Set once in the constructor and not replaced, which the unchecked forwarding relies on.
  std::unique_ptr<CPictureListbox> m_list;
};
