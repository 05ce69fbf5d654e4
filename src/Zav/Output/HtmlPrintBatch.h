#pragma once
// A batch of messages printed as HTML for one owner (the hit-list dialog, the
// message display, the e-mail viewer, the monitoring list): the documents
// print in order, one per turn of the event loop, numbered by a counter the
// owners share; only the first asks its print dialog; the owner is told once
// when the batch is over, with what failed. Cancelling, at the dialog or by
// the owner, drops what is left.
#include "Output/HtmlPrintQueue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct HtmlBatchJob {
  QString html;
  bool plain = false; // printed as it is, without the service's template
};

struct HtmlPrintBatchResult {
  int printed = 0;
  bool cancelled = false;
  QStringList errors; // one line for each document that did not print
  // The batch's documents (counted from 1) that laid out to no page: not
  // printed, though nothing failed, and the user is to hear of it.
  std::vector<int> nothingToPrint;
};

class CHtmlPrintBatch {
 public:
  // queued: the documents print as one run on one printer session; else each
  // document is a printer job of its own.
  CHtmlPrintBatch(std::unique_ptr<CHtmlPrintJobs> jobs, bool queued);
  ~CHtmlPrintBatch();
  CHtmlPrintBatch(const CHtmlPrintBatch&) = delete;
  CHtmlPrintBatch& operator=(const CHtmlPrintBatch&) = delete;

  // Owner's settings for the next batch.
  bool prompt = false;          // print dialog for the first document
  int* documentCounter = nullptr; // shared by the owners; must point somewhere before Print
  bool plainForAll = false;
  QString printer; // a named printer for the batch; empty: the system's default (never changed)
  std::function<void(const HtmlPrintBatchResult&)> done;
  // The first document's print dialog; false cancels the batch. Tests answer
  // it; the system's print dialog otherwise.
  std::function<bool(QPrinter&)> askPrintDialog;

  // Starts a batch; an empty list does nothing and tells nothing. A batch
  // under way has its documents not yet printed replaced by these.
  void Print(const std::vector<HtmlBatchJob>& jobs);
  void Cancel();
  bool Running() const;

  CHtmlPrintJobs& Queue() { return *m_queue; }

 private:
  void Enqueue(const HtmlBatchJob& job, bool dialog);
  void FeedNext();
  void OnDocument(const HtmlPrintOutcome& outcome);
  void OnRunCompleted();

  std::unique_ptr<CHtmlPrintJobs> m_queue;
  bool m_queuedRun;
  std::vector<HtmlBatchJob> m_waiting; // not yet handed to the queue (one-at-a-time mode)
  std::size_t m_next = 0;
  int m_left = 0; // documents of the batch not yet told
  int m_number = 0;
  bool m_active = false;
  HtmlPrintBatchResult m_result;
  QString m_dialogPrinter; // the printer picked in the dialog, kept for the batch's later documents
};
