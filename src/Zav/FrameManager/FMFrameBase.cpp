/*
 * Answers a pane's questions and commands about its place by passing them to the parent splitter,
 * with fixed answers for a pane that has none. SetParentFrame decides which splitter that is, so
 * it comes before the rest. Size requests go to the parent frame of whatever kind. The guard flags
 * stop recursion when an overridden handler calls back into the entry point that called it.
 */
#include "FrameManager/FMFrameBase.h"

#include "FrameManager/FMSplitterBase.h"

void CFMFrameBase::SetParentFrame(CFMFrameBase* parent) {
  m_parentFrame = parent;
  // Stays null under a parent that is no splitter, such as a hosting view; the calls below then
  // give their fallback answers.
  m_parentSplitter = parent ? dynamic_cast<CFMSplitterBase*>(parent->GetOwnWnd()) : nullptr;
}

void CFMFrameBase::SetEnabled(int state, int argument) {
  if (m_guardSetEnabled) return;
  m_guardSetEnabled = true;
  OnSetEnabled(state, argument);
  m_guardSetEnabled = false;
}

void CFMFrameBase::CallParentHook(int argument) {
  if (m_guardCallParentHook) return;
  m_guardCallParentHook = true;
  OnParentHook(argument);
  m_guardCallParentHook = false;
}

bool CFMFrameBase::AdjustSize(zui::Size, int, bool, zui::Size, zui::Size&, int&) { return false; }

zui::Rect CFMFrameBase::WindowRect() const {
  return m_ownWnd ? zui::Rect::fromQRect(m_ownWnd->geometry()) : zui::Rect();
}

zui::Size CFMFrameBase::ClientSize() const {
  return m_ownWnd ? zui::Size{m_ownWnd->width(), m_ownWnd->height()} : zui::Size{};
}

bool CFMFrameBase::OnChildSizeRequest(CFMFrameBase*, zui::Size size) {
  if (!m_ownWnd) return false;
  const zui::Size client = ClientSize();
  // The window moves to its parent's origin but keeps its size: at 300 x 200, a child's request
  // for 400 x 200 answers false.
  m_ownWnd->setGeometry(0, 0, client.cx, client.cy);
  return size == client;
}

bool CFMFrameBase::CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) {
  const zui::Size client = ClientSize();
  if (out) *out = client;
  return size == client;
}

CFMPaneTitleWnd* CFMFrameBase::GetPaneTitleWnd() {
  return m_parentSplitter ? m_parentSplitter->GetTitleWndOf(this) : nullptr;
}

// A pane outside a splitter reports state 1.
int CFMFrameBase::GetPaneState() { return m_parentSplitter ? m_parentSplitter->GetPaneStateOf(this) : 1; }

bool CFMFrameBase::SetPaneState(int state, bool redraw) {
  return m_parentSplitter && m_parentSplitter->SetPaneStateOf(this, state, redraw);
}

bool CFMFrameBase::ChangePaneState(int state) {
  // A maximised pane refuses every change of state, even to the state it has.
  if (IsMaximized() == 1) return false;
  // A nested question is answered with true, which leaves the decision to the outer call.
  if (m_guardChangePaneState) return true;
  m_guardChangePaneState = true;
  const bool answer = GetPaneState() == state || OnChangePaneState(state);
  m_guardChangePaneState = false;
  return answer;
}

int CFMFrameBase::IsMaximized() { return m_parentSplitter ? m_parentSplitter->IsPaneMaximized(this) : 0; }

bool CFMFrameBase::MaximizePane(int state) {
  return m_parentSplitter && m_parentSplitter->MaximizePaneOf(this, state);
}

bool CFMFrameBase::CheckCanMaximize(int state) {
  if (m_guardCheckCanMaximize) return true;
  m_guardCheckCanMaximize = true;
  const bool answer = CanMaximize(state);
  m_guardCheckCanMaximize = false;
  return answer;
}

void CFMFrameBase::ActivatePane() {
  if (m_parentSplitter) m_parentSplitter->ActivatePaneOf(this);
}

bool CFMFrameBase::RequestSize(zui::Size size) {
  // Only a size negative in both dimensions is refused here; one negative value still reaches the
  // parent.
  if (size.cx < 0 && size.cy < 0) return false;
  if (WindowRect().GetSize() == size) return true;
  return m_parentFrame && m_parentFrame->OnChildSizeRequest(this, size);
}

bool CFMFrameBase::AskParentSize(zui::Size size, zui::Size* out) {
  return m_parentFrame && m_parentFrame->CompareClientSize(this, size, out);
}
