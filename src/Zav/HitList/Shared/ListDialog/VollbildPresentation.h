#pragma once
// The full-screen view as one of the dialog's hosted presentations: it
// shows the one hit the dialog hands it (row 0, its first attachment) and
// takes the commands of its context menu and tool bar.
#include "HitList/Shared/ListDialog/TLHostedPresentation.h"
#include "HitList/Shared/PictureList/VollbildView.h"

#include <memory>

class CVollbildPresentation : public ITLHostedPresentation, public zui::CommandTarget {
 public:
  explicit CVollbildPresentation(IVollbildOwner* owner) : m_view(std::make_unique<CVollbildView>()) {
    m_view->SetOwner(owner);
  }
  ~CVollbildPresentation() override { m_view->SetOwner(nullptr); }

  CVollbildView& View() { return *m_view; }

  void SetItem(int row, IZavTreffer* hit) override {
    if (hit) m_view->SetShownAttachment(hit, row, 0);
  }
  // The dialog asks for the hit of row 0 again when its count changes.
  void RemoveHits(const CRemovalMap&) override {}

  void SetTrefferCount(int count) override { m_view->SetTrefferCount(count); }
  int GetTrefferCount() override { return m_view->GetTrefferCount(); }
  void RemoveRowStyle(int bits) override { m_view->RemoveRowStyle(bits); }
  void OnUpdateCmdUI(zui::CmdUI& ui) override { m_view->OnUpdateCmdUI(ui); }
  CComPtr<IZavTreffer> GetSelectedTreffer(int n, bool restart, bool fetch, int* row) override {
    return m_view->GetSelectedTreffer(n, restart, fetch, row);
  }
  int GetSelectedIndex(int n, bool restart) override { return m_view->GetSelectedIndex(n, restart); }
  CComPtr<IZavTreffer> GetFocusTreffer() override { return m_view->GetFocusTreffer(); }
  CComPtr<IZavTreffer> GetTreffer(int row, bool fetch) override { return m_view->GetTreffer(row, fetch); }
  int FindTrefferIndex(IZavTreffer* hit, int mode) override { return m_view->FindTrefferIndex(hit, mode); }
  bool HasSelection() override { return m_view->HasSelection(); }
  bool CopyPictureToClipboard() override { return m_view->CopyPictureToClipboard(); }
  QWidget* GetWnd() override { return m_view.get(); }
  void StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) override {
    m_view->StartAnimation(std::move(event), notify);
  }
  void StopAnimation() override { m_view->StopAnimation(); }

  bool onCommand(UINT id) override { return m_view->onCommand(id); }
  bool onUpdateCommand(zui::CmdUI& ui) override { return m_view->onUpdateCommand(ui); }

 private:
  std::unique_ptr<CVollbildView> m_view;
};
