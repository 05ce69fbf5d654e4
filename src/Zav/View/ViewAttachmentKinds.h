#pragma once
// The attachment kinds of the view's article and hit list for the save and
// print options pane. The hits are taken on the UI thread; their
// attachments, which may ask the server, are read by the job on a worker.
#include "FrameSupport/AttachmentKinds.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <functional>
#include <memory>
#include <vector>

struct CViewOutputPanes;

// The hits whose kinds are listed: the article's, and the list's (those
// its rows hold, the selected and the pinned ones).
struct CAttachmentKindHits {
  CComPtr<IZavTreffer> message;
  std::vector<CComPtr<IZavTreffer>> listed, selected, pinned;
};

// The kinds of the hits: the article's into the message catalogues, the
// list's into the list catalogues, each list kind marked 1 where a selected
// hit has it and 2 where a pinned one has it. printing: only the kinds a
// print shows. Runs on a worker, into a record made on the UI thread (a new
// record reads the settings).
void ReadAttachmentKinds(const CAttachmentKindHits& hits, bool printing, COutputOptions& kinds);

class CViewAttachmentKinds : public IAttachmentKindSource {
 public:
  using HitsOf = std::function<CAttachmentKindHits()>;
  using Runner = std::function<bool(std::function<void()>)>;
  CViewAttachmentKinds(HitsOf hitsOf, bool printing, Runner runner);
  Gathering Gatherer() override;
  bool RunOnWorker(std::function<void()> work) override;

 private:
  HitsOf m_hitsOf;
  bool m_printing;
  Runner m_runner;
};

// The source over the view's text and list panes (gathered on the search thread).
std::shared_ptr<IAttachmentKindSource> MakeViewAttachmentKinds(const CViewOutputPanes& panes, bool printing);
