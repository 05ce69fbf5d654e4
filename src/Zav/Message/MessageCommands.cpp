#include "Message/MessageCommands.h"

#include "Message/MessageContextMenu.h"
#include "Message/MessageSubmenus.h"

namespace {

bool ModeWithoutChains(int mode) { return mode == 4 || mode == 5 || mode == 6 || mode == 8; }

// The format entries: ticked for the hit's format while the full text is shown.
MessageCommandState FormatEntry(const MessageCommandContext& c, int format, bool offered) {
  MessageCommandState state;
  state.enabled = offered && c.paneAnswers;
  if (offered && c.hasHit && !c.abstractShown) state.check = c.messageFormat == format ? 1 : 0;
  return state;
}

} // namespace

QString MailSubject(const QString& source, const QString& title, const QString& number) {
  if (source.isEmpty()) return QStringLiteral("%1 - %2").arg(title, number);
  return QStringLiteral("%1 : %2 - %3").arg(source, title, number);
}

std::optional<MessageCommandState> MessageCommandStateOf(UINT id, const MessageCommandContext& c) {
  MessageCommandState s;
  switch (id) {
    case msgcmd::CopyArticle:
    case msgcmd::Copy:
    case msgcmd::SelectAll: s.enabled = c.hasHit; return s;
    case msgcmd::LinkedArticles:
    case msgcmd::LinkedArticlesBar:
      s.enabled = !ModeWithoutChains(c.displayMode) && c.chainLink && c.hasHit && c.kettenart != 0 &&
                  c.kettenart != ' ' && c.paneSearches;
      return s;
    case msgcmd::Print:
    case msgcmd::SaveArticle:
    case msgcmd::Save:
    case msgcmd::FirstArticle:
    case msgcmd::LastArticle: s.enabled = c.hasHit && c.paneAnswers; return s;
    case msgcmd::FormatFlowing:
      if (c.displayMode == 8 && !c.kiv) return FormatEntry(c, 5, false);
      return FormatEntry(c, 5, true);
    case msgcmd::FormatFull: return FormatEntry(c, 1, c.displayMode != 8);
    case msgcmd::FormatStructured: return FormatEntry(c, 4, c.displayMode != 8);
    case msgcmd::FormatHtml: return FormatEntry(c, 9, c.kiv);
    case msgcmd::NextArticle: s.enabled = c.hasHit && c.paneAnswers && c.canMoveNext; return s;
    case msgcmd::PreviousArticle: s.enabled = c.hasHit && c.paneAnswers && c.canMovePrevious; return s;
    case msgcmd::SimilarDocuments: s.enabled = !ModeWithoutChains(c.displayMode) && !c.noText && c.paneSearches && c.similarSearch;
      return s;
    case msgcmd::Back: s.enabled = c.displayMode != 5 && c.displayMode != 6 && c.displayMode != 8 && c.paneAnswers; return s;
    case msgcmd::Abstract:
      s.check = c.abstractShown ? 1 : 0;
      s.enabled = !c.noText && c.abstractAllowed;
      return s;
    case msgcmd::SendByMail: s.enabled = c.hasHit && c.mail; return s;
    // The pane forwards the hit it shows through the send dialog, for a user
    // who may send hits on.
    case msgmenu::SendArticle: s.enabled = c.hasHit && c.sendOn; return s;
    case msgcmd::ZoomIn:
    case msgcmd::ZoomOut: s.enabled = c.kiv && c.hasHit && c.optionMessageFormat == 9; return s;
    case msgcmd::SearchTermMenu: s.enabled = c.hasHit && c.wordAtCaretLength > 1 && c.paneSearches; return s;
    // The pane adds the hit to a folder of the user (not at the monitoring
    // station, whose folders are the monitoring connection's).
    case msgmenu::AddToFolder:
    case msgsub::NewFolder: s.enabled = c.foldersAllowed && c.hasHit && c.paneAnswers && c.displayMode != 8; return s;
    case msgmenu::DeleteFromFolder:
      s.enabled = c.foldersAllowed && c.hasFolders && c.hasHit && c.paneAnswers &&
                  (c.displayMode == 0 || c.displayMode == 1 || (c.displayMode >= 3 && c.displayMode <= 5));
      return s;
    // The pane's hit to the editorial system as a copy; at the monitoring
    // station that is the button bar's command.
    case msgmenu::EditorialCopy:
      s.enabled = c.hasHit && (c.displayMode == 8 ? c.stationZorb : c.editorial);
      return s;
    case msgcmd::ZorbAdd: s.enabled = c.hasHit && c.editorial; return s;
    // Update, correct, metadata: of a message, never of an editorial task.
    case msgmenu::EditorialCorrect:
    case msgmenu::EditorialMetadata:
    case msgmenu::EditorialUpdate: s.enabled = c.hasHit && c.editorial && !c.editorialTask; return s;
    case msgmenu::RestoreToInbox: s.enabled = c.hasHit && c.canRestore; return s;
    // The monitoring bar, the newsroom portal and the send dialog are not
    // part of this program yet: their entries stay off.
    case msgmenu::Logbook:
    case msgmenu::MoveToFolder:
    case msgmenu::Note:
    case msgmenu::Portal:
    case msgmenu::DeleteArticle:
    case msgmenu::CloseEditorialTask: return s;
    default:
      if (id >= msgsub::FolderFirst && id <= msgsub::FolderLast)
        return MessageCommandStateOf(msgmenu::AddToFolder, c);
      if (id >= msgsub::StationFirst && id <= msgsub::StationLast) return s;
      return std::nullopt;
  }
}
