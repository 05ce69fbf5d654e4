/*
 * Builds the pane and splitter tree of a search tab from its type number and hands the root to the
 * caller. BuildSearchTabLayout picks one of three builders. They work bottom up: leaf panes come
 * first and are moved in pairs into splitters until the header and the rest meet in the root. A
 * local Builder carries the frame factory and a colour cache through one build, and the T
 * functions supply the titles. SearchCenterPlacementSplitters builds nothing and answers with
 * frame ids for a type.
 */
#include "FrameLayouts/SearchTabLayouts.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleProperties.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <array>
#include <map>

namespace {

using NodePtr = std::unique_ptr<CFMFrameInfo>;

// String ids of the titles and title buttons.
constexpr UINT IDS_SIMILAR_DOCUMENTS = 347;
constexpr UINT IDS_PICTURE_PROPERTIES = 278;
constexpr UINT IDS_GEOCODING = 279;
constexpr UINT IDS_HITS_PER_SOURCE = 545;
constexpr UINT IDS_SEARCHCENTER_PREFIX = 546;
constexpr UINT IDS_TITLE_SOURCE_SELECTION = 547;
constexpr UINT IDS_TITLE_EXPERT_SEARCH = 548;
constexpr UINT IDS_TITLE_ARTICLES = 549;
constexpr UINT IDS_TITLE_ARTICLE_VIEW = 550;
constexpr UINT IDS_TITLE_LIST_AND_VIEW = 551;
constexpr UINT IDS_TITLE_VISUALISATION = 552;

// The pane goes into frameId, the nearest splitters around it into further, outermost first.
// Similar documents, for example, sits in kSplGeocodingSimilarDoc, which itself sits in
// kSplMessageGeocodingSDoc.
CFMTitleButton Button(UINT textId, int frameId, std::initializer_list<int> further) {
  CFMTitleButton button;
  button.text = zui::loadString(textId);
  button.kind = 0;
  button.frameId = frameId;
  button.frameIds = further;
  return button;
}

// Allocates a new object per call, so the text and attachment panes, which both use T4, do not
// share one title.
CZavTitleProperties* Title(const QString& text, int style, int background, int textColour, bool shown = true) {
  return new CZavTitleProperties(text, style, 0, background, textColour, shown ? 1 : 0);
}
CZavTitleProperties* T1() { return Title(zui::loadString(IDS_TITLE_SOURCE_SELECTION), 2, kColorTitleDlgSourceSelection, kColorTitleTextDlgSourceSelection); }
CZavTitleProperties* T2() { return Title(zui::loadString(IDS_TITLE_EXPERT_SEARCH), 2, kColorTitleDlgExpertSearch, kColorTitleTextDlgExpertSearch); }
// The result tabs pass true, since their trees hold the statistics and picture panes the buttons
// address. The field group and compact trees have neither pane and pass false.
CZavTitleProperties* T3(bool withButton) {
  CZavTitleProperties* title = Title(zui::loadString(IDS_TITLE_ARTICLES), 2, kColorTitleDlgList, kColorTitleTextDlgList);
  if (withButton) {
    title->m_buttons.push_back(Button(IDS_HITS_PER_SOURCE, FrameId::kStatistics, {FrameId::kSplStatsUndSImgParam}));
    // The picture properties share the splitter with the hits per source. Off
    // until the list shows a search whose sources deliver pictures.
    CFMTitleButton pictures = Button(IDS_PICTURE_PROPERTIES, FrameId::kImageParameter, {FrameId::kSplStatsUndSImgParam});
    // Has to come before push_back, which stores a copy; a later change to this local would not
    // reach the title.
    pictures.enabled = false;
    title->m_buttons.push_back(pictures);
  }
  return title;
}
CZavTitleProperties* T4() { return Title(QString(), 2, kColorTitleDlgText, kColorTitleTextDlgText, false); }
CZavTitleProperties* T5(bool withButtons) {
  CZavTitleProperties* title = Title(zui::loadString(IDS_TITLE_ARTICLE_VIEW), 2, kColorTitleDlgText, kColorTitleTextDlgText);
  if (withButtons) {
    title->m_buttons.push_back(Button(IDS_SIMILAR_DOCUMENTS, FrameId::kSimilarTreffer, {FrameId::kSplMessageGeocodingSDoc, FrameId::kSplGeocodingSimilarDoc}));
    // Asked once for each title built. If the answer is false just this button is left out;
    // BuildResultLayout still creates the geocoding pane and its splitter.
    if (AppServices().IsGeocodingActive()) title->m_buttons.push_back(Button(IDS_GEOCODING, FrameId::kGeocodingTreffer, {FrameId::kSplMessageGeocodingSDoc, FrameId::kSplGeocodingSimilarDoc}));
  }
  return title;
}
CZavTitleProperties* T6() { return Title(zui::loadString(IDS_TITLE_LIST_AND_VIEW), 1, kColorTitleDlgList, kColorTitleTextDlgList); }
CZavTitleProperties* T7() { return Title(zui::loadString(IDS_TITLE_VISUALISATION), 1, kColorTitleDlgVisualisation, kColorTitleTextDlgVisualisation); }
// The type counts as in BuildSearchTabLayout: news and archive pass their v of 0 or 1, the events
// tree passes 2.
CZavTitleProperties* T8(int type) {
  IAppServices& app = AppServices();
  return Title(app.LoadBrandedString(IDS_SEARCHCENTER_PREFIX) + app.GetRechercheTypeTitle(type, false), 1,
               kColorTitleDlgSearchCenter, kColorTitleTextDlgSearchCenter);
}

// Builds nodes with one factory; settings are applied right after each node.
class Builder {
 public:
  explicit Builder(IFrameFactory* factory) : m_factory(factory) {}

  // A background of -1 leaves m_bkColor as the node's constructor set it, while 0 counts as a real
  // option, hence the test for >= 0.
  NodePtr Pane(int nodeId, const QString& name, int frameId, int background = -1,
               CFMPaneTitleProperties* title = nullptr) {
    auto node = std::make_unique<CFMFrameInfoDialog>(nodeId, name, m_factory, frameId);
    if (background >= 0) node->m_bkColor = Colour(background);
    if (title) node->SetTitleProperties(title);
    return node;
  }

  // A splitter node; rules and states as in the tables (1 = yes / open).
  struct Settings {
    // The fields must keep this order, because the calls use designated initialisers and C++
    // accepts those only in declaration order. A call names just what differs: S{.states = {0, 0}}
    // keeps the rules at 1, the position at -1 and the bar movable.
    std::array<int, 4> rules{1, 1, 1, 1};
    std::array<int, 2> states{1, 1};
    int position = -1;
    bool movable = true;
    bool keepHeight = false;
    CFMPaneTitleProperties* title = nullptr;
  };
  // Takes over both children: release() empties the two pointers and the new splitter receives the
  // raw nodes, so a child should be fully set up before this call. Orientation 1 stacks first
  // above second, 0 sets them side by side.
  NodePtr Split(int nodeId, const QString& name, int frameId, int orientation, int bar, NodePtr first,
                NodePtr second, const Settings& settings) {
    auto node = std::make_unique<CFMFrameInfoSplitter>(nodeId, name, m_factory, frameId, orientation, bar,
                                                       first.release(), second.release());
    node->SetMovable(settings.movable);
    node->SetPaneRules(settings.rules[0], settings.rules[1], settings.rules[2], settings.rules[3]);
    node->SetSplitPos(settings.position);
    node->SetPaneStates(settings.states[0], settings.states[1]);
    node->m_keepHeight = settings.keepHeight;
    if (settings.title) node->SetTitleProperties(settings.title);
    return node;
  }

  // Options read once per layout.
  COLORREF Colour(int option) {
    // The cache lives as long as the Builder. BuildFieldGroupLayout gives kColorDlgExpertSearch to
    // three panes and causes one GetColor call for it; the next layout built reads the option
    // afresh.
    auto it = m_colours.find(option);
    if (it != m_colours.end()) return it->second;
    return m_colours[option] = FrameServices().GetColor(option);
  }

 private:
  IFrameFactory* m_factory;
  std::map<int, COLORREF> m_colours;
};

using S = Builder::Settings;

} // namespace

std::unique_ptr<CFMFrameInfo> BuildResultLayout(ResultVariant variant, IFrameFactory* factory, int W) {
  // This cast makes the order of the enumerators matter: 0, 1 and 2 select the word in the names,
  // the id column and the type given to T8. Moving an enumerator would give a tab the node ids and
  // stored names of another.
  const int v = static_cast<int>(variant);
  const bool termin = variant == ResultVariant::Termin;
  const QString word = v == 0 ? QStringLiteral("News") : v == 1 ? QStringLiteral("Archiv") : QStringLiteral("Termin");
  auto name = [&](const char* rest) { return QStringLiteral("DlgId") + word + QLatin1String(rest); };
  // The geocoding and similar-documents nodes of the events tab share the news names.
  auto shared = [&](const char* rest) {
    return QStringLiteral("DlgId") + (termin ? QStringLiteral("News") : word) + QLatin1String(rest);
  };
  // Picks the column of the variant: id(3, 24, 45) is 24 for the archive. A 0 in the events column
  // stands at nodes that variant does not build, and the branches around those calls keep it from
  // being used.
  auto id = [&](int news, int archiv, int termin_) { return v == 0 ? news : v == 1 ? archiv : termin_; };
  const bool metasearch = !termin && AppServices().IsExternSearchAllowed();
  Builder b(factory);

  NodePtr source = b.Pane(id(3, 24, 45), name("Source"), FrameId::kSourceSelection, kColorDlgSourceSelection, T1());
  NodePtr expert = b.Pane(id(4, 25, 46), name("ExpertSearch"), FrameId::kExpertSearch, kColorDlgExpertSearch, T2());
  NodePtr searchCenter = b.Pane(id(5, 26, 47), name("SearchCenter"), FrameId::kSearchCenter, kColorDlgSearchCenter);
  NodePtr extended = b.Split(id(6, 27, 48), name("SplExtendedSearch"), FrameId::kSplExtendedSearch, 1, 4, std::move(expert), std::move(source),
                             S{.rules = {1, 1, 0, 0}, .states = {0, 1}});
  // The search center title sits on the outermost splitter of this area. In the events tree that
  // is this one; news and archive wrap it once more for the PDF viewer and put the title there, so
  // here theirs stays null.
  NodePtr splSearchCenter = b.Split(id(7, 28, 49), name("SplSearchCenter"), FrameId::kSplSearchCenter, 1, 4, std::move(searchCenter),
                                    std::move(extended), S{.rules = {0, 1, 1, 1}, .title = termin ? T8(2) : nullptr});
  NodePtr list = b.Pane(id(8, 29, 50), name("List"), FrameId::kList);
  NodePtr statistics = b.Pane(id(12, 33, 54), name("Statistics"), FrameId::kStatistics, kColorDlgStatistics);
  NodePtr imageParameters = b.Pane(id(96, 98, 100), name("SImgParam"), FrameId::kImageParameter);
  // Both halves start closed, and so does the slot for this splitter above the list. Showing one
  // of the panes therefore takes more than one splitter, which is why the buttons of T3 carry this
  // splitter's id too.
  NodePtr statsImage = b.Split(id(95, 97, 99), name("SplStatsUndSImgParam"), FrameId::kSplStatsUndSImgParam, 1, 4, std::move(statistics),
                               std::move(imageParameters), S{.states = {0, 0}});
  // From here on listArea is either the bare list or the list with the metasearch pane, and the
  // splitter that takes it need not know which.
  NodePtr listArea = std::move(list);
  if (metasearch) {
    NodePtr meta = b.Pane(id(20, 42, 0), name("Metasearch"), FrameId::kExternSearch);
    listArea = b.Split(id(19, 41, 0), name("SplMetasearch"), FrameId::kSplMetasearch, 1, 4, std::move(listArea), std::move(meta),
                       S{.states = {1, 0}});
  }
  NodePtr statsList = b.Split(id(13, 34, 55), name("SplStatsUndListe"), FrameId::kSplStatsUndListe, 1, 4, std::move(statsImage),
                              std::move(listArea), S{.rules = {1, 0, 1, 1}, .states = {0, 1}, .title = T3(true)});
  NodePtr text = b.Pane(id(10, 31, 52), name("Text"), FrameId::kText, -1, T4());
  NodePtr attachment = b.Pane(id(9, 30, 51), name("Attachment"), FrameId::kAttachment, -1, T4());
  // The events column repeats the news ids 101 to 104, just as shared() repeats the news names, so
  // these four nodes have the same id and name in both trees.
  NodePtr geocoding = b.Pane(id(101, 105, 101), shared("GeocodingTreffer"), FrameId::kGeocodingTreffer);
  NodePtr similar = b.Pane(id(102, 106, 102), shared("SimilarTreffer"), FrameId::kSimilarTreffer);
  NodePtr geoSimilar = b.Split(id(104, 108, 104), shared("SplGeocodingSDoc"), FrameId::kSplGeocodingSimilarDoc, 1, 4, std::move(geocoding),
                               std::move(similar), S{.states = {0, 0}});
  // The attachment is open in this splitter but does not show at first, because the message
  // splitter starts with this whole group closed. Opening that one slot brings up the attachment
  // and leaves geocoding and similar documents closed.
  NodePtr messageGeo = b.Split(id(103, 107, 103), shared("SplMessageGCodeSDoc"), FrameId::kSplMessageGeocodingSDoc, 1, 4, std::move(geoSimilar),
                               std::move(attachment), S{.states = {0, 1}});
  NodePtr message = b.Split(id(11, 32, 53), name("SplMessage"), FrameId::kSplMessage, 1, 4, std::move(messageGeo), std::move(text),
                            S{.rules = {1, 0, 0, 1}, .states = {0, 1}, .position = 2, .title = T5(true)});
  // The bar position is a share of the width because list and text stand side by side. The
  // division is on integers: a W of 1001 gives 500 + 2 = 502.
  NodePtr listText = b.Split(id(14, 35, 56), name("SplListeUndText"), FrameId::kSplListeUndText, 0, 4, std::move(statsList),
                             std::move(message), S{.rules = {1, 1, 0, 1}, .position = W / 2 + 2, .title = T6()});
  NodePtr visualisation = b.Pane(id(15, 36, 57), name("Visualisation"), FrameId::kVisualisation, kColorDlgVisualisation);
  NodePtr entity = b.Pane(id(16, 37, 58), name("Entity"), FrameId::kEntity, kColorDlgVisualisation);
  // The multiplication has to come first, as 78 / 100 is 0 in integers. With W = 1000 the bar
  // stands at 780 + 2 = 782.
  NodePtr visEntity = b.Split(id(17, 38, 59), name("SplVisualisationUndEntity"), FrameId::kSplVisualisationUndEntity, 0, 4, std::move(visualisation),
                              std::move(entity), S{.position = W * 78 / 100 + 2});
  NodePtr searchSettings = b.Pane(id(84, 88, 92), name("SearchSettings"), FrameId::kSearchSettings);
  NodePtr splSearchSettings =
      b.Split(id(83, 87, 91), name("SplSearchSettings"), FrameId::kSplSearchSettings, 1, 0, std::move(visEntity), std::move(searchSettings),
              S{.rules = {1, 1, 1, 0}, .states = {1, 0}, .title = T7()});
  // News starts with both halves closed, {0, 0}, so neither visualisation nor hit list shows until
  // the states change; archive and events start with {1, 1}.
  NodePtr searchResult =
      b.Split(id(18, 39, 60), name("SplSearchResult"), FrameId::kSplSearchResult, 1, 4, std::move(splSearchSettings), std::move(listText),
              S{.states = {v == 0 ? 0 : 1, v == 0 ? 0 : 1}});
  NodePtr extra = b.Pane(id(86, 90, 94), name("ExtraFeatures"), FrameId::kExtraFeatures);
  NodePtr splExtra = b.Split(id(85, 89, 93), name("SplExtraFeatures"), FrameId::kSplExtraFeatures, 1, 4, std::move(searchResult),
                             std::move(extra), S{.states = {1, 0}});
  NodePtr recherche;
  // The events tree joins search center and results directly and so contains no kSplPdfViewer. The
  // other two put the PDF viewer splitter in between, closed at first, with a bar that is fixed
  // for news and movable for the archive.
  if (termin) {
    recherche = b.Split(61, name("SplRecherche"), FrameId::kSplRecherche, 1, 4, std::move(splSearchCenter), std::move(splExtra),
                        S{.rules = {1, 0, 0, 1}});
  } else {
    NodePtr pdf = b.Pane(id(113, 115, 0), name("PdfViewer"), FrameId::kPdfViewer);
    NodePtr splPdf = b.Split(id(114, 116, 0), name("SplPdfViewer"), FrameId::kSplPdfViewer, 1, 4, std::move(splSearchCenter),
                             std::move(pdf),
                             S{.rules = {1, 1, 1, 0}, .states = {1, 0}, .movable = v != 0, .keepHeight = true,
                               .title = T8(v)});
    recherche = b.Split(id(21, 40, 0), name("SplRecherche"), FrameId::kSplRecherche, 1, 4, std::move(splPdf), std::move(splExtra), S{});
  }
  NodePtr header = b.Pane(id(22, 43, 62), name("Header"), FrameId::kHeader, kColorDlgHeader);
  return b.Split(id(23, 44, 63), name("SplRoot"), FrameId::kSplRoot, 1, 0, std::move(header), std::move(recherche),
                 S{.rules = {0, 0, 1, 1}, .movable = false});
}

// Uses the frame ids of the result tabs for list, text, attachment and the splitters around them,
// under node ids and names of its own. There are no statistics, similar documents or geocoding
// panes here, hence the false given to T3 and T5.
std::unique_ptr<CFMFrameInfo> BuildFieldGroupLayout(IFrameFactory* factory, int W) {
  Builder b(factory);
  NodePtr groups = b.Pane(138, QStringLiteral("DlgIdFieldGroups"), FrameId::kFieldGroups, kColorDlgExpertSearch);
  NodePtr kind = b.Pane(139, QStringLiteral("DlgIdFieldGroupsArt"), FrameId::kFieldGroupsArt, kColorDlgExpertSearch);
  NodePtr searchCenter = b.Pane(140, QStringLiteral("DlgIdFieldGroupsSearchCenter"), FrameId::kFieldGroupsSearchCenter, kColorDlgExpertSearch);
  NodePtr kindSc = b.Split(141, QStringLiteral("DlgIdSplFieldGroupsArtSC"), FrameId::kSplFieldGroupsArtSC, 0, 4, std::move(kind),
                           std::move(searchCenter), S{.rules = {0, 0, 1, 1}, .movable = false});
  NodePtr splGroups = b.Split(142, QStringLiteral("DlgIdSplFieldGroups"), FrameId::kSplFieldGroups, 1, 4, std::move(kindSc),
                              std::move(groups), S{.rules = {0, 0, 1, 1}, .movable = false});
  // The trailing blank belongs to the stored name.
  NodePtr list = b.Pane(143, QStringLiteral("DlgIdFieldGroupsList "), FrameId::kList, -1, T3(false));
  NodePtr text = b.Pane(148, QStringLiteral("DlgIdFieldGroupsText"), FrameId::kText, -1, T4());
  NodePtr attachment = b.Pane(149, QStringLiteral("DlgIdFieldGroupsAttachment"), FrameId::kAttachment, -1, T4());
  NodePtr message = b.Split(154, QStringLiteral("DlgIdFieldGroupsSplMessage"), FrameId::kSplMessage, 1, 4, std::move(attachment),
                            std::move(text), S{.rules = {1, 0, 0, 1}, .states = {0, 1}, .position = 2, .title = T5(false)});
  NodePtr listText = b.Split(155, QStringLiteral("DlgIdFieldGroupsSplListeUndText"), FrameId::kSplListeUndText, 0, 4, std::move(list),
                             std::move(message), S{.rules = {1, 1, 0, 1}, .position = W / 2 + 2, .title = T6()});
  NodePtr pdf = b.Pane(160, QStringLiteral("DlgIdFieldGroupsPdfViewer"), FrameId::kPdfViewer);
  // The PDF viewer is the first child here, above the field groups, so its closed state is {0, 1};
  // in the news and archive trees it is the second child and closed means {1, 0}.
  NodePtr splPdf = b.Split(161, QStringLiteral("DlgIdFieldGroupsSplPdfViewer"), FrameId::kSplPdfViewer, 1, 4, std::move(pdf),
                           std::move(splGroups), S{.rules = {1, 1, 0, 0}, .states = {0, 1}});
  NodePtr recherche = b.Split(162, QStringLiteral("DlgIdFieldGroupsSplRecherche"), FrameId::kSplRecherche, 1, 4, std::move(splPdf),
                              std::move(listText), S{.rules = {0, 1, 1, 1}});
  NodePtr header = b.Pane(163, QStringLiteral("DlgIdFieldGroupHeader"), FrameId::kHeader, kColorDlgHeader);
  return b.Split(164, QStringLiteral("DlgIdFieldGroupsSplRoot"), FrameId::kSplRoot, 1, 0, std::move(header), std::move(recherche),
                 S{.rules = {0, 0, 1, 1}, .movable = false});
}

// Stacks header, search center, PDF viewer and finally the list beside the text. The search center
// and PDF slots start closed, so a fresh tree shows the header, the list and the text.
std::unique_ptr<CFMFrameInfo> BuildCompactLayout(CompactVariant variant, IFrameFactory* factory, int W) {
  const int v = static_cast<int>(variant);
  const QString word = v == 0 ? QStringLiteral("Alarm") : v == 1 ? QStringLiteral("Ablage") : QStringLiteral("ZavNevo");
  auto name = [&](const char* rest) { return QStringLiteral("DlgId") + word + QLatin1String(rest); };
  // The alarm variant spells its two PDF nodes differently; the names are stored keys.
  auto pdfName = [&](const char* rest) {
    // For the alarm variant this gives DlgIdAlarmePdfViewer where name() would give
    // DlgIdAlarmPdfViewer, a different key.
    return QStringLiteral("DlgId") + (v == 0 ? QStringLiteral("Alarme") : word) + QLatin1String(rest);
  };
  auto id = [&](int alarm, int ablage, int nevo) { return v == 0 ? alarm : v == 1 ? ablage : nevo; };
  Builder b(factory);
  NodePtr list = b.Pane(id(69, 117, 183), name("List"), FrameId::kList, -1, T3(false));
  NodePtr text = b.Pane(id(71, 118, 184), name("Text"), FrameId::kText, -1, T4());
  NodePtr attachment = b.Pane(id(70, 119, 175), name("Attachment"), FrameId::kAttachment, -1, T4());
  NodePtr message = b.Split(id(72, 120, 176), name("SplMessage"), FrameId::kSplMessage, 1, 4, std::move(attachment), std::move(text),
                            S{.rules = {1, 0, 0, 1}, .states = {0, 1}, .position = 2, .title = T5(false)});
  NodePtr listText = b.Split(id(75, 121, 177), name("SplListeUndText"), FrameId::kSplListeUndText, 0, 4, std::move(list),
                             std::move(message), S{.rules = {1, 1, 0, 1}, .position = W / 2 + 2});
  NodePtr header = b.Pane(id(81, 122, 179), name("Header"), FrameId::kHeader, kColorDlgHeader);
  NodePtr pdf = b.Pane(id(127, 124, 180), pdfName("PdfViewer"), FrameId::kPdfViewer);
  NodePtr splPdf = b.Split(id(128, 125, 181), pdfName("SplPdfViewer"), FrameId::kSplPdfViewer, 1, 4, std::move(pdf), std::move(listText),
                           S{.rules = {1, 1, 0, 0}, .states = {0, 1}, .movable = false});
  // Alarm and Ablage share the ids 47 and 126 and differ in the names; 47 is also the search
  // center of the events tree. A node id alone therefore does not identify a node across the
  // trees.
  NodePtr searchCenter = b.Pane(id(47, 47, 178), name("SearchCenter"), FrameId::kSearchCenter);
  NodePtr splSearchCenter = b.Split(id(126, 126, 174), name("SplSearchCenter"), FrameId::kSplSearchCenter, 1, 4, std::move(searchCenter),
                                    std::move(splPdf), S{.rules = {1, 1, 0, 0}, .states = {0, 1}, .movable = false});
  return b.Split(id(82, 123, 182), name("SplRoot"), FrameId::kSplRoot, 1, 0, std::move(header), std::move(splSearchCenter),
                 S{.rules = {0, 0, 1, 1}, .movable = false});
}

std::unique_ptr<CFMFrameInfo> BuildSearchTabLayout(int type, IFrameFactory* factory, int mainWidth) {
  // An unknown type returns null before anything is allocated, so the caller has to test the
  // result.
  switch (type) {
    case 0: return BuildResultLayout(ResultVariant::News, factory, mainWidth);
    case 1: return BuildResultLayout(ResultVariant::Archiv, factory, mainWidth);
    case 2: return BuildResultLayout(ResultVariant::Termin, factory, mainWidth);
    case 3: return BuildFieldGroupLayout(factory, mainWidth);
    case 4: return BuildCompactLayout(CompactVariant::Alarm, factory, mainWidth);
    case 5: return BuildCompactLayout(CompactVariant::Ablage, factory, mainWidth);
    case 6: return BuildCompactLayout(CompactVariant::ZavNevo, factory, mainWidth);
    default: return nullptr;
  }
}

std::vector<int> SearchCenterPlacementSplitters(int type) {
  // Other values are not checked, so 7 or -1 also gets both ids. Nor does a returned id mean the
  // tree has that splitter: the events tree lacks kSplPdfViewer and the field group tree lacks
  // kSplSearchCenter.
  if (type >= 4 && type <= 6) return {};
  return {FrameId::kSplSearchCenter, FrameId::kSplPdfViewer};
}
