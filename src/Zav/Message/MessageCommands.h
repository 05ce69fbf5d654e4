#pragma once
// The message display's commands: their ids, and when each is enabled or
// ticked, decided from one record of the display's state.
#include "uikit/WinDefs.h"

#include <QString>

#include <optional>

namespace msgcmd {
constexpr UINT CopyArticle = 32772;
constexpr UINT LinkedArticles = 32780;
constexpr UINT LinkedArticlesBar = 37402;
constexpr UINT Print = 32793;
constexpr UINT FormatFlowing = 33100;
constexpr UINT FormatFull = 33101;
constexpr UINT FormatStructured = 33102;
constexpr UINT FormatHtml = 37373;
constexpr UINT NextArticle = 33120;
constexpr UINT PreviousArticle = 33121;
constexpr UINT SimilarDocuments = 33122;
constexpr UINT FirstArticle = 33123;
constexpr UINT LastArticle = 33124;
constexpr UINT Back = 33183;
constexpr UINT Abstract = 33196;
constexpr UINT SaveArticle = 33320;
constexpr UINT SendByMail = 33318;
constexpr UINT Save = 57603;
constexpr UINT Copy = 57634;
constexpr UINT SelectAll = 57642;
constexpr UINT ZoomIn = 37375;
constexpr UINT ZoomOut = 37376;
constexpr UINT SearchTermMenu = 786;
constexpr UINT ZorbAdd = 32778; // the shown hit added to the editorial system
constexpr UINT ToolbarId = 198;
} // namespace msgcmd

struct MessageCommandContext {
  bool hasHit = false;
  int displayMode = 7;
  bool noText = true;
  bool abstractShown = false;
  bool abstractAllowed = true;
  bool chainLink = true;
  char kettenart = 0;
  int messageFormat = 5;
  bool kiv = false;
  int optionMessageFormat = 5; // "Prefs\MessageFormat"
  bool viewerShown = false;
  int wordAtCaretLength = 0;   // the selection, or the word around the caret
  // The pane carries out what the display asks of it (navigation, save,
  // print, format, searches); without a pane those commands stay off.
  bool paneAnswers = false;
  // The pane runs the follow-up searches (linked articles, similar
  // documents, a term in a source); without them those commands stay off.
  bool paneSearches = false;
  // The tab's search center runs the similar-documents search.
  bool similarSearch = false;
  // The program can write a mail (IMessageServices::CanSendMail).
  bool mail = false;
  // The connection allows folders (m_AblagenErlaubt).
  bool foldersAllowed = false;
  bool hasFolders = false; // the user has at least one folder
  // The connection allows sending hits on (m_SendNevoAblagenErlaubt).
  bool sendOn = false;
  // The pane hands its hit to the editorial system (its zorbExport hook).
  bool editorial = false;
  bool editorialTask = false; // the hit is an editorial task (type 82 or 73)
  // At the monitoring station: the button bar's editorial command can run
  // (it takes the lists' selection to the editorial program).
  bool stationZorb = false;
  // The station's list beside the pane can take the hit back among the new
  // messages (it shows the completed folder and holds the hit).
  bool canRestore = false;
  // The pane's answer for next (-1) and previous (+1) article.
  bool canMoveNext = false, canMovePrevious = false;
};

struct MessageCommandState {
  bool enabled = false;
  int check = 0;
};

// The subject of a message's mail: "source : title - number", without a
// source "title - number".
QString MailSubject(const QString& source, const QString& title, const QString& number);

// The state of a command of the display; none for ids it does not have.
std::optional<MessageCommandState> MessageCommandStateOf(UINT id, const MessageCommandContext& context);
