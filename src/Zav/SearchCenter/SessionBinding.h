#pragma once
// Binding the search center to the search session of its display mode, done
// on a worker: the session is made when there is none (agency reports,
// all sources or dates), its cost centre brought up to date, and its
// templates read as the template box shows them. The result travels back
// as a posted message's payload, tagged with the pane's bind generation.
#include "SearchControls/SuchvorlageComboBox.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"

#include <QString>

#include <utility>
#include <vector>

// Posted to the pane: wParam the bind generation, payload a SessionBinding.
constexpr UINT WM_SC_SESSION_BOUND = 0xA4F1;
// Go once more, now that the expert pane's step for the term has arrived.
constexpr UINT WM_SC_RUN_GO = 0xA4F6;
// The expert pane's term for a text search or a display search has arrived: it runs now.
constexpr UINT WM_SC_TERM_READY = 0xA4F7;

struct SessionBinding {
  int mode = 7;
  bool ok = false;
  QString error;         // what to show for a failure (empty: reported by the middleware)
  bool made = false;     // the session was made by this binding
  CComPtr<IZavRecherche> session;
  CComPtr<IZavRechercheAgentur> agentur;
  CComPtr<IZavRechercheCross> cross;
  CComPtr<IZavRechercheTermin> termin;
  std::vector<TemplateInfo> templates; // in the session's order
  bool hasDefault = false;
  QString defaultName, defaultUser;
  // The session's predefined times for the time band: copies of the start
  // times (true) and then of the end times (false).
  std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> timePresets;
  // The earliest availability of the session's sources ("YYYYMMDD", may be empty).
  QString beginn;
};

// Whether the display mode has a session of its own (0 agency reports, 1 all sources, 2 dates).
constexpr bool ModeHasSession(int mode) { return mode >= 0 && mode <= 2; }

// The work of a binding (on a worker): held is the session the pane holds
// for the mode (null: make one). Failures come back in the result.
SessionBinding BindSession(IZavConnection* connection, int mode, IZavRecherche* held, const QString& costCentre);

// The earliest availability date of a template's sources, empty when it
// names none or none has a date (throws _com_error).
QString TemplateBeginn(IZavSuchvorlage* vorlage);

// What the box shows of one stored template (throws _com_error).
TemplateInfo ReadTemplateInfo(IZavSuchvorlage* stored);
