/*
 * Hands a list of documents to a CHtmlPrintJobs queue and gathers their outcomes into one result.
 * Print passes on the whole list or only the first document; the queue reports each document to
 * OnDocument and each finished run to OnRunCompleted, which passes on the next document or tells
 * the owner.
 */
#include "Output/HtmlPrintBatch.h"

#include <QPrintDialog>
#include <QPrinter>

CHtmlPrintBatch::CHtmlPrintBatch(std::unique_ptr<CHtmlPrintJobs> jobs, bool queued)
    : m_queue(std::move(jobs)), m_queuedRun(queued) {
  m_queue->documentDone = [this](const HtmlPrintOutcome& outcome) { OnDocument(outcome); };
  m_queue->completed = [this] { OnRunCompleted(); };
  m_queue->askPrintDialog = [this](QPrinter& printer) {
    const bool accepted =
        askPrintDialog ? askPrintDialog(printer) : QPrintDialog(&printer).exec() == QDialog::Accepted;
    if (accepted) m_dialogPrinter = printer.printerName();
    return accepted;
  };
}

CHtmlPrintBatch::~CHtmlPrintBatch() {
  // The queue's callbacks point here; none may run after this.
  m_queue->documentDone = nullptr;
  m_queue->completed = nullptr;
  m_queue->askPrintDialog = nullptr;
}

bool CHtmlPrintBatch::Running() const { return m_active; }

void CHtmlPrintBatch::Print(const std::vector<HtmlBatchJob>& jobs) {
  if (jobs.empty()) return;
  if (!m_active) {
    m_result = {};
    m_dialogPrinter.clear();
    m_number = documentCounter ? *documentCounter : 1;
  } else {
    // The replacements follow the documents already told.
    m_number += static_cast<int>(m_waiting.size()) - m_left;
  }
  // Documents already printed are told; only the ones still waiting are replaced.
  m_queue->ClearPending();
  m_waiting = jobs;
  m_next = 0;
  m_left = static_cast<int>(jobs.size());
  const bool first = !m_active;
  m_active = true;
  if (m_queuedRun) {
    // The member itself is the loop's counter because Enqueue derives the document's number from
    // it: a batch starting at 5 gives its third document 7.
    for (m_next = 0; m_next < m_waiting.size(); ++m_next) Enqueue(m_waiting[m_next], first && m_next == 0 && prompt);
  } else {
    Enqueue(m_waiting[m_next], first && prompt);
    ++m_next;
  }
  m_queue->PrintQueued();
}

void CHtmlPrintBatch::Enqueue(const HtmlBatchJob& job, bool dialog) {
  const QString target = !m_dialogPrinter.isEmpty() ? m_dialogPrinter : printer;
  const int number = m_number + static_cast<int>(m_next);
  if (job.plain || plainForAll)
    m_queue->AddJob(job.html, target);
  else
    m_queue->AddTemplateJob(job.html, dialog, number, target);
}

void CHtmlPrintBatch::Cancel() {
  if (!m_active) return;
  // The batch stays active until the queue reports its run completed, so done is still called,
  // with cancelled set.
  m_result.cancelled = true;
  m_queue->ClearPending();
  m_waiting.clear();
  m_next = 0;
  m_left = 0;
}

void CHtmlPrintBatch::OnDocument(const HtmlPrintOutcome& outcome) {
  if (outcome.result == PrintResult::Printed) ++m_result.printed;
  // m_left is lowered only further down, so it still counts this document: with 3 of 5 left, this
  // is document 5 - 3 + 1 = 3.
  if (outcome.result == PrintResult::Nothing && !outcome.error.isEmpty() && m_left > 0)
    m_result.nothingToPrint.push_back(static_cast<int>(m_waiting.size()) - m_left + 1);
  if (outcome.result == PrintResult::Failed)
    m_result.errors << QStringLiteral("%1: %2").arg(outcome.documentNumber).arg(outcome.error);
  if (outcome.result == PrintResult::Cancelled) {
    // Without the dialog's answer the rest would go to a printer nobody chose.
    Cancel();
    return;
  }
  if (--m_left > 0 && documentCounter) ++*documentCounter;
}

void CHtmlPrintBatch::OnRunCompleted() {
  if (!m_active) return;
  // One at a time, each run holds a single document, and its end starts the next run.
  if (!m_queuedRun && m_next < m_waiting.size()) {
    Enqueue(m_waiting[m_next], false);
    ++m_next;
    m_queue->PrintQueued();
    return;
  }
  // Inactive before done is called, so a Print from inside it starts a new batch instead of
  // replacing this one.
  m_active = false;
  m_waiting.clear();
  if (done) done(m_result);
}
