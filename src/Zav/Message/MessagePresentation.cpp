/*
 * Decides from plain input values which view a hit gets and what the hint above its text says.
 * ChoosePresentation makes the first choice; where it sets startChainCheck, HintAfterChainCheck
 * later turns the count found into the final hint and sets the link command's state.
 */
#include "Message/MessagePresentation.h"

bool HintApplies(char kettenart, int displayMode) {
  if (kettenart == 0 || kettenart == ' ') return false;
  switch (displayMode) {
    case displaymode::Alarms:
    case displaymode::Folders:
    case displaymode::MonitoringInbox:
    case displaymode::MonitoringStation: return false;
    default: return true;
  }
}

PresentationChoice ChoosePresentation(const PresentationInput& in) {
  PresentationChoice out;
  if (!in.hasHit) {
    out.presentation = in.kiv ? MessagePresentation::Html : MessagePresentation::Empty;
    return out;
  }
  const bool mailCase = in.displayMode == displaymode::MonitoringStation && in.typ == kHitTypeEMail && in.hasEmailId &&
                        in.emailAutoOpen;
  // Entering this branch rules out the two below: a mail that was not fetched, outside the kiv
  // case, falls through to the text view even when its message format is HTML.
  if (mailCase && in.show && in.hasMailConnection) {
    if (in.mailFetched) {
      out.presentation = MessagePresentation::EMail;
      return out;
    }
    if (in.kiv) {
      out.presentation = MessagePresentation::Html;
      out.formatBecomesHtml = true;
      return out;
    }
  } else if (mailCase && in.show && in.messageFormat == kMessageFormatHtml && in.kiv) {
    out.presentation = MessagePresentation::Html;
    return out;
  } else if (!mailCase && in.messageFormat == kMessageFormatHtml) {
    out.presentation = MessagePresentation::Html;
    return out;
  }
  out.presentation = MessagePresentation::Text;
  if (!HintApplies(in.kettenart, in.displayMode)) return out;
  if (!in.backgroundChainCheck) {
    out.hint = ChainHint::Link;
    return out;
  }
  out.hint = ChainHint::Searching;
  out.chainLink = false;
  out.startChainCheck = in.loggedIn;
  return out;
}

ChainHint HintAfterChainCheck(std::uint32_t count, bool& chainLink) {
  chainLink = count >= 2;
  return chainLink ? ChainHint::Link : ChainHint::NothingFurther;
}
