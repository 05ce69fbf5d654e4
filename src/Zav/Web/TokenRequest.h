#pragma once
// The sign-on's token request: the authorisation code and verifier posted as
// a form to the provider's token address, on a worker, bounded in time and
// size. The answer reaches the frame as a posted message.
#include "uikit/WinDefs.h"

#include <QString>
#include <QUrl>

#include <string>

struct TokenRequestLimits {
  long connectMs = 10000;
  long totalMs = 30000;
};

struct TokenReply {
  long status = 0;   // 0 when no answer came
  std::string body;  // at most signon::kMaxTokenReply bytes
  bool tooLarge = false;
  std::string error; // the transfer's failure, for the log; never the body
};

// Posts the form to url and waits for the answer: on a worker only. A url
// the token rules refuse (signon::TokenUrlAllowed) is not contacted.
TokenReply PostTokenForm(const QUrl& url, const std::string& form, TokenRequestLimits limits);

// The token of the answer to the request, posted to window as message with
// wParam = generation and a QString payload (empty on any failure). The log
// gets "Success" or the failure, never the token or the body.
void StartTokenRequest(HWND window, UINT message, WPARAM generation, QUrl url, std::string form,
                       TokenRequestLimits limits = {});

// Loads the transfer library on a worker, once a process, while the user is
// still on the provider's form: the caught redirect then waits for the
// request alone, not for the library's first load.
void PrepareTokenRequest();
