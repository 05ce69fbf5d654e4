/*
 * Builds the trees of the start page and of the Nevo screen from panes that are moved into
 * splitters, leaves first, and returns the root to the caller. The start page gains a login pane
 * when no single sign-on address is configured. The Nevo tree arranges the same panes in one of
 * two ways and can wrap its text pane in an extra splitter.
 */
#include "FrameLayouts/StartPageLayouts.h"

#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Color.h"

#include <array>

namespace {

using NodePtr = std::unique_ptr<CFMFrameInfo>;

NodePtr Pane(int nodeId, const char* name, IFrameFactory* factory, int frameId) {
  return std::make_unique<CFMFrameInfoDialog>(nodeId, QString::fromLatin1(name), factory, frameId);
}

// Expects a node made by Pane: the cast is unchecked, and a splitter node passed here would be
// undefined behaviour.
NodePtr WindowColoured(NodePtr node) {
  static_cast<CFMFrameInfoDialog*>(node.get())->m_bkColor = zui::GetSysColor(zui::COLOR_WINDOW);
  return node;
}

struct SplitSettings {
  // Calls name these fields with designated initialisers, so their order must stay; {} means
  // movable, all rules on and both sides open.
  bool movable = true;
  std::array<bool, 4> rules{true, true, true, true};
  std::array<int, 2> states{1, 1};
};

NodePtr Split(int nodeId, const char* name, IFrameFactory* factory, int frameId, int orientation, int bar, NodePtr first,
              NodePtr second, const SplitSettings& settings) {
  auto node = std::make_unique<CFMFrameInfoSplitter>(nodeId, QString::fromLatin1(name), factory, frameId, orientation,
                                                     bar, first.release(), second.release());
  node->SetMovable(settings.movable);
  node->SetPaneRules(settings.rules[0], settings.rules[1], settings.rules[2], settings.rules[3]);
  node->SetPaneStates(settings.states[0], settings.states[1]);
  return node;
}

constexpr std::array<bool, 4> kFixedPair{false, false, true, true};
// The height the top items start with: the band and a few lines of terms.
constexpr int kStartTopItemsHeight = 190;

} // namespace

std::unique_ptr<CFMFrameInfo> BuildStartPageLayout(IFrameFactory* factory, bool sso) {
  NodePtr header = WindowColoured(Pane(1, "DlgIdLoginHeader", factory, FrameId::kHeader));
  NodePtr web = Pane(186, "DlgIdWebView2Frame", factory, FrameId::kWebView2Frame);
  // The server's top terms of the last days stand above the web page, which the
  // main view and the Home command address as the start page's top items.
  NodePtr topItems = Pane(189, "DlgIdStartTopItems", factory, FrameId::kStartTopItems);
  NodePtr below = Split(190, "DlgIdStartSplTopItemsWeb", factory, FrameId::kSplRecherche, 1, 4, std::move(topItems), std::move(web),
                        {.movable = true, .rules = {false, true, true, true}});
  // Has to run while below is still this splitter. Without single sign-on the variable is
  // reassigned next to the splitter that holds the login pane. The cast is needed because Split
  // returns the base type.
  static_cast<CFMFrameInfoSplitter*>(below.get())->SetSplitPos(kStartTopItemsHeight);
  if (!sso) {
    NodePtr login = WindowColoured(Pane(0, "DlgIdLoginStart", factory, FrameId::kStart));
    below = Split(129, "DlgIdStartSplStartPage", factory, FrameId::kSplStartPage, 1, 4, std::move(login), std::move(below),
                  {.movable = false, .rules = kFixedPair});
  }
  return Split(2, "DlgIdLoginSplRoot", factory, FrameId::kSplRoot, 1, 0, std::move(header), std::move(below),
               {.movable = false, .rules = kFixedPair});
}

std::unique_ptr<CFMFrameInfo> BuildStartPageLayout(IFrameFactory* factory) {
  // The default passed is empty, so the login pane is left out only when the setting has a value.
  const bool sso =
      !FrameServices().GetIniString(QStringLiteral("SSO"), QStringLiteral("SSOAUTHURL"), QString()).isEmpty();
  return BuildStartPageLayout(factory, sso);
}

std::unique_ptr<CFMFrameInfo> BuildNevoLayout(int variant, IFrameFactory* factory, bool kiv) {
  if (variant != 0 && variant != 1) return nullptr;
  NodePtr filter = Pane(171, "DlgIdNevoFilter", factory, FrameId::kNevoFilter);
  NodePtr listMain = Pane(165, "DlgIdNevoListMain", factory, FrameId::kNevoListMain);
  NodePtr listNew = Pane(166, "DlgIdNevoListNew", factory, FrameId::kNevoListNew);
  NodePtr text = Pane(167, "DlgIdNevoText", factory, FrameId::kText);
  // Reassigning text lets both variants below place the wrapped pane without knowing about it. The
  // dummy side starts closed, so the text is what shows.
  if (kiv) {
    NodePtr dummy = Pane(188, "DlgIdDummyDialog", factory, 1112);
    text = Split(187, "DlgIdClipChildrenSplitter", factory, 779, 1, 0, std::move(dummy), std::move(text),
                 {.movable = false, .rules = {true, true, false, false}, .states = {0, 1}});
  }
  NodePtr header = Pane(172, "DlgIdNevoHeader", factory, FrameId::kNevoHeader);
  NodePtr recherche;
  // Variant 1 stacks the two lists and sets the text beside them. Variant 0 stacks main list, text
  // and new list. Both use the node ids and names 168 and 169, though with different children.
  if (variant == 1) {
    NodePtr lists = Split(168, "DlgIdNevoSplLists", factory, 771, 1, 4, std::move(listMain), std::move(listNew), {});
    recherche = Split(169, "DlgIdNevoSplRecherche", factory, 772, 0, 4, std::move(lists), std::move(text),
                      {.rules = {false, true, true, true}});
  } else {
    NodePtr lists = Split(168, "DlgIdNevoSplLists", factory, 771, 1, 4, std::move(listMain), std::move(text),
                          {.rules = {true, false, true, true}});
    recherche = Split(169, "DlgIdNevoSplRecherche", factory, 772, 1, 4, std::move(lists), std::move(listNew),
                      {.rules = {false, true, true, true}});
  }
  NodePtr filterList = Split(170, "DlgIdNevoSplFilterUndList", factory, 774, 1, 4, std::move(filter),
                             std::move(recherche), {});
  // Only the rules are given, so the bar stays movable, unlike that of the start page root.
  return Split(173, "DlgIdNevoSplRoot", factory, 773, 1, 4, std::move(header), std::move(filterList),
               {.rules = kFixedPair});
}
