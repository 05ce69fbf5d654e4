/*
 * Fills a pane with a CSourceArea, binds it to a search session and has favourites saved and
 * deleted on a worker. SetRecherche starts a binding and counts up a generation; each piece of
 * favourite work carries the generation it started under, and its answer comes back as
 * WM_FAVOURITE_DONE. OnFavouriteDone drops answers of an older generation, reports failures, or
 * reloads the favourites and marks the panes of other tabs stale. Those panes reload when they are
 * next shown. Commands and keys are handled here or handed to the area's topic dialog, depending
 * on the display mode.
 */
#include "SearchCenter/DlgSourceSelection.h"

#include "Controls/common/ControlServices.h"
#include "Dialogs/FavoritDlg.h"
#include "Dialogs/PropertiesDlg.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"

#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using zav::com::Check;

// A favourite's save or deletion ended on its worker (wParam the binding's generation).
constexpr UINT WM_FAVOURITE_DONE = 0xA4F9;
constexpr UINT ID_PROPERTIES = CSourceArea::kCmdProperties, ID_FOCUS_RESSORTS = 32786, ID_START_SEARCH = 130;
constexpr UINT IDS_DELETE_FAVOURITE_FAILED = 609, IDS_ADD_FAVOURITE_FAILED = 610, IDS_NO_SOURCE_CHOSEN = 728;

} // namespace

CDlgSourceSelection::CDlgSourceSelection() {
  setObjectName(QStringLiteral("CDlgSourceSelection"));
  SetMinSize(400, 150);
  SetMaxSize(10000, 10000);
  SetHelpBase(0x600);
  // Made once here and kept, so the other methods use m_area without a null check. Its topic
  // dialog is different: TopicDialog() is asked for and tested at each use.
  m_area = new CSourceArea(this, SearchCenterServices().SourceTrees());
  // m_onChange is read at the time of the change, so a handler set later through SetChangeHandler
  // still takes effect.
  m_area->SetChangeHandler([this](bool) {
    if (m_onChange) m_onChange();
  });
}

CDlgSourceSelection::~CDlgSourceSelection() = default;

bool CDlgSourceSelection::UpdateAppearance() {
  // The base result is only passed on; the colours and modes below are applied whatever it is.
  const bool base = CZavDialogBase::UpdateAppearance();
  const SourceAreaColours colours = ReadSourceAreaColours();
  m_area->SetColors(colours.text, colours.back, colours.selection, false);
  if (CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog()) {
    topics->SetRemoveUncheckedMode(PurgesUncheckedSources());
    topics->SetAbbreviationWins(SearchCenterServices().AbbreviationWins());
  }
  return base;
}

void CDlgSourceSelection::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  m_area->setGeometry(0, 0, width(), height());
}

// Counting up first cuts off running work: if a save started under generation 4, the new binding
// makes it 5 and the answer for 4 is ignored. Since that answer will no longer clear the running
// flag, it is cleared here, and the new session can start work of its own at once.
bool CDlgSourceSelection::SetRecherche(IZavRecherche* recherche, int mode) {
  // A favourite's answer still to come is for the session bound before.
  ++m_favouriteGeneration;
  SetFavouriteRunning(false);
  SetDisplayMode(static_cast<unsigned>(mode));
  m_area->SetRecherche(recherche, mode, CSourceArea::ShowsRessorts(mode, FrameServices().GetEdition()));
  m_area->setGeometry(0, 0, width(), height());
  m_area->show();
  // Comes after the area is bound, because it sets up the topic dialog the area has at that
  // moment.
  UpdateAppearance();
  // The session's default template names the sources a tab starts with.
  CComPtr<IZavSuchvorlage> standard;
  // Index -1 asks for the default template. If the call fails or gives none, the choice stays as
  // the binding left it and the method still returns true. The dates mode skips this step.
  if (mode != kDatesMode && recherche && SUCCEEDED(recherche->get_m_Suchvorlage(-1, &standard)) && standard)
    ShowSuchvorlage(standard);
  return true;
}

bool CDlgSourceSelection::ApplyToSuchvorlage(IZavSuchvorlage* vorlage) { return m_area->ApplyToSuchvorlage(vorlage); }

bool CDlgSourceSelection::ShowSuchvorlage(IZavSuchvorlage* vorlage) {
  // The answer is taken from the template before the purge, so it tells whether the template had a
  // source, not what the purge left.
  const bool any = m_area->ShowSuchvorlage(vorlage);
  PurgeUnselectedQuellen();
  return any;
}

QString CDlgSourceSelection::GetSelectionText(int maxLength) {
  QString text = m_area->SelectedNames().join(QStringLiteral(", "));
  // The three dots count towards the limit: with maxLength 20 a longer text becomes 17 characters
  // plus "...". A limit of 3 or less means no shortening at all.
  if (maxLength > 3 && text.size() > maxLength) text = text.left(maxLength - 3) + QStringLiteral("...");
  return text;
}

// Falls back in steps: the earliest date the area finds among the chosen sources, then a fixed
// start in the dates mode, then today if sources are chosen but yield no date. An empty string
// means that nothing is chosen.
QString CDlgSourceSelection::GetEarliestVerfuegbarkeit() {
  const QString earliest = m_area->EarliestOfChosen();
  if (!earliest.isEmpty()) return earliest;
  if (GetDisplayMode() == kDatesMode) return QStringLiteral("20030101");
  return m_area->GetSelectedQuellen().empty() ? QString() : QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Favourites -------------------------------------------------------------------

bool CDlgSourceSelection::SaveAsFavorit(const QString& typedName, bool askBeforeReplace) {
  IZavRecherche* recherche = m_area->Recherche();
  CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog();
  // An unbound pane, a mode without a topic dialog and work still running are refused without a
  // message; an empty choice or a rejected name is answered to the user.
  if (!recherche || !topics || m_favouriteRunning) return false;
  if (topics->GetSelectedSourceCount() == 0) {
    zui::messageBox(this, zui::loadString(IDS_NO_SOURCE_CHOSEN), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  // A favourite of the same name is replaced by the save itself, never deleted
  // first: a save the server refuses or a cut connection keeps the old one.
  CFavoritDlg check(topics->Model().FavouriteNames(), typedName, this);
  // A rejected name ends the save before any object is made, and the focus goes back to the
  // selection.
  if (!check.CheckName(askBeforeReplace)) {
    topics->setFocus();
    return false;
  }
  const QString name = check.Name();
  CComPtr<IZavThema> topic;
  try {
    // The new topic is the session's own object: made here, stored on the worker.
    Check(recherche->MakeThema(ToBstr(name), &topic));
    // A call that succeeds but hands over no topic is turned into an error, so the loop below does
    // not work on a null pointer.
    if (!topic) Check(E_POINTER);
    const auto chosen = GetSelectedQuellen();
    // The sources are stored under consecutive indexes from 0, in the order of the choice.
    for (size_t i = 0; i < chosen.size(); ++i) Check(topic->putref_m_Quelle(static_cast<LONG>(i), chosen[i]));
  } catch (const _com_error& error) {
    zui::messageBox(this, MiddlewareErrorText(SearchCenterServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  // The work holds counted references of its own, so session and topic outlive a new binding of
  // the pane while the worker still runs.
  CComPtr<IZavRecherche> session = recherche;
  return StartFavouriteWork(IDS_ADD_FAVOURITE_FAILED, [session, topic] {
    ErrorLevel level = None;
    Check(session->AddFavorit(topic, &level));
    return level;
  });
}

// The index is that of the tree at the moment of the click and serves only to fetch the
// favourite's object. Errors thrown by the calls made here are left to onAppMessage, which shows
// them.
bool CDlgSourceSelection::DeleteFavorit(int index) {
  IZavRecherche* recherche = m_area->Recherche();
  if (!recherche || index < 0 || m_favouriteRunning) return false;
  // The favourite as the pane shows it; the worker finds it again in the
  // session's favourites, wherever it sits there by then.
  CComPtr<IZavThema> favourites;
  Check(recherche->get_m_Favorit(&favourites));
  CComPtr<IZavThema> favourite;
  if (favourites) Check(favourites->get_m_Thema(index, &favourite));
  if (!favourite) return false;
  CComPtr<IZavRecherche> session = recherche;
  return StartFavouriteWork(IDS_DELETE_FAVOURITE_FAILED, [session, favourite] {
    CComPtr<IZavThema> now;
    Check(session->get_m_Favorit(&now));
    LONG count = 0;
    if (now) Check(now->get_m_NrOfThemen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavThema> topic;
      Check(now->get_m_Thema(i, &topic));
      // Matched by object, not by name or position. If the favourite was at index 2 when clicked
      // and an earlier one has gone since, it is found at 1, and 1 is what RemoveFavorit gets.
      if (topic.p != favourite.p) continue;
      ErrorLevel level = None;
      Check(session->RemoveFavorit(i, &level));
      return level;
    }
    // Being a level other than None, this makes OnFavouriteDone show the refusal text instead of
    // reloading the favourites.
    return StopOp; // gone meanwhile: nothing was deleted
  });
}

// A favourite's save or deletion as the worker ends it: the server's level,
// or the text of a failed call.
struct CDlgSourceSelection::FavouriteAnswer {
  ErrorLevel level = None;
  bool failed = false;
  QString error;
  UINT refusedText = 0;
};

bool CDlgSourceSelection::StartFavouriteWork(UINT refusedText, std::function<ErrorLevel()> work) {
  // Everything the worker needs is copied here. It gets the window id instead of the this pointer,
  // so it does not touch the pane, which may be gone by the time the work ends.
  const WPARAM generation = m_favouriteGeneration;
  const HWND self = zui::windowId(this);
  CComPtr<IZavConnection> connection = SearchCenterServices().Connection();
  const bool started = SearchCenterServices().RunWorker([work = std::move(work), generation, self, connection,
                                                         refusedText]() mutable {
    FavouriteAnswer answer;
    answer.refusedText = refusedText;
    // Both kinds of exception become an ordinary answer, so the message is still posted and the
    // pane leaves its running state after a failed call too.
    try {
      answer.level = work();
    } catch (const _com_error& error) {
      answer.failed = true;
      answer.error = MiddlewareErrorText(connection, error);
    } catch (const std::exception& error) {
      answer.failed = true;
      answer.error = QString::fromUtf8(error.what());
    }
    work = nullptr; // the session's objects go here, not with the message
    // A pane that is gone drops it.
    zui::postAppMessage(self, WM_FAVOURITE_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<FavouriteAnswer>>(std::move(answer)));
  });
  // Without a worker no answer will come, so the running flag must not be set on this path.
  if (!started) {
    zui::messageBox(this, zui::loadString(refusedText), {}, MB_OK);
    return false;
  }
  // The answer is handled in onAppMessage, after this method has returned, so setting the flag
  // only now cannot undo its clearing.
  SetFavouriteRunning(true);
  return true;
}

void CDlgSourceSelection::SetFavouriteRunning(bool running) {
  // The flag blocks a second save or deletion in this class, and the topic dialog is told so that
  // it shows the same state. Both change only here.
  m_favouriteRunning = running;
  if (CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog()) topics->SetFavouriteSaving(running);
}

void CDlgSourceSelection::OnFavouriteDone(WPARAM generation, const FavouriteAnswer* answer) {
  // An answer for the session the pane had before its new binding.
  if (!answer || generation != m_favouriteGeneration) return;
  // Cleared ahead of the checks, so that a failed or refused attempt can be repeated.
  SetFavouriteRunning(false);
  if (answer->failed) {
    zui::messageBox(this, answer->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  if (answer->level != None) {
    zui::messageBox(this, zui::loadString(answer->refusedText), {}, MB_OK);
    return;
  }
  RefreshFavoriten(true);
}

bool CDlgSourceSelection::RefreshFavoriten(bool propagate) {
  bool refreshed = false;
  IZavRecherche* recherche = m_area->Recherche();
  CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog();
  if (recherche && topics && (propagate || m_favouritesStale)) {
    // The new tree has new items: the user's choice is found again by source.
    const auto chosen = GetSelectedQuellen();
    CComPtr<IZavThema> favourites;
    Check(recherche->get_m_Favorit(&favourites));
    m_area->ReloadFavourites(favourites);
    topics->SetSelectedSources(std::vector<IZavQuelle*>(chosen.begin(), chosen.end()));
    // Reached only when the reload went through. If a call above throws, the pane stays stale and
    // tries again when it is next shown.
    m_favouritesStale = false;
    refreshed = true;
  }
  // Done even if this pane had nothing to reload, because the change concerns the other tabs all
  // the same.
  if (propagate) MarkOtherTabsStale();
  return refreshed;
}

// Finds the tab this pane belongs to by its frame layout and marks the source panes in the layouts
// of the same tab type, leaving itself out. A pane that belongs to no tab marks nobody.
void CDlgSourceSelection::MarkOtherTabsStale() {
  CZavDoc* document = GetDocument();
  CSearchTab* own = document ? document->FindSearchTabByLayout(GetFrameInfo()) : nullptr;
  if (!own) return;
  for (CZavFrameSetInfo& frameSet : document->CollectLayouts(own->GetType()))
    if (CDlgSourceSelection* other = frameSet.GetDlgSourceSelection(); other && other != this)
      other->MarkFavouritesStale();
}

void CDlgSourceSelection::showEvent(QShowEvent* event) {
  CZavDialogBase::showEvent(event);
  RefreshAfterTabSwitch();
}

void CDlgSourceSelection::RefreshAfterTabSwitch() {
  // Favourites changed in another tab while this one was in the background.
  if (!m_favouritesStale) return;
  try {
    // Does not propagate: this tab only catches up with a change, and marking the others again
    // would send the refresh round in circles.
    RefreshFavoriten(false);
  } catch (const _com_error& error) {
    zui::messageBox(this, MiddlewareErrorText(SearchCenterServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
  }
}

void CDlgSourceSelection::PurgeUnselectedQuellen() {
  if (CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog()) topics->RemoveUncheckedSources();
}

// Messages ---------------------------------------------------------------------

int CDlgSourceSelection::GetHelpId() const {
  return CZavDialogBase::GetHelpId() + (m_area->Mode() == kDatesMode ? 3 : 1);
}

LRESULT CDlgSourceSelection::onAppMessage(zui::AppMessage& message) {
  // The two favourite messages share this handler because their methods let server errors through.
  // After showing one, the message still counts as handled.
  try {
    if (message.message == WM_DELETE_FAVOURITE) {
      DeleteFavorit(static_cast<int>(message.lParam));
      return 1;
    }
    if (message.message == WM_FAVOURITE_DONE) {
      OnFavouriteDone(message.wParam, message.payloadAs<FavouriteAnswer>());
      return 1;
    }
  } catch (const _com_error& error) {
    zui::messageBox(this, MiddlewareErrorText(SearchCenterServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
    return 1;
  }
  if (message.message == WM_SOURCE_PROPERTIES) {
    ShowProperties(reinterpret_cast<IZavQuelle*>(message.lParam));
    return 1;
  }
  return CZavDialogBase::onAppMessage(message);
}

void CDlgSourceSelection::ShowProperties(IZavQuelle* source) {
  // Catches for itself because OnCommandEx calls it too, outside the handler in onAppMessage.
  try {
    ShowSourceProperties(source, m_area->Mode(), this);
  } catch (const _com_error& error) {
    zui::messageBox(this, MiddlewareErrorText(SearchCenterServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
  }
}

// Commands and keys --------------------------------------------------------------

bool CDlgSourceSelection::OnCommandEx(UINT id) {
  const int mode = m_area->Mode();
  CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog();
  // In the dates mode the commands end here. Both known ids return true even if no source is
  // marked or the column is missing, so they are not offered to anyone else.
  if (mode == kDatesMode) {
    if (id == ID_PROPERTIES) {
      if (IZavQuelle* source = m_area->MarkedQuelle()) ShowProperties(source);
      return true;
    }
    if (id == ID_FOCUS_RESSORTS) {
      if (CQuellenAuswahlDlg* column = m_area->Column(kCatRessorts)) column->setFocus();
      return true;
    }
    return false;
  }
  // Taken without effect outside the dates mode, so it never reaches the topic dialog.
  if (id == ID_FOCUS_RESSORTS) return true;
  return (mode == 0 || mode == 1) && topics && topics->OnCommand(id);
}

// Mirrors OnCommandEx: what that method would refuse is greyed here. The properties command of the
// dates mode also needs a marked source, although running it without one does no more than return
// true.
void CDlgSourceSelection::OnUpdateCommand(zui::CmdUI* ui) {
  if (!ui) return;
  const int mode = m_area->Mode();
  CZavThemenQuellenAuswahlDlg* topics = m_area->TopicDialog();
  if (ui->m_nID == ID_FOCUS_RESSORTS) ui->Enable(true);
  else if (mode == kDatesMode) ui->Enable(ui->m_nID == ID_PROPERTIES && m_area->MarkedQuelle() != nullptr);
  else if ((mode == 0 || mode == 1) && topics) ui->Enable(topics->IsCommandEnabled(ui->m_nID));
  else ui->Enable(false);
}

void CDlgSourceSelection::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is masked out so that Enter on the number block counts as well; with
  // Shift, Ctrl or Alt held it is not a search.
  const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                     (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // Fields and buttons that take Enter for themselves (the quick search, the
  // favourite's name, Go and Save) pass it on: only Enter elsewhere searches.
  QWidget* focus = QApplication::focusWidget();
  const bool ownEnter = qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus) ||
                        qobject_cast<QAbstractButton*>(focus);
  if (!enter || ownEnter) {
    CZavDialogBase::keyPressEvent(event);
    return;
  }
  // Enter in the pane runs the tab's search, as the search center's button
  // does; queued, so the search starts once the key has been handled.
  if (CZavDialogBase* center = FrameSet().GetDlgSearchCenter<CZavDialogBase>())
    QMetaObject::invokeMethod(center, [center] { center->OnCommandEx(ID_START_SEARCH); }, Qt::QueuedConnection);
  event->accept();
}

// Qt sends ShortcutOverride before it looks for a matching shortcut, and accepting it makes the
// key arrive as a normal KeyPress. The command runs on the KeyPress alone, so one stroke opens the
// properties once.
bool CDlgSourceSelection::TakePropertiesKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const bool ctrlE = key->key() == Qt::Key_E && mods == Qt::ControlModifier;
  const bool altEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::AltModifier;
  if (!ctrlE && !altEnter) return false;
  // Claimed before the window's shortcuts, run when the key arrives.
  event->accept();
  if (event->type() == QEvent::KeyPress) OnCommandEx(ID_PROPERTIES);
  return true;
}

// Sees the keys of widgets this pane filters, while event() below sees those sent to the pane
// itself.
bool CDlgSourceSelection::eventFilter(QObject* watched, QEvent* event) {
  if (TakePropertiesKey(event)) return true;
  return CZavDialogBase::eventFilter(watched, event);
}

bool CDlgSourceSelection::event(QEvent* event) {
  if (TakePropertiesKey(event)) return true;
  return CZavDialogBase::event(event);
}
