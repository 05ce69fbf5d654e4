#pragma once
// The search center's term entry behind ISearchTermInput, for the panes of
// other tabs: without its earlier-searches button, its notices turned into
// the interface's callbacks.
#include "FrameManager/SearchTermInput.h"

#include <QPointer>

class CZavSuchbegriffCtrlDlg;
class CSearchTermInputHost;

class CSearchTermInput : public ISearchTermInput {
 public:
  explicit CSearchTermInput(QWidget* parent);
  ~CSearchTermInput() override;
  static std::unique_ptr<ISearchTermInput> Make(QWidget* parent);

  QWidget* Widget() override;
  QWidget* EditWidget() override;
  QString Text() override;
  void SetText(const QString& text) override;
  int PreferredHeight() override;
  bool HasFocus() override;
  bool OnEditCommand(UINT id) override;
  void OnUpdateEditCommand(zui::CmdUI* ui) override;
  bool SetColors(std::uint32_t background, std::uint32_t text, std::uint32_t frame, std::uint32_t selectedText,
                 std::uint32_t selected, std::uint32_t selectedTextNoFocus, std::uint32_t selectedNoFocus) override;
  bool IsFramed() override;
  void SetFramed(bool framed) override;
  CZavSuchbegriffCtrlDlg* Control() const { return m_control; }

 private:
  QPointer<CSearchTermInputHost> m_host;
  CZavSuchbegriffCtrlDlg* m_control;
  bool m_settingText = false;
};
