/*
 * Makes and takes back the widgets of one folder's layouts, choosing for each frame id whether the
 * widget is counted, shared or fresh. CreateFrame and DestroyFrame both branch on NevoFrameKeepOf,
 * so an id is given back by the same rule that made it. Counted panes live in m_held with their
 * number of uses, and every successful CreateFrame needs one DestroyFrame.
 */
#include "MonitoringStation/NevoDialogFactory.h"

#include "Panes/ZavDialogBase.h"

#include <QSplitter>

namespace {

// Gives the index into m_held, or -1 for an id that isn't counted. A further counted id needs a
// new slot here and a larger array.
int SlotOf(int frameId) {
  switch (frameId) {
    case CNevoDialogFactory::kText: return 0;
    case CNevoDialogFactory::kMainList: return 1;
    case CNevoDialogFactory::kNewList: return 2;
    case CNevoDialogFactory::kFilter: return 3;
    default: return -1;
  }
}

} // namespace

// A splitter is recognised by having a name, so a splitter id missing from NevoSplitterName ends
// as None and gets no widget.
NevoFrameKeep NevoFrameKeepOf(int frameId) {
  if (SlotOf(frameId) >= 0) return NevoFrameKeep::Counted;
  if (frameId == CNevoDialogFactory::kHeader) return NevoFrameKeep::Shared;
  if (frameId == CNevoDialogFactory::kDummy || !NevoSplitterName(frameId).isEmpty()) return NevoFrameKeep::Fresh;
  return NevoFrameKeep::None;
}

QString NevoSplitterName(int frameId) {
  switch (frameId) {
    case CNevoDialogFactory::kListsSplitter: return QStringLiteral("DlgIdNevoSplLists");
    case CNevoDialogFactory::kRechercheSplitter: return QStringLiteral("DlgIdNevoSplRecherche");
    case CNevoDialogFactory::kRootSplitter: return QStringLiteral("DlgIdNevoSplRoot");
    case CNevoDialogFactory::kFilterSplitter: return QStringLiteral("DlgIdNevoSplFilterUndList");
    case CNevoDialogFactory::kClipSplitter: return QStringLiteral("DlgIdClipChildrenSplitter");
    default: return QString();
  }
}

CNevoDialogFactory::CNevoDialogFactory(NevoPaneMakers makers) : m_makers(std::move(makers)) {}

// A pane that Qt already destroyed with its parent has a null QPointer, and deleting null does
// nothing.
CNevoDialogFactory::~CNevoDialogFactory() {
  for (Held& held : m_held) delete held.pane.data();
}

CNevoDialogFactory::Held* CNevoDialogFactory::HeldOf(int frameId) {
  const int slot = SlotOf(frameId);
  return slot < 0 ? nullptr : &m_held[static_cast<std::size_t>(slot)];
}

const CNevoDialogFactory::Held* CNevoDialogFactory::HeldOf(int frameId) const {
  return const_cast<CNevoDialogFactory*>(this)->HeldOf(frameId);
}

QWidget* CNevoDialogFactory::CreateFrame(int frameId) {
  switch (NevoFrameKeepOf(frameId)) {
    case NevoFrameKeep::Counted: {
      Held& held = *HeldOf(frameId);
      // The pointer is also null when the pane was destroyed from outside, so the count left from
      // the old pane is reset before a new one is made.
      if (!held.pane) {
        held.uses = 0;
        held.pane = m_makers.makePane ? m_makers.makePane(frameId) : nullptr;
        // Returning before the increment leaves the count at 0 for a pane that was never made.
        if (!held.pane) return nullptr; // the folder has no such pane
      }
      ++held.uses;
      return held.pane;
    }
    case NevoFrameKeep::Shared: return m_makers.header ? m_makers.header() : nullptr;
    case NevoFrameKeep::Fresh: {
      if (frameId == kDummy) {
        auto* dummy = new CDlgDummy;
        dummy->setObjectName(QStringLiteral("DlgIdDummyDialog"));
        return dummy;
      }
      auto* splitter = new QSplitter;
      splitter->setObjectName(NevoSplitterName(frameId));
      return splitter;
    }
    case NevoFrameKeep::None: break;
  }
  return nullptr;
}

// For a counted id the object passed in is ignored and the held pane decides. With two uses, the
// first return leaves 1 and keeps the pane, the second reaches 0 and deletes it. A layout switch
// must therefore create the new frames before giving back the old ones.
void CNevoDialogFactory::DestroyFrame(QWidget* object, int frameId) {
  switch (NevoFrameKeepOf(frameId)) {
    case NevoFrameKeep::Counted: {
      Held& held = *HeldOf(frameId);
      if (!held.pane || held.uses <= 0) return;
      if (--held.uses == 0) {
        delete held.pane.data();
        held.pane = nullptr;
      }
      return;
    }
    // Deleting a splitter also deletes the widgets still parented to it, so panes that must
    // survive have to be moved out first.
    case NevoFrameKeep::Fresh: delete object; return;
    case NevoFrameKeep::Shared:
    case NevoFrameKeep::None: return;
  }
}

QWidget* CNevoDialogFactory::Pane(int frameId) const {
  const Held* held = HeldOf(frameId);
  return held ? held->pane.data() : nullptr;
}

// A pane destroyed from outside counts as 0 uses, whatever number is still stored.
int CNevoDialogFactory::Uses(int frameId) const {
  const Held* held = HeldOf(frameId);
  return held && held->pane ? held->uses : 0;
}
