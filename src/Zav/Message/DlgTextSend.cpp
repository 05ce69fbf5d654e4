// Sending the shown hit on from the full-text pane: the send dialog names
// the recipients, the send flow takes the hit to them.
#include "Message/DlgText.h"

#include "Message/MessageServices.h"
#include "Send/DlgAblageSend.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/WaitCursor.h"

#include <QPointer>

bool CDlgText::SendTreffer(IZavTreffer* given) {
  // The pane holds the hit for the whole send, whatever the display does meanwhile.
  CComPtr<IZavTreffer> hit(given);
  if (!hit) hit = CComQIPtr<IZavTreffer>(m_hit.get());
  if (!hit) return false;
  // Whoever asks, the hit goes on only for a user who may send hits on.
  IZavConnection* connection = MessageServices().Connection();
  LONG allowed = 0;
  if (!connection || FAILED(connection->get_m_SendNevoAblagenErlaubt(&allowed)) || !allowed) return false;
  try {
    CComPtr<IZavSuche> search;
    if (FAILED(hit->get_m_Suche(&search)) || !search) return false;
    const int mode = static_cast<int>(GetDisplayMode());
    CSendData& record = AppSendData();
    CSendFlow flow(search, {hit}, record, UserSendFlowOptions(mode, this));
    flow.Prepare();
    const bool extended = mode == 0 || mode == 6 || mode == 8;
    bool confirmed = false;
    if (runSendDialog) {
      confirmed = runSendDialog(record, extended, mode);
    } else {
      // On the heap: the pane taken down while it is open deletes it.
      QPointer<CDlgAblageSend> dialog = new CDlgAblageSend(&record, 1, this, extended, mode);
      confirmed = dialog->Loaded() && dialog->exec() == QDialog::Accepted;
      if (!dialog) return false;
      delete dialog.data();
    }
    if (!confirmed) return false;
    zui::WaitCursor wait;
    flow.Send();
    return true;
  } catch (const _com_error& error) {
    // The middleware's or the send's own words when given, else the code's text.
    const CString& text = error.Description().IsEmpty() ? error.ErrorMessage() : error.Description();
    zui::messageBox(this, QString::fromStdU16String(std::u16string(text.str())), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
}
