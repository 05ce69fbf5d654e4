// The list's e-mail recipients' step of a send: the gathered hits go to the
// mail step of Mail/, which mails them on a worker and marks them on the
// search; its answer comes back as WM_TL_MAILSENT.
#include "HitList/Shared/ListDialog/TrefferOutputHit.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/HitListMessages.h"
#include "Mail/HitsMailSend.h"
#include "Send/SendData.h"

bool CZavTrefferListeDlg::SendToEmailRecipients(IZavSuche* suche, CSendData& record, LONG solveTaskOnDel) {
  if (m_aTreffers.empty()) return false;
  HitsMailOrder order;
  order.to = record.GetEntries(kTargetEmail, 0);
  order.cc = record.GetEntries(kTargetEmail, 1);
  order.bcc = record.GetEntries(kTargetEmail, 2);
  order.note = record.GetMessageText(false, false);
  order.message = order.note.trimmed();
  order.move = !record.GetNoShift() && record.m_nTarget == kTargetEmail;
  order.suche = suche;
  order.hits = m_aTreffers;
  order.texts = [hits = m_aTreffers] { return OutputHitsOf(hits); };
  order.solveTaskOnDel = solveTaskOnDel;
  const WPARAM generation = ++m_mailGeneration;
  if (!StartHitsMail(this, std::move(order), zui::windowId(this), WM_TL_MAILSENT, generation)) return false;
  // The pointer's busy shape over the list says a mail is on its way; the list still answers.
  if (m_mailSends.empty()) setCursor(Qt::BusyCursor);
  m_mailSends.insert(generation);
  return true;
}

void CZavTrefferListeDlg::OnMailSent(zui::AppMessage& message) {
  const TLMailSent* result = message.payloadAs<TLMailSent>();
  if (!result || m_mailSends.erase(message.wParam) == 0) return;
  if (m_mailSends.empty()) unsetCursor();
  TellHitsMailSent(this, *result);
}
