#include "Send/SendFlow.h"

#include "Send/SendData.h"
#include "Send/SendText.h"
#include "uikit/Strings.h"

#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

using zav::com::Check;
using sendtext::FromBstr;
using sendtext::ToBstr;

constexpr LONG kCompletedList = 2; // in the inbox: its folder of deleted articles
// Hits past this many are not looked at for editorial tasks.
constexpr std::size_t kTaskCheckLimit = 200;

} // namespace

CSendFlow::CSendFlow(IZavSuche* search, std::vector<CComPtr<IZavTreffer>> hits, CSendData& record,
                     SendFlowOptions options)
    : m_search(search), m_hits(std::move(hits)), m_record(record), m_options(std::move(options)) {}

bool CSendFlow::IsTask(IZavTreffer* hit) {
  trefferTyp type = text;
  Check(hit->get_m_Typ(&type));
  return type == ZorbTaskResponsible || type == ZorbTaskInfo;
}

LONG CSendFlow::IndexOf(IZavTreffer* hit) {
  LONG index = -1;
  Check(hit->get_m_IndexSuche(&index));
  return index;
}

void CSendFlow::Prepare() {
  if (!m_search) _com_issue_error(E_POINTER);
  m_record.ClearNotes();
  for (const CComPtr<IZavTreffer>& hit : m_hits)
    if (hit) AddNote(hit);
}

void CSendFlow::SelectHits() {
  Check(m_search->ClearSelectedTL());
  for (const CComPtr<IZavTreffer>& hit : m_hits) {
    if (!hit) continue;
    const LONG index = IndexOf(hit);
    Check(m_search->AddSelectedTL(index, index));
  }
}

void CSendFlow::AddNote(IZavTreffer* hit) {
  LONG hasNote = 0;
  Check(hit->get_m_NevoNoteExist(&hasNote));
  if (hasNote) {
    CComBSTR note;
    Check(hit->get_m_NevoNote(&note));
    m_record.AddNote(FromBstr(note));
  }
}

void CSendFlow::SelectWithNote(IZavTreffer* hit) {
  AddNote(hit);
  const LONG index = IndexOf(hit);
  Check(m_search->AddSelectedTL(index, index));
}

void CSendFlow::SelectKept(const std::vector<IZavTreffer*>& kept) {
  Check(m_search->ClearSelectedTL());
  for (IZavTreffer* hit : kept) Check(m_search->AddTrefferSelectedTL(hit));
}

void CSendFlow::SetRecipients(const QStringList& recipients) {
  Check(m_search->ClearNevoRecipientList());
  for (const QString& recipient : recipients) Check(m_search->AddNevoRecipientList(ToBstr(recipient)));
}

QStringList CSendFlow::ZorbRecipients() const {
  QStringList recipients;
  for (const QString& entry : m_record.GetEntries(kTargetZorb, 1)) {
    const QString recipient = m_options.kiv ? m_options.zorbFolderPath(entry) : entry;
    if (!recipient.isEmpty()) recipients << recipient;
  }
  return recipients;
}

namespace {
// A failed call throws; true when a recipient refused the send (S_FALSE) or
// the server stopped it: the connection has shown the server's reason then,
// and a second box with a bare system message would only repeat it badly.
bool Sent(HRESULT hr) {
  if (hr == kZavRefusedTold) return true;
  Check(hr);
  return hr != S_OK;
}

// A failed move throws; false when the server refused it and the connection
// has told why: the send itself went, so it is no failure of the send.
bool Moved(HRESULT hr) {
  if (hr == kZavRefusedTold) return false;
  Check(hr);
  return true;
}
} // namespace

SendFlowResult CSendFlow::Send() {
  try {
    return SendSteps();
  } catch (const _com_error& failed) {
    // The code's system text ("Unspecified error") tells the user nothing;
    // the middleware's own description, when it gave one, stays.
    if (!failed.Description().IsEmpty()) throw;
    throw _com_error(failed.Error(), CString(zui::loadString(kStringSendFailed).toStdU16String()));
  }
}

SendFlowResult CSendFlow::SendSteps() {
  if (!m_search) _com_issue_error(E_POINTER);
  // Whatever another work left selected on the search, this send's hits go.
  SelectHits();
  SendFlowResult result;
  bool tasks = false;
  for (std::size_t i = 0; i < m_hits.size() && m_hits.size() < kTaskCheckLimit && !tasks; ++i)
    tasks = m_hits[i] && IsTask(m_hits[i]);
  bool stations = m_record.GetEntryCount(kTargetNevo, 0) > 0;
  bool users = m_record.GetEntryCount(kTargetZav, 0) > 0;
  const bool editorial = m_record.GetEntryCount(kTargetZorb, 0) > 0;
  const bool mail = m_record.GetEntryCount(kTargetEmail, 0) > 0;
  std::vector<IZavTreffer*> reached; // the hits that went to someone
  bool refused = false;               // a recipient refused them (the server's reason was shown)
  auto reachedAll = [&] {
    reached.clear();
    for (const CComPtr<IZavTreffer>& hit : m_hits)
      if (hit) reached.push_back(hit);
  };

  // Outside the Kiv edition a message's users are the editorial system's.
  if (editorial || (!m_options.kiv && users)) {
    result.zorbStep = true;
    if (!m_options.kiv) users = stations = false;
    const bool single = !mail && !stations && !users;
    m_record.m_nTarget = kTargetZorb;
    std::vector<IZavTreffer*> kept;
    std::vector<IZavTreffer*> taskHits, others;
    for (const CComPtr<IZavTreffer>& hit : m_hits) {
      if (!hit) continue;
      if (IsTask(hit)) {
        kept.push_back(hit);
        taskHits.push_back(hit);
      } else {
        others.push_back(hit);
      }
    }
    // One request names them all: the service takes or refuses them together.
    if (!others.empty()) {
      m_record.SetNoShift(false);
      if (m_options.handOverToZorb(others)) kept.insert(kept.end(), others.begin(), others.end());
    }
    const QStringList recipients = ZorbRecipients();
    SetRecipients(recipients);
    Check(m_search->ClearSelectedTL());
    for (IZavTreffer* task : taskHits) SelectWithNote(task);
    if (!taskHits.empty()) {
      LONG* noSuccessOutput = nullptr;
      refused |= Sent(m_search->DoSendNevoSelectedTL(ERTZorb, ToBstr(m_record.GetMessageText(false, false)), 0, 0,
                                                     noSuccessOutput));
    }
    SelectKept(kept);
    reached = kept; // a message no exporter took went nowhere
    if (m_options.paneType == 8 && !kept.empty()) {
      // The task send above empties the search's recipients, and a status
      // without recipients is refused: they are named again, so the status
      // and the move into the completed folder happen.
      SetRecipients(recipients);
      // A status the server refused (the connection has told it) keeps the
      // hits where they are: not moved on as if they were done.
      const HRESULT marked = m_search->SetNevoStatusSelectedTL(ESVersendetZORB, ToBstr(m_record.GetMessageText(true, false)));
      if (marked == kZavRefusedTold) refused = true;
      else Check(marked);
      if (single && marked != kZavRefusedTold) {
        // A move the server refused has been told by the connection: the
        // send went all the same, and the hits stay where they were.
        result.moved = Moved(m_search->DoMoveNevoSelectedTLERI(kCompletedList, m_options.solveTaskOnDel));
        Check(m_search->ClearSelectedTL());
        Check(m_search->ClearNevoRecipientList());
      }
    }
  }
  if (users) {
    result.usersStep = true;
    reachedAll();
    SetRecipients(m_record.GetEntries(kTargetZav, 0));
    refused |= Sent(m_search->DoSendNevoSelectedTL(ERTZav, ToBstr(m_record.GetText()), !stations && !mail ? 1 : 0, 0, nullptr));
  }
  if (stations) {
    result.stationsStep = true;
    reachedAll();
    SetRecipients(m_record.GetEntries(kTargetNevo, 0));
    refused |= Sent(m_search->DoSendNevoSelectedTL(ERTNevo, ToBstr(m_record.GetText()), !mail ? 1 : 0, 0, nullptr));
  }
  if (mail && m_options.sendEmail) {
    result.emailStep = true;
    reachedAll();
    m_record.SetSendDialog(false);
    m_record.m_nTarget = kTargetEmail;
    m_record.SetNoShift(true);
    m_options.sendEmail(m_record);
  }
  if (m_record.GetEntryCount(kTargetZav, 0) > 0 && tasks && m_options.taskWarning) {
    result.taskWarningShown = true;
    result.taskWarningOff = !m_options.showTaskWarning();
  }
  if (!reached.empty() && !refused && m_options.paneType == 6 && m_options.inboxDeleteOnSend) {
    // A hit the send moved on has left the inbox already and selects nothing.
    Check(m_search->ClearSelectedTL());
    for (IZavTreffer* hit : reached) Check(m_search->AddTrefferSelectedTL(hit));
    result.deletedFromInbox = Moved(m_search->DoMoveNevoSelectedTLERI(kCompletedList, m_options.solveTaskOnDel));
    Check(m_search->ClearSelectedTL());
  }
  m_record.Clear();
  return result;
}
