/*
 * Collects the attachment kinds of the view's article and hits in two steps on two threads.
 * Gatherer takes a snapshot of the hits from the panes and creates the record; the function it
 * returns is the worker's part and fills that record through ReadAttachmentKinds without touching
 * a pane.
 */
#include "View/ViewAttachmentKinds.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/ListDialog/TrefferOutputHit.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "View/FMViewBase.h"
#include "app/bridges/SearchThreadWork.h"

#include <QPointer>

#include <set>

namespace {
// A hit's object identity (its IUnknown); the hits stay held, so it stays valid.
IUnknown* Identity(IZavTreffer* hit) {
  // COM promises one IUnknown pointer per object, whereas two interface pointers to the same
  // object may differ, so this is the one to compare. If the query fails, the hit's own pointer
  // stands in.
  CComPtr<IUnknown> unknown;
  if (!hit || FAILED(hit->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&unknown)))) return hit;
  return unknown.p;
}

std::set<IUnknown*> Identities(const std::vector<CComPtr<IZavTreffer>>& hits) {
  std::set<IUnknown*> ids;
  for (const CComPtr<IZavTreffer>& hit : hits) ids.insert(Identity(hit));
  return ids;
}
} // namespace

void ReadAttachmentKinds(const CAttachmentKindHits& hits, bool printing, COutputOptions& kinds) {
  kinds.printRun = printing ? 1 : 0;
  if (hits.message) {
    kinds.parts = kPartMessage;
    kinds.sourceMark = 0;
    CTrefferOutputHit output(hits.message);
    kinds.CollectHitKinds(output);
  }
  // Every hit once: those the rows hold, then selected or pinned ones not among them.
  const std::set<IUnknown*> selected = Identities(hits.selected), pinned = Identities(hits.pinned);
  std::set<IUnknown*> met;
  kinds.parts = kPartHitMessages;
  for (const auto* scope : {&hits.listed, &hits.selected, &hits.pinned})
    for (const CComPtr<IZavTreffer>& hit : *scope) {
      IUnknown* id = Identity(hit);
      // A hit in several lists is collected only at its first appearance; its marks are complete
      // even so, because both sets were built before the loop.
      if (!hit || !met.insert(id).second) continue;
      // A hit both selected and pinned gets 1 | 2 = 3, one that is merely listed gets 0.
      kinds.sourceMark = (selected.contains(id) ? 1 : 0) | (pinned.contains(id) ? 2 : 0);
      CTrefferOutputHit output(hit);
      kinds.CollectHitKinds(output);
    }
  kinds.sourceMark = 0;
}

CViewAttachmentKinds::CViewAttachmentKinds(HitsOf hitsOf, bool printing, Runner runner)
    : m_hitsOf(std::move(hitsOf)), m_printing(printing), m_runner(std::move(runner)) {}

IAttachmentKindSource::Gathering CViewAttachmentKinds::Gatherer() {
  if (!m_hitsOf) return {};
  // Shared, so that the record outlives this call and the worker can hand it back after filling
  // it.
  auto kinds = std::make_shared<COutputOptions>();
  return [hits = m_hitsOf(), printing = m_printing, kinds] {
    ReadAttachmentKinds(hits, printing, *kinds);
    return kinds;
  };
}

bool CViewAttachmentKinds::RunOnWorker(std::function<void()> work) { return m_runner && m_runner(std::move(work)); }

std::shared_ptr<IAttachmentKindSource> MakeViewAttachmentKinds(const CViewOutputPanes& panes, bool printing) {
  // A list pane of another type, or one without a list dialog, leaves the pointer null; then only
  // the article's hit is gathered.
  auto* hitList = dynamic_cast<CDlgList*>(panes.list);
  QPointer<CZavTrefferListeDlg> list(hitList ? hitList->ListDialogIfAny() : nullptr);
  QPointer<CFMDialogBase> textPane(panes.text);
  return std::make_shared<CViewAttachmentKinds>(
      [list, textPane] {
        CAttachmentKindHits hits;
        if (auto* text = textPane ? PaneAs<ITextPane>(textPane.data()) : nullptr)
          if (HitRef hit = text->GetTreffer()) hit->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&hits.message));
        if (list) {
          hits.listed = list->LoadedTreffer();
          for (const auto& [scope, into] : {std::pair{1, &hits.selected}, {2, &hits.pinned}})
            for (const TLEditionChoice& choice : list->ScopeHits(scope)) into->push_back(choice.hit);
        }
        return hits;
      },
      printing, [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"AttachmentKinds"); });
}
