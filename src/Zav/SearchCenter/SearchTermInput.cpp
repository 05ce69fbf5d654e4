/*
 * Wraps the search-term entry for the pane that uses it. A host widget stands between the two: the
 * entry sends its notices to its parent, the host passes them to onMessage, and the lambda set in
 * the constructor turns them into onChanged, onFocusLost and onEnter. Most other methods hand
 * straight on to the entry. The widgets belong to Qt's parent chain and are not deleted here.
 */
#include "SearchCenter/SearchTermInput.h"

#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"

#include <QApplication>
#include <QResizeEvent>

#include <utility>

// The entry's parent: it takes the entry's notices, which the entry sends
// to its parent window, and fills its own rectangle with the entry.
class CSearchTermInputHost : public QWidget, public zui::AppMessageHandler {
 public:
  explicit CSearchTermInputHost(QWidget* parent) : QWidget(parent) {}
  std::function<void(UINT, WPARAM)> onMessage;
  CZavSuchbegriffCtrlDlg* control = nullptr;

  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (onMessage) onMessage(message.message, message.wParam);
    return 0;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The control is set only after the host is built; a resize before that has nothing to lay
    // out.
    if (control) control->setGeometry(rect());
  }
};

CSearchTermInput::CSearchTermInput(QWidget* parent) : m_host(new CSearchTermInputHost(parent)) {
  m_control = new CZavSuchbegriffCtrlDlg(m_host);
  m_host->control = m_control;
  m_control->HistoryButton()->hide();
  m_host->onMessage = [this](UINT message, WPARAM wParam) {
    switch (message) {
      case WM_SB_TERM_CHANGED:
        // Text put in by SetText is not the user's change, so notices that arrive while the flag
        // is up are dropped.
        if (!m_settingText && onChanged) onChanged();
        return;
      case WM_SB_EDIT_KILLFOCUS:
        if (onFocusLost) onFocusLost();
        return;
      case WM_KEYDOWN:
        // Enter first goes to an offered suggestion, even with no onEnter set; only when
        // CommitSuggestion returns false does the pane hear of it.
        if (wParam == VK_RETURN && !m_control->CommitSuggestion() && onEnter) onEnter();
        return;
      default: return;
    }
  };
}

CSearchTermInput::~CSearchTermInput() {
  // The pane's windows go after it: the entry's last notices reach nobody.
  if (m_host) m_host->onMessage = nullptr;
}

std::unique_ptr<ISearchTermInput> CSearchTermInput::Make(QWidget* parent) { return std::make_unique<CSearchTermInput>(parent); }

QWidget* CSearchTermInput::Widget() { return m_host.data(); }
QWidget* CSearchTermInput::EditWidget() { return m_control->CurrentEdit(); }
QString CSearchTermInput::Text() { return m_control->GetSuchbegriff(); }

void CSearchTermInput::SetText(const QString& text) {
  // The old value is put back rather than false, so a nested call does not lower the flag while
  // the outer one is still setting text.
  const bool setting = std::exchange(m_settingText, true);
  m_control->SetSuchbegriff(text);
  m_settingText = setting;
}

int CSearchTermInput::PreferredHeight() { return m_control->GetHeightForLines(0); }

bool CSearchTermInput::HasFocus() {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == m_host || m_host->isAncestorOf(focus));
}

bool CSearchTermInput::OnEditCommand(UINT id) { return m_control->OnEditCommand(id); }
void CSearchTermInput::OnUpdateEditCommand(zui::CmdUI* ui) { m_control->OnUpdateEditCommand(ui); }

bool CSearchTermInput::SetColors(std::uint32_t background, std::uint32_t text, std::uint32_t frame, std::uint32_t selectedText,
                                 std::uint32_t selected, std::uint32_t selectedTextNoFocus, std::uint32_t selectedNoFocus) {
  SelectionColors selection;
  selection.selectedText = selectedText;
  selection.selectedBack = selected;
  selection.selectedTextNoFocus = selectedTextNoFocus;
  selection.selectedBackNoFocus = selectedNoFocus;
  // The frame colour comes third in this method but last in the control's call; the colours share
  // one integer type here, so a mix-up would compile.
  return m_control->SetColors(background, text, selection, frame);
}

bool CSearchTermInput::IsFramed() { return m_control->IsFramed(); }
void CSearchTermInput::SetFramed(bool framed) { m_control->SetFramed(framed); }
