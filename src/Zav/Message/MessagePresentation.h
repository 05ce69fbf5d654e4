#pragma once
// How the message display shows a hit: the text control, the viewer with
// the message's HTML page, or the viewer with a fetched mail; and the state
// of the hint above the text that announces further content of the story.
#include <cstdint>

enum class MessagePresentation { Empty, Text, Html, EMail };

// The hint line: hidden, "Search for further content" while the chain check
// runs, "No further content available at present", or the link "Show further content".
enum class ChainHint { Hidden, Searching, NothingFurther, Link };

// Display modes of the pane (the recherche type of its list).
namespace displaymode {
constexpr int Alarms = 4;
constexpr int Folders = 5;
constexpr int MonitoringInbox = 6;
constexpr int NotGiven = 7;
constexpr int MonitoringStation = 8;
} // namespace displaymode

constexpr int kMessageFormatFlowing = 5;
constexpr int kMessageFormatHtml = 9;
constexpr int kHitTypeEMail = 69;

struct PresentationInput {
  bool hasHit = false;
  bool kiv = false;
  bool show = true;
  int displayMode = displaymode::NotGiven;
  int typ = 0;
  int messageFormat = kMessageFormatFlowing;
  bool hasEmailId = false;
  bool emailAutoOpen = true;     // option "Prefs\NevoEMailAutoOpen"
  bool hasMailConnection = false; // the monitoring view's e-mail connection
  bool mailFetched = false;       // the fetched mail came with its message id
  char kettenart = 0;             // the hit's chain kind; 0 and ' ' mean none
  bool backgroundChainCheck = true; // INI [ZAV] BACKGROUND_CHAIN_CHECK
  bool loggedIn = true;
};

struct PresentationChoice {
  MessagePresentation presentation = MessagePresentation::Empty;
  ChainHint hint = ChainHint::Hidden;
  bool startChainCheck = false;
  // The linked-articles command may run (cleared while a check runs).
  bool chainLink = true;
  // The HTML presentation turns the hit's message format to HTML.
  bool formatBecomesHtml = false;
};

PresentationChoice ChoosePresentation(const PresentationInput& input);

// The hint once the chain check answered: the hit itself alone (0 or 1) is
// nothing further; two or more is the link. chainLink: the command may run.
ChainHint HintAfterChainCheck(std::uint32_t count, bool& chainLink);

// Whether the hint belongs to the hit at all: a chain kind and a display
// mode with chains (not alerts, folders or monitoring).
bool HintApplies(char kettenart, int displayMode);
