/*
 * Keeps a layout as a tree of nodes, leaves for pane dialogs and inner nodes for splitters, and
 * turns it into windows. Create goes down the tree, takes each window from the node's factory and
 * ties it to the layout root and its parent frame; Attach renews these ties for windows that exist
 * already. Store and Load visit the nodes in the same order, so an archive fits only a tree of the
 * same shape. A node that is destroyed gives its window back to its factory.
 */
#include "FrameManager/FMFrameInfo.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/OverlapContainer.h"
#include "FrameManager/PaneTitleWnd.h"
#include "uikit/Color.h"

namespace {

// Windows hidden on re-parenting keep their visibility through setParent.
void Reparent(QWidget* window, QWidget* parent) {
  // setParent hides a widget, so the state is read first. isHidden tells the window's own state;
  // isVisible would also be false under a hidden parent, and the window would then stay hidden in
  // its new place.
  const bool visible = !window->isHidden();
  window->setParent(parent);
  if (visible) window->show();
}

// Bit 1 stands for pane states and bit 2 for the layout, so both together give 3. Load reads this
// word to learn what follows in the archive.
DWORD FlagWord(bool withPaneState, bool withLayout) { return (withPaneState ? 1u : 0u) | (withLayout ? 2u : 0u); }

} // namespace

// ----- CFMFrameInfo -----

CFMFrameInfo::CFMFrameInfo(int nodeId, const QString& name, IFrameFactory* factory, int frameId)
    : m_nodeId(nodeId), m_name(name), m_factory(factory), m_frameId(frameId) {}

CFMFrameInfo::~CFMFrameInfo() {
  m_titleProperties.reset();
  m_nodeId = kDestroyedNodeId;
  m_name.clear();
}

CFMFrameInfo* CFMFrameInfo::FindById(int nodeId) { return m_nodeId == nodeId ? this : nullptr; }
CFMFrameInfo* CFMFrameInfo::FindByFrameId(int frameId) { return m_frameId == frameId ? this : nullptr; }
// Only the node's own window matches, not the controls inside it. The null test keeps a node
// without a window from matching a null argument.
bool CFMFrameInfo::ContainsWnd(const QWidget* window) const { return window && GetWindow() == window; }

void CFMFrameInfo::SetTitleProperties(CFMPaneTitleProperties* properties) {
  // The node owns the properties. Resetting to the pointer already held would delete the object
  // and keep its address.
  if (properties == m_titleProperties.get()) return;
  m_titleProperties.reset(properties);
}

// ----- CFMFrameInfoDialog -----

CFMFrameInfoDialog::CFMFrameInfoDialog(int nodeId, const QString& name, IFrameFactory* factory, int frameId)
    : CFMFrameInfo(nodeId, name, factory, frameId), m_bkColor(zui::GetSysColor(zui::COLOR_BTNFACE)) {}

CFMFrameInfoDialog::~CFMFrameInfoDialog() {
  if (m_factory && m_dialog) {
    // The ties are cut before the factory gets the pane, so that a pane living on does not point
    // into a layout that is gone.
    m_dialog->SetFrameInfo(nullptr);
    m_dialog->SetParentFrame(nullptr);
    m_factory->DestroyFrame(m_dialog, m_frameId);
  }
  m_dialog = nullptr;
}

QWidget* CFMFrameInfoDialog::GetWindow() const { return m_dialog; }
CFMFrameBase* CFMFrameInfoDialog::GetFrame() const { return m_dialog; }

bool CFMFrameInfoDialog::Instantiate() {
  if (!m_factory) return false;
  QWidget* object = m_factory->CreateFrame(m_frameId);
  // The cast also gives null when the factory delivered nothing, so one test covers both cases.
  auto* pane = dynamic_cast<CFMDialogBase*>(object);
  if (!pane) {
    // Something other than a pane: give it back rather than lose it.
    if (object) m_factory->DestroyFrame(object, m_frameId);
    return false;
  }
  pane->SetFactory(m_factory);
  m_dialog = pane;
  return true;
}

bool CFMFrameInfoDialog::CreateWnd(CFMDialogBase* pane) {
  // A pane that already has its window only changes its parent and keeps its content; OnInitDialog
  // does not run again. The background colour is set either way.
  if (pane->HasWindow()) {
    if (pane->parentWidget() != m_parentWnd) Reparent(pane, m_parentWnd);
  } else if (!pane->CreateDlg(m_parentWnd)) {
    return false;
  }
  pane->SetBkColor(m_bkColor);
  return true;
}

CFMFrameBase* CFMFrameInfoDialog::Create(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame) {
  if (!parentFrame || !layoutRoot || !parentFrame->GetOwnWnd()) return nullptr;
  if (!Instantiate()) return nullptr;
  m_parentWnd = parentFrame->GetOwnWnd();
  if (!CreateWnd(m_dialog)) {
    delete m_dialog;
    // Cleared so that the destructor does not hand the deleted pane to the factory.
    m_dialog = nullptr;
    return nullptr;
  }
  m_dialog->SetFrameInfo(layoutRoot);
  m_dialog->SetParentFrame(parentFrame);
  return m_dialog;
}

// Without parentWnd the pane is hidden but stays the child of its old parent, while its frame ties
// are renewed all the same. A later Attach with a window does not show it by itself, since
// Reparent shows only what was not hidden.
void CFMFrameInfoDialog::Attach(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame, QWidget* parentWnd) {
  if (!m_dialog) return;
  if (parentWnd) Reparent(m_dialog, parentWnd);
  else m_dialog->hide();
  m_dialog->SetFrameInfo(layoutRoot);
  m_dialog->SetParentFrame(parentFrame);
}

bool CFMFrameInfoDialog::Store(CArchive& ar, bool withPaneState, bool withLayout) {
  if (!m_dialog) return false;
  // The flag word is written even when no pane state follows, because Load reads one at every
  // node.
  ar << FlagWord(withPaneState, withLayout);
  return withPaneState ? m_dialog->StorePaneState(ar) : true;
}

bool CFMFrameInfoDialog::Load(CArchive& ar) {
  if (!m_dialog) return false;
  DWORD flags = 0;
  ar >> flags;
  // What is read depends on the flags in the archive, so an archive without pane states loads with
  // success and leaves the pane as it is.
  return (flags & 1) ? m_dialog->LoadPaneState(ar) : true;
}

bool CFMFrameInfoDialog::UpdateAppearance() { return m_dialog && m_dialog->UpdateAppearance(); }

// Puts a fresh pane from the factory in the place of the present one and returns the old pane,
// hidden and disabled. The node no longer holds the old pane, so the caller has to deal with it.
// It is returned even when no new pane could be made, and the node is then left without one.
CFMDialogBase* CFMFrameInfoDialog::Recreate() {
  if (!m_parentWnd) return nullptr;
  CFMDialogBase* old = m_dialog;
  if (old) old->PrepareRecreate();
  QWidget* parent = m_parentWnd;
  // Painting of the parent is held back until the exchange is complete; nothing may return before
  // the matching call at the end.
  parent->setUpdatesEnabled(false);
  const QRect placement = old ? old->geometry() : QRect();
  const bool wasVisible = old && !old->isHidden();
  const bool wasEnabled = !old || old->isEnabled();
  // Instantiate leaves m_dialog alone when it fails. Without this line the old pane would then
  // pass for the new one below.
  m_dialog = nullptr;
  const bool got = Instantiate();
  if (old) {
    old->hide();
    old->setEnabled(false);
  }
  if (m_parentWnd && got && !CreateWnd(m_dialog)) {
    delete m_dialog;
    m_dialog = nullptr;
  }
  if (m_dialog) {
    // The pane sits either directly in the splitter or in an overlap container belonging to it; in
    // both cases it is the splitter that has to learn of the new pane.
    if (auto* splitter = dynamic_cast<CFMSplitterBase*>(parent)) splitter->ReplacePane(old, m_dialog);
    else if (auto* container = dynamic_cast<COverlapContainer*>(parent); container && container->GetSplitter())
      container->GetSplitter()->ReplacePane(old, m_dialog);
    if (old) {
      // The new pane takes over the ties of the old one, since Instantiate and CreateWnd set
      // neither the layout root nor the parent frame.
      m_dialog->SetFrameInfo(old->GetFrameInfo());
      m_dialog->SetParentFrame(old->GetParentFrame());
    }
    m_dialog->setGeometry(placement);
    m_dialog->setVisible(wasVisible);
    m_dialog->setEnabled(wasEnabled);
    m_dialog->UpdateAppearance();
  }
  parent->setUpdatesEnabled(true);
  return old;
}

// Puts an existing pane into this node and returns the one it replaces, hidden and disabled, for
// the caller to keep. Null means that nothing was changed: a pane is missing, or the two come from
// different factories, and the destructor would give the pane back to the wrong one.
CFMDialogBase* CFMFrameInfoDialog::Exchange(CFMDialogBase* other) {
  if (!other || !m_dialog || other->GetFactory() != m_dialog->GetFactory()) return nullptr;
  CFMDialogBase* old = m_dialog;
  const QRect placement = old->geometry();
  const bool wasVisible = !old->isHidden();
  const bool wasEnabled = old->isEnabled();
  QWidget* parent = old->parentWidget();
  old->hide();
  old->setEnabled(false);
  m_dialog = other;
  if (auto* splitter = dynamic_cast<CFMSplitterBase*>(parent)) splitter->ReplacePane(old, other);
  else if (auto* container = dynamic_cast<COverlapContainer*>(parent); container && container->GetSplitter())
    container->GetSplitter()->ReplacePane(old, other);
  else if (parent) Reparent(other, parent);
  // The place keeps its window's state: the incoming pane may have been
  // disabled when it was taken out earlier.
  other->setEnabled(wasEnabled);
  // The place is set before the pane is shown, so it does not appear at its old position first.
  other->setGeometry(placement);
  other->setVisible(wasVisible);
  return old;
}

// ----- CFMFrameInfoSplitter -----

CFMFrameInfoSplitter::CFMFrameInfoSplitter(int nodeId, const QString& name, IFrameFactory* factory, int frameId,
                                           int orientation, int barWidth, CFMFrameInfo* first, CFMFrameInfo* second,
                                           CFMPaneTitleProperties* firstTitle, CFMPaneTitleProperties* secondTitle)
    : CFMFrameInfo(nodeId, name, factory, frameId),
      m_first(first),
      m_second(second),
      m_orientation(orientation),
      m_barWidth(barWidth) {
  // Properties given for a child belong to that child's node.
  if (firstTitle && m_first) m_first->SetTitleProperties(firstTitle);
  if (secondTitle && m_second) m_second->SetTitleProperties(secondTitle);
  // Read back from the child node, which owns the properties, so those it already had count when
  // none are passed here.
  m_firstTitle = m_first ? m_first->GetTitleProperties() : firstTitle;
  m_secondTitle = m_second ? m_second->GetTitleProperties() : secondTitle;
}

CFMFrameInfoSplitter::~CFMFrameInfoSplitter() {
  if (m_factory && m_splitter) {
    m_splitter->SetFrameInfo(nullptr);
    m_splitter->SetParentFrame(nullptr);
    QWidget* host = m_splitter->GetWnd();
    for (QObject* child : m_splitter->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w) continue;
      if (dynamic_cast<CFMDialogBase*>(w) || dynamic_cast<CFMSplitterBase*>(w) || dynamic_cast<COverlapContainer*>(w)) {
        w->hide();
        w->setParent(host);
      }
    }
    m_factory->DestroyFrame(m_splitter, m_frameId);
  }
  m_splitter = nullptr;
  // The children go in any case: the tree owns them.
  m_first.reset();
  m_second.reset();
}

QWidget* CFMFrameInfoSplitter::GetWindow() const { return m_splitter; }
CFMFrameBase* CFMFrameInfoSplitter::GetFrame() const { return m_splitter; }

// The rules are only stored here; Create passes them to the splitter, so a later call does not
// reach a splitter that exists. The same holds for the position and the pane states below.
void CFMFrameInfoSplitter::SetPaneRules(bool firstMayClose, bool secondMayClose, bool bothMayClose, bool bothMayOpen) {
  m_firstMayClose = firstMayClose;
  m_secondMayClose = secondMayClose;
  m_bothMayClose = bothMayClose;
  m_bothMayOpen = bothMayOpen;
}

void CFMFrameInfoSplitter::SetSplitPos(int position) {
  // Accepts -1 and everything from 0 up; a value such as -2 is dropped and the earlier position
  // stays.
  if (position == -1 || position >= 0) m_initialPosition = position;
}

void CFMFrameInfoSplitter::SetPaneStates(int first, int second) {
  m_firstState = first;
  m_secondState = second;
}

// Builds the splitter first, because its window is the parent of both children, then the children,
// and sets it up only when both exist. Null means that the layout could not be built.
CFMFrameBase* CFMFrameInfoSplitter::Create(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame) {
  if (!parentFrame || !layoutRoot || !parentFrame->GetOwnWnd()) return nullptr;
  if (m_initialPosition < -1 || !m_factory || !m_first || !m_second) return nullptr;
  QWidget* parentWnd = parentFrame->GetOwnWnd();
  const zui::Rect rect(0, 0, parentWnd->width(), parentWnd->height());
  QWidget* object = m_factory->CreateFrame(m_frameId);
  auto* splitter = dynamic_cast<CFMSplitterBase*>(object);
  if (!splitter) {
    if (object) m_factory->DestroyFrame(object, m_frameId);
    return nullptr;
  }
  if (!splitter->CreateSplitterWnd(m_nodeId, m_name, rect, parentWnd, m_frameId)) {
    // m_splitter is not set yet at this point, so the destructor has nothing to give back for this
    // node.
    delete splitter;
    return nullptr;
  }
  // Stored before the children are built: if one of them fails, the node still holds the splitter
  // and the destructor returns it to the factory.
  m_splitter = splitter;
  m_parentWnd = parentWnd;
  CFMFrameBase* first = m_first->Create(layoutRoot, splitter);
  if (!first || !first->GetOwnWnd()) return nullptr;
  CFMFrameBase* second = m_second->Create(layoutRoot, splitter);
  if (!second || !second->GetOwnWnd()) return nullptr;
  splitter->SetPanes(first, second, m_firstTitle, m_secondTitle);
  splitter->Configure(m_orientation, m_barWidth, m_initialPosition, m_firstState, m_secondState, m_movable,
                      m_firstMayClose, m_secondMayClose, m_bothMayClose, m_bothMayOpen);
  splitter->m_keepHeight = m_keepHeight;
  // The title windows belong to the splitter and are fetched after SetPanes has received the title
  // properties; the child nodes only get to know them.
  m_first->SetTitleWnd(splitter->GetTitleWnd(0));
  m_second->SetTitleWnd(splitter->GetTitleWnd(1));
  splitter->SetFrameInfo(layoutRoot);
  splitter->SetParentFrame(parentFrame);
  return splitter;
}

void CFMFrameInfoSplitter::Attach(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame, QWidget* parentWnd) {
  if (!m_splitter) return;
  if (parentWnd) Reparent(m_splitter, parentWnd);
  else m_splitter->hide();
  m_splitter->SetFrameInfo(layoutRoot);
  m_splitter->SetParentFrame(parentFrame);
  // The children go to the pane hosts the splitter names. A missing parentWnd is passed down as
  // null, so each window below is hidden on its own as well.
  if (m_first) m_first->Attach(layoutRoot, m_splitter, parentWnd ? m_splitter->GetPaneHost(0) : nullptr);
  if (m_second) m_second->Attach(layoutRoot, m_splitter, parentWnd ? m_splitter->GetPaneHost(1) : nullptr);
}

// Looks at the node itself, then the whole first branch, then the second; if an id occurs twice,
// the first in this order is found.
CFMFrameInfo* CFMFrameInfoSplitter::FindById(int nodeId) {
  if (CFMFrameInfo* hit = CFMFrameInfo::FindById(nodeId)) return hit;
  if (CFMFrameInfo* hit = m_first ? m_first->FindById(nodeId) : nullptr) return hit;
  return m_second ? m_second->FindById(nodeId) : nullptr;
}

CFMFrameInfo* CFMFrameInfoSplitter::FindByFrameId(int frameId) {
  if (CFMFrameInfo* hit = CFMFrameInfo::FindByFrameId(frameId)) return hit;
  if (CFMFrameInfo* hit = m_first ? m_first->FindByFrameId(frameId) : nullptr) return hit;
  return m_second ? m_second->FindByFrameId(frameId) : nullptr;
}

bool CFMFrameInfoSplitter::ContainsWnd(const QWidget* window) const {
  return CFMFrameInfo::ContainsWnd(window) || (m_first && m_first->ContainsWnd(window)) ||
         (m_second && m_second->ContainsWnd(window));
}

// Writes the flag word, the splitter's layout if wanted, then the first and the second branch. A
// failing branch ends the walk, and what was written up to then remains in the archive.
bool CFMFrameInfoSplitter::Store(CArchive& ar, bool withPaneState, bool withLayout) {
  if (!m_splitter) return false;
  ar << FlagWord(withPaneState, withLayout);
  if (withLayout) m_splitter->Serialize(ar);
  if (!m_first || !m_first->Store(ar, withPaneState, withLayout)) return false;
  return m_second && m_second->Store(ar, withPaneState, withLayout);
}

bool CFMFrameInfoSplitter::Load(CArchive& ar) {
  if (!m_splitter) return false;
  DWORD flags = 0;
  ar >> flags;
  // The test uses the stored flag, not the caller's wish: skipping a layout that was written would
  // shift everything read after it.
  if (flags & 2) m_splitter->Serialize(ar);
  const bool first = m_first && m_first->Load(ar);
  // Both results are taken before they are combined, so the second branch is read even when the
  // first reports a failure.
  const bool second = m_second && m_second->Load(ar);
  return first && second;
}

bool CFMFrameInfoSplitter::UpdateAppearance() {
  // The update stops at the first window that refuses, and those after it keep their old
  // appearance.
  if (!m_splitter || !m_splitter->UpdateAppearance()) return false;
  if (!m_first || !m_first->UpdateAppearance()) return false;
  return m_second && m_second->UpdateAppearance();
}
