#pragma once
// The e-mail recipients' step of sending hits on, for every sender of hits
// (the hit list, the full-text pane): the hits' mail text (with an RTF copy
// attached where the station wants one), or the e-mail hits' own mails
// forwarded, through the program's mail connection; then, once a mail the
// program delivered itself has gone, the status "sent by e-mail" (and the
// move on) on the search. The mail and the marking run on a worker; the
// answer comes to the sender's window as a message.
#include "Output/OutputHit.h"
#include "platform/com/Com.h"
#include "uikit/AppMessage.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
struct IZavSuche;
struct IZavTreffer;

// What the step needs, copied off the window and the send record: either
// may change, or go, while the mail is on its way.
struct HitsMailOrder {
  CComPtr<IZavSuche> suche; // where the hits are marked (null: nothing is marked)
  std::vector<CComPtr<IZavTreffer>> hits;
  // The hits as the mail's text reads them; called on the worker.
  std::function<std::vector<std::shared_ptr<IOutputHit>>()> texts;
  QStringList to, cc, bcc;
  QString message; // the send dialog's message: the mail's first lines
  QString note;    // the status's note, the message as the dialog holds it
  bool move = false; // on to the completed list once marked
  LONG solveTaskOnDel = 0; // the station's NEVO_SOLVE_TASK_ON_DEL for that move
};

// How the mail ended, as the sender's window gets it.
struct HitsMailSent {
  bool sent = false;
  // Sent by the program itself (SMTP), not only opened in the desktop's mail program.
  bool delivered = false;
  QString error;
  // The server's reason when the hits of a delivered mail could not be
  // marked "sent by e-mail" or moved on (empty when they were, or none was asked).
  QString markError;
};

// On the user-interface thread: settings that name no way to mail are asked
// for over parent first (a cancel is told by the question itself; settings
// left incomplete are this send's failure, 901). Then the mail goes on a
// worker, and its HitsMailSent comes to answerTo as message with the
// generation. False, told, when the mail did not start.
bool StartHitsMail(QWidget* parent, HitsMailOrder order, HWND answerTo, UINT message, WPARAM generation);
// Tells the end of the mail over parent: 901 when it did not go, the
// server's reason when the hits could not be marked after it.
void TellHitsMailSent(QWidget* parent, const HitsMailSent& result);
