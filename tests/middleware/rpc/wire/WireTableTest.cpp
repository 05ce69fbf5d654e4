// The type table against the protocol's own counts and lists.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "middleware/rpc/wire/WireCodec.h"

namespace zav::wire {
namespace {

// Collects the names of the table entries that satisfy the predicate. The set sorts them, so the
// expected lists below may stand in whatever order they were typed, and two entries sharing a name
// would count once in the size checks. The predicate is a plain function pointer, so the lambdas
// passed in cannot capture anything.
std::set<std::string> NamesWhere(bool (*predicate)(const WireTypeInfo&)) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < kWireTypeCount; ++i) {
    // The index is cast straight to an id, so this walk relies on ids running from 0 to
    // kWireTypeCount - 1 without gaps.
    const WireTypeInfo& info = WireType(static_cast<WireTypeId>(i));
    if (predicate(info)) names.insert(info.name);
  }
  return names;
}

TEST(WireTable, CountsOfForms) {
  // The three forms add up to the whole table: 95 lists, 20 records and 5 trees make 120. A new
  // type has to raise this count and that of its form together.
  EXPECT_EQ(kWireTypeCount, 120u);
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return t.form == WireForm::List; }).size(), 95u);
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return t.form == WireForm::Record; }).size(), 20u);
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return t.form == WireForm::Tree; }),
            (std::set<std::string>{"_CDatenbankWerte", "_CKeywordTree", "_CZorbFolder", "_CQuellenStatistic",
                                   "_CTrefferListe"}));
}

// Looks up each name of a hand-kept list and goes back from the entry to its id, so the path by
// name and the path by id are checked against each other.
TEST(WireTable, EveryMemberOfTheFamilyIsThere) {
  const char* family[] = {
      "_CAblageNamen", "_CAgenturRessortListe", "_CAgenturenWerteListe", "_CAlarmfilter", "_CAnhBerechtigungen",
      "_CAnhangFormatSize", "_CAnhangInfo", "_CAttachmentIdList", "_CAttachmentList", "_CAttachmentReqParamsList",
      "_CAuswerteBenutzerListe", "_CBerechtigungenAg", "_CBerechtigungenFa", "_CBerechtigungenZtg", "_CBinParamList",
      "_CBinaryResourceList", "_CBooleanList", "_CBranchenLOVTermin", "_CBranchencodes", "_CCategoryList", "_CCloudList",
      "_CClusterList", "_CConcept", "_CQivClassSubclass", "_CQivDoctypes", "_CQivFolderInfo", "_CQivFolderListe",
      "_CQivIssue", "_CQivLOV", "_CDateTime", "_CDatenbankFeldTyp", "_CDatenbankFelder", "_CDatenbankWerte",
      "_CDatenbankWerteAnzahl", "_CDeviceParams", "_CDiagrammDaten", "_CDiagrammSerie", "_CDigestfilter",
      "_CDigestfilterInfo", "_CDisplay", "_CNevoAblagenInfo", "_CNevoFilterList", "_CNevoProfilList", "_CNevoStationInfo",
      "_CNevoStatusHistory", "_CEntityList", "_CEntityNameList", "_CErrorStatus", "_CExpertValues", "TextCodeList",
      "_CExportDetail", "_CFeedInfo", "_CImageDataList", "_CKeywordTree", "_CLongList", "_CZorbFolder", "_CZorbUser",
      "_CMailOptions", "_CMetaRessortListe", "_CMutationenLOV", "_CNetzwerkDrucker", "_CNumericalFieldDef",
      "_CNumericalFieldRange", "_CNumericalFieldStatistic", "_CNumericalInterval", "_CParamList", "_CPollingAlarmResult",
      "_CPollingEventResult", "_CPollingRecherchenResult", "_CQuellenIntervall", "_CQuellenLOV", "_CQuellenLOVTermin",
      "_CQuellenStatistic", "_CQueryExpanderValues", "_CRecheAnalyseListe", "_CRechercheIdList", "_CRegionenLOVTermin",
      "_CRegisterEntryList", "_CRegisterType", "_CRegisterTypes", "_CRelZeitLOV", "_CResourceNameList",
      "_CRessortLOVTermin", "_CRessortsLOVZtg", "_CRubrikenLOV", "_CSearchHistory", "_CSearchTermInfo",
      "_CServicefeaturesLOVTermin", "_CStruktFelderWerteAnzahl", "_CSubjectListe", "_CSuchvorlageAgentur",
      "_CSuchvorlageAgenturListe", "_CSuchvorlageAnalyse", "_CSuchvorlageCrossRe", "_CSuchvorlageCrossReListe",
      "_CSuchvorlageQivArtikel", "_CSuchvorlageQivArtikelListe", "_CSuchvorlageQivFolder", "_CSuchvorlageName",
      "_CSuchvorlageNameListe", "_CSuchvorlageTermin", "_CSuchvorlageTerminListe", "_CSuchzeit", "_CTextList",
      "_CTextResourceList", "_CTopBegriffe", "_CTrefferDokPEXVD", "_CTrefferDokVD", "_CTrefferIndexListe", "_CTrefferListe",
      "_CTrefferMutIndexListe", "_CTrefferQuellenListe", "_CTrefferTagVD", "_CTrefferTimeSlices", "_CUserInfo",
      "_CUserWerteliste", "_CVeranstaltungsartenLOVTermin", "_CVerfuegbarkeit", "_CWatchThisInfo", "_CZtgResMutRub"};
  std::set<std::string> seen;
  for (const char* name : family) {
    const WireTypeInfo* info = WireTypeByName(name);
    // Has to be an ASSERT: the next line dereferences info, so a name that is not found must end
    // the test here.
    ASSERT_NE(info, nullptr) << name;
    // Compares addresses, not contents: the lookup must return the very entry that the id leads
    // to. An entry carrying the id of another row would fail here even if both rows looked alike.
    EXPECT_EQ(&WireType(info->id), info);
    seen.insert(name);
  }
  // The set drops repeats, so a name typed twice in the list cannot stand in for one left out.
  // With the table size fixed at 120 in CountsOfForms, a new type also needs its name in this
  // list.
  EXPECT_EQ(seen.size(), 120u);
  // An unknown name must give null, not some default entry, because callers such as the loop above
  // tell a failed lookup by that.
  EXPECT_EQ(WireTypeByName("_CNoSuchType"), nullptr);
}

TEST(WireTable, TypesWithoutSwapper) {
  // These 40 names and the 80 types counted below make up the 120 of the table, so moving a type
  // from one side to the other changes both expectations.
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return !t.hasSwapper; }),
            (std::set<std::string>{
                "_CAttachmentList", "_CAuswerteBenutzerListe", "_CBerechtigungenFa", "_CBerechtigungenZtg",
                "_CBinParamList", "_CBooleanList", "_CBranchencodes", "_CConcept", "_CQivClassSubclass",
                "_CQivFolderInfo", "_CQivFolderListe", "_CQivIssue", "_CDateTime", "_CDatenbankWerte", "_CDeviceParams",
                "_CNevoFilterList", "_CNevoStationInfo", "_CEntityNameList", "_CExpertValues", "_CKeywordTree",
                "_CZorbFolder", "_CZorbUser", "_CMailOptions", "_CMutationenLOV", "_CNetzwerkDrucker", "_CParamList",
                "_CPollingEventResult", "_CQuellenIntervall", "_CQuellenLOV", "_CQuellenLOVTermin",
                "_CQueryExpanderValues", "_CRessortsLOVZtg", "_CRubrikenLOV", "_CSearchTermInfo", "_CSubjectListe",
                "_CSuchvorlageAnalyse", "_CSuchzeit", "_CTextList", "_CUserWerteliste", "_CZtgResMutRub"}));
  // 80 body swappers; 76 pointer swappers, and the one that the globals interface
  // adds for _CQivLOV.
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return t.hasSwapper; }).size(), 80u);
  // The 77 follows from the other lists. Six types are passed by value; three of them,
  // _CDeviceParams, _CQuellenIntervall and _CDateTime, have no swapper. That leaves
  // _CRegisterType, _CSuchvorlageQivFolder and _CSuchvorlageName, and 80 - 3 = 77.
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return t.hasSwapper && t.access == WireAccess::ByPointer; }).size(),
            77u);
}

TEST(WireTable, TypesPassedOnlyByValue) {
  // The research unit's seven, less _CQivLOV, whose pointer forms the globals interface needs.
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return t.access == WireAccess::ByValue; }),
            (std::set<std::string>{"_CDeviceParams", "_CQuellenIntervall", "_CRegisterType", "_CSuchvorlageQivFolder",
                                   "_CSuchvorlageName", "_CDateTime"}));
  EXPECT_EQ(WireTypeByName("_CQivLOV")->access, WireAccess::ByPointer);
}

// Looks at the type's own listed fields and does not descend into targets. _CRecheAnalyseListe,
// for instance, points to _CSuchzeit, which has an embedded record, yet does not itself count as
// having one. The child and link pointers are kept outside fields and are not seen here either.
bool HasKind(const WireTypeInfo& t, WireKind kind) {
  for (std::uint32_t i = 0; i < t.fieldCount; ++i)
    if (t.fields[i].kind == kind) return true;
  return false;
}

TEST(WireTable, MembersWithSomethingOfTheirOwn) {
  // HasKind needs two arguments and NamesWhere passes one, so each lambda fixes the kind as a
  // constant; taking it from a local variable would need a capture, which a function pointer does
  // not allow.
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return HasKind(t, WireKind::Blob); }),
            (std::set<std::string>{"_CBinParamList", "_CBinaryResourceList", "_CImageDataList"}));
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return HasKind(t, WireKind::Double); }),
            (std::set<std::string>{"_CNumericalFieldDef", "_CNumericalFieldRange", "_CNumericalInterval"}));
  EXPECT_EQ(NamesWhere([](const WireTypeInfo& t) { return HasKind(t, WireKind::Embed); }),
            (std::set<std::string>{"_CAlarmfilter", "_CDigestfilterInfo", "_CQuellenIntervall", "_CSuchvorlageAgentur",
                                   "_CSuchvorlageAgenturListe", "_CSuchvorlageAnalyse", "_CSuchvorlageCrossRe",
                                   "_CSuchvorlageCrossReListe", "_CSuchvorlageQivArtikel",
                                   "_CSuchvorlageQivArtikelListe", "_CSuchvorlageTermin", "_CSuchvorlageTerminListe",
                                   "_CSearchHistory", "_CSuchzeit", "_CSuchvorlageNameListe"}));
}

TEST(WireTable, FieldsCarryWhatWrappersAndTraceNeed) {
  const WireTypeInfo& hits = WireType(WireTypeId::_CTrefferListe);
  // Nine listed fields; child and link are described separately and not counted. The ASSERT also
  // guards the fixed indices 4 to 6 used below.
  ASSERT_EQ(hits.fieldCount, 9u);
  EXPECT_STREQ(hits.fields[4].name, "HitType");
  EXPECT_TRUE(hits.fields[4].isCharacter);
  // The sign of a character field has to be checked here, because NumberWords prints "char" for
  // such a field whatever its sign.
  EXPECT_TRUE(hits.fields[4].isSigned);
  EXPECT_EQ(hits.fields[5].kind, WireKind::U16);
  EXPECT_FALSE(hits.fields[5].isSigned);
  EXPECT_EQ(hits.fields[6].target, WireTypeId::_CAnhangInfo);
  // Both pointers are dereferenced below, so a null one must stop the test at this point.
  ASSERT_NE(hits.child, nullptr);
  ASSERT_NE(hits.link, nullptr);
  EXPECT_EQ(hits.child->target, WireTypeId::_CTrefferListe);
  // Ties the table to the real struct layout. Code that walks a value loads the next node from the
  // node's address plus this offset, as the blob count in the round-trip test does, so a wrong
  // offset would take some other member for a pointer.
  EXPECT_EQ(hits.link->offset, offsetof(_CTrefferListe, pNext));
  EXPECT_EQ(hits.child->offset, offsetof(_CTrefferListe, pChild));

  const WireTypeInfo& export_ = WireType(WireTypeId::_CExportDetail);
  EXPECT_EQ(export_.fields[0].kind, WireKind::I32);
  EXPECT_TRUE(export_.fields[0].isSigned);
  // Signature prints "16-bit" for U16 and I16 alike, and NumberWords goes by isSigned, not by the
  // kind. These two lines check the kind itself, once for each sign.
  EXPECT_EQ(WireType(WireTypeId::_CTopBegriffe).fields[2].kind, WireKind::U16);
  EXPECT_EQ(WireType(WireTypeId::_CRelZeitLOV).fields[4].kind, WireKind::I16);
  // The size must match the struct because buffers are made from it: the request round trip
  // allocates info.size bytes and decodes a by-value record into them, so too small a size would
  // let the decoder write past the end.
  EXPECT_EQ(WireType(WireTypeId::_CErrorStatus).size, sizeof(_CErrorStatus));

  // The visitor reports listed fields in wire order, then child, then link.
  _CKeywordTree node{};
  std::vector<std::string> order;
  // The node is all null, yet five calls are expected: the visitor reports the child and link
  // fields themselves, whether or not they point to anything.
  WireVisitFields(WireTypeId::_CKeywordTree, &node,
                  [&](const WireFieldInfo& f, void*) { order.push_back(f.name); });
  EXPECT_EQ(order, (std::vector<std::string>{"Text1", "Text2", "Text3", "child", "next"}));
}

// A compact signature of a type's wire fields: the kind words of the catalogue.
std::string Signature(const WireTypeInfo& t) {
  // Builds the row in wire order, one word per field. A field that refers to another type adds
  // that type's name, not its contents, so a change inside _CSuchzeit leaves the rows of the types
  // that use it as they are.
  std::string s;
  auto add = [&](const std::string& word) { s += (s.empty() ? "" : ", ") + word; };
  for (std::uint32_t i = 0; i < t.fieldCount; ++i) {
    const WireFieldInfo& f = t.fields[i];
    switch (f.kind) {
      case WireKind::Text: add("text"); break;
      case WireKind::Blob: add("blob"); break;
      case WireKind::Char: add("8-bit signed"); break;
      case WireKind::Flag: add("flag"); break;
      case WireKind::Byte: add("8-bit"); break;
      case WireKind::I16:
      // Signed and unsigned integers of one width share a word here; their signs are compared in
      // SignednessAndCharacterCodesOfEveryType.
      case WireKind::U16: add("16-bit"); break;
      case WireKind::I32:
      case WireKind::U32: add("32-bit"); break;
      case WireKind::Double: add("double"); break;
      case WireKind::Embed: add(std::string("embedded ") + WireType(f.target).name); break;
      case WireKind::List: add(std::string("list ") + WireType(f.target).name); break;
      case WireKind::Ptr: add(std::string("pointer ") + WireType(f.target).name); break;
      // A kind without a word of its own adds nothing, so a sampled type that had such a field
      // would differ from its row by one entry.
      default: break;
    }
  }
  // Child and link are not among the fields, so they are added last, child first. The end of a row
  // thus shows the shape: a tree such as _CQuellenStatistic ends in "child, link", while
  // _CSuchvorlageTermin has neither.
  if (t.child) add("child");
  if (t.link) add("link");
  return s;
}

// A sample of rows transcribed from the catalogue by hand, for the shapes that are
// easiest to get wrong.
TEST(WireTable, SignaturesOfTrickyTypes) {
  EXPECT_EQ(Signature(WireType(WireTypeId::_CTrefferListe)),
            "text, text, text, list _CTextList, 8-bit signed, 16-bit, list _CAnhangInfo, flag, list _CTextList, "
            "child, link");
  // The long literals are joined by the language, so each piece that is continued must end in a
  // comma and a space. This row can be checked against the number words further down: its 16-bit,
  // 32-bit and 8-bit signed entries, in order, are the eight words "u16 u16 u16 u16 i32 i32 i16
  // char".
  EXPECT_EQ(Signature(WireType(WireTypeId::_CSuchvorlageQivArtikel)),
            "text, 16-bit, flag, text, flag, embedded _CSuchzeit, list _CTextList, list _CTextList, list _CTextList, "
            "list _CTextList, flag, 16-bit, text, text, text, text, text, text, text, text, text, 16-bit, 16-bit, "
            "32-bit, 32-bit, flag, 16-bit, flag, flag, 8-bit signed, text");
  EXPECT_EQ(Signature(WireType(WireTypeId::_CDigestfilter)),
            "text, text, flag, 32-bit, text, text, text, text, text, 32-bit, 8-bit signed, text, text, text, text, "
            "text, 8-bit signed, text");
  // Keeps apart the two ways of holding another record: "embedded" lies inside this one, "pointer"
  // is reached through an address. The same target can occur in both ways, as _CSuchzeit does in
  // _CRecheAnalyseListe and _CSuchvorlageTermin below.
  EXPECT_EQ(Signature(WireType(WireTypeId::_CSuchvorlageCrossReListe)),
            "embedded _CSuchvorlageName, embedded _CSuchvorlageCrossRe, pointer _CDigestfilter, pointer _CAlarmfilter, "
            "link");
  EXPECT_EQ(Signature(WireType(WireTypeId::_CNumericalFieldDef)),
            "text, 16-bit, list _CNumericalFieldRange, double, double, double, 32-bit, 32-bit, flag, flag, link");
  EXPECT_EQ(Signature(WireType(WireTypeId::_CRecheAnalyseListe)), "16-bit, 32-bit, pointer _CSuchzeit, text, link");
  EXPECT_EQ(Signature(WireType(WireTypeId::_CQuellenStatistic)), "text, 32-bit, list _CTextList, child, link");
  EXPECT_EQ(Signature(WireType(WireTypeId::_CZtgResMutRub)),
            "text, text, text, 8-bit signed, text, flag, text, list _CRessortsLOVZtg, list _CMutationenLOV, "
            "list _CRubrikenLOV, link");
  EXPECT_EQ(Signature(WireType(WireTypeId::_CSuchvorlageTermin)),
            "text, flag, 16-bit, flag, text, embedded _CSuchzeit, list _CTextList, list _CTextList, list _CTextList, "
            "list _CTextList, list _CTextList, list _CTextList, flag");
}

// The integer and character fields of every type, in wire order, transcribed by hand
// from the record descriptions: the catalogue gives only widths, so a slip of
// signedness or of a character code would otherwise go unnoticed until a wrapper or
// the trace shows a wrong value. Three types are left out on purpose, because their
// descriptions give a width without a sign: TextCodeList, _CDigestfilterInfo and
// _CAttachmentIdList.
std::string NumberWords(const WireTypeInfo& t) {
  std::string s;
  for (std::uint32_t i = 0; i < t.fieldCount; ++i) {
    const WireFieldInfo& f = t.fields[i];
    switch (f.kind) {
      case WireKind::Char: case WireKind::Byte: case WireKind::I16: case WireKind::U16:
      case WireKind::I32: case WireKind::U32: break;
      // The break above leaves just the switch and goes on to print the field, while this continue
      // moves to the next field. Flags, doubles and texts are therefore skipped, and so are
      // embedded records, whose numbers appear in the row of their own type.
      default: continue;
    }
    if (!s.empty()) s += ' ';
    // The character test comes first because a character field has a sign and a width too. For
    // _CTrefferListe, HitType gives "char" and the U16 after it, 2 bytes wide, gives "u" and 2 *
    // 8, so the result is "char u16".
    if (f.isCharacter) s += "char";
    else s.append(f.isSigned ? "i" : "u").append(std::to_string(f.width * 8));
  }
  return s;
}

TEST(WireTable, SignednessAndCharacterCodesOfEveryType) {
  // Rows are found by name, so their order is free, but the words within a row must follow the
  // wire order. Changing the sign, width or position of a number field means changing its row too.
  const std::pair<const char*, const char*> expected[] = {
      {"_CAblageNamen", "u32 u32"},
      {"_CAgenturenWerteListe", "char char"},
      {"_CAgenturRessortListe", "i16 char"},
      {"_CAlarmfilter", "u16"},
      {"_CAnhangFormatSize", "u32"},
      {"_CAnhangInfo", ""},
      {"_CAnhBerechtigungen", "char i32"},
      {"_CAttachmentList", ""},
      {"_CAttachmentReqParamsList", "u32 u16"},
      {"_CAuswerteBenutzerListe", ""},
      {"_CBerechtigungenAg", ""},
      {"_CBerechtigungenFa", ""},
      {"_CBerechtigungenZtg", ""},
      {"_CBinaryResourceList", "i32"},
      {"_CBinParamList", ""},
      {"_CBooleanList", ""},
      {"_CBranchencodes", ""},
      {"_CBranchenLOVTermin", "i16"},
      {"_CCategoryList", "u32"},
      {"_CCloudList", "u32 u32 u32"},
      {"_CClusterList", "u32 u16"},
      {"_CConcept", ""},
      {"_CDatenbankFelder", "u16"},
      {"_CDatenbankFeldTyp", "u16"},
      {"_CDatenbankWerte", ""},
      {"_CDatenbankWerteAnzahl", "u32"},
      {"_CDateTime", "char"},
      {"_CDeviceParams", ""},
      {"_CDiagrammDaten", ""},
      {"_CDiagrammSerie", ""},
      {"_CDigestfilter", "u32 u32 char char"},
      {"_CDisplay", "u32 u32"},
      {"_CEntityList", "u32 u32"},
      {"_CEntityNameList", ""},
      {"_CErrorStatus", "u16"},
      {"_CExpertValues", ""},
      {"_CExportDetail", "i32"},
      {"_CFeedInfo", "u32"},
      {"_CImageDataList", "u16"},
      {"_CKeywordTree", ""},
      {"_CLongList", "u32"},
      {"_CMailOptions", ""},
      {"_CMetaRessortListe", "char i16"},
      {"_CMutationenLOV", ""},
      {"_CNetzwerkDrucker", ""},
      {"_CNevoAblagenInfo", "u16 u32 u32"},
      {"_CNevoFilterList", ""},
      {"_CNevoProfilList", "u32"},
      {"_CNevoStationInfo", ""},
      {"_CNevoStatusHistory", "u32"},
      {"_CNumericalFieldDef", "u16 u32 u32"},
      {"_CNumericalFieldRange", ""},
      {"_CNumericalFieldStatistic", ""},
      {"_CNumericalInterval", "u32"},
      {"_CParamList", ""},
      {"_CPollingAlarmResult", "u32 u32 u16"},
      {"_CPollingEventResult", ""},
      {"_CPollingRecherchenResult", "u16 u32 u32 u16"},
      {"_CQivClassSubclass", ""},
      {"_CQivDoctypes", "i32"},
      {"_CQivFolderInfo", ""},
      {"_CQivFolderListe", ""},
      {"_CQivIssue", ""},
      {"_CQivLOV", ""},
      {"_CQuellenIntervall", ""},
      {"_CQuellenLOV", ""},
      {"_CQuellenLOVTermin", ""},
      {"_CQuellenStatistic", "u32"},
      {"_CQueryExpanderValues", ""},
      {"_CRecheAnalyseListe", "u16 u32"},
      {"_CRechercheIdList", "u16 u32"},
      {"_CRegionenLOVTermin", "i16"},
      {"_CRegisterEntryList", "u16"},
      {"_CRegisterType", "u16"},
      {"_CRegisterTypes", "u16"},
      {"_CRelZeitLOV", "i16"},
      {"_CResourceNameList", "i32"},
      {"_CRessortLOVTermin", "i16"},
      {"_CRessortsLOVZtg", ""},
      {"_CRubrikenLOV", ""},
      {"_CSearchHistory", "u16 u32"},
      {"_CSearchTermInfo", ""},
      {"_CServicefeaturesLOVTermin", "i16"},
      {"_CStruktFelderWerteAnzahl", ""},
      {"_CSubjectListe", ""},
      {"_CSuchvorlageAgentur", "u16"},
      {"_CSuchvorlageAgenturListe", ""},
      {"_CSuchvorlageAnalyse", ""},
      {"_CSuchvorlageCrossRe", "u16 u16"},
      {"_CSuchvorlageCrossReListe", ""},
      {"_CSuchvorlageName", "u16"},
      {"_CSuchvorlageNameListe", ""},
      {"_CSuchvorlageQivArtikel", "u16 u16 u16 u16 i32 i32 i16 char"},
      {"_CSuchvorlageQivArtikelListe", ""},
      {"_CSuchvorlageQivFolder", "u16 char"},
      {"_CSuchvorlageTermin", "u16"},
      {"_CSuchvorlageTerminListe", ""},
      {"_CSuchzeit", ""},
      {"_CTextList", ""},
      {"_CTextResourceList", "i32"},
      {"_CTopBegriffe", "u16"},
      {"_CTrefferDokPEXVD", "u16 u32 i32"},
      {"_CTrefferDokVD", "u32 i32"},
      {"_CTrefferIndexListe", "u32"},
      {"_CTrefferListe", "char u16"},
      {"_CTrefferMutIndexListe", "u32"},
      {"_CTrefferQuellenListe", "u32"},
      {"_CTrefferTagVD", "i32 i32 i32 i32"},
      {"_CTrefferTimeSlices", "u32"},
      {"_CUserInfo", "i16 i16"},
      {"_CUserWerteliste", ""},
      {"_CVeranstaltungsartenLOVTermin", "i16"},
      {"_CVerfuegbarkeit", "u32"},
      {"_CWatchThisInfo", "u32"},
      {"_CZorbFolder", ""},
      {"_CZorbUser", ""},
      {"_CZtgResMutRub", "char"},
  };
  std::set<std::string> checked;
  for (const auto& [name, words] : expected) {
    const WireTypeInfo* info = WireTypeByName(name);
    // Ends the test at the first name the table does not know, since info is dereferenced next; a
    // row with wrong words is only reported, and the loop goes on.
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(NumberWords(*info), words) << name;
    checked.insert(name);
  }
  // 120 - 3 = 117 different names must have been compared. Because the set ignores repeats, a row
  // entered twice does not make up for one left out, and a type added to the table fails here
  // until it has a row.
  EXPECT_EQ(checked.size(), kWireTypeCount - 3);
  // The std::string makes this a comparison of characters; two plain char pointers would be
  // compared by address.
  EXPECT_EQ(WireType(WireTypeId::_CSuchvorlageQivArtikelListe).fields[2].name, std::string("DigestFilter"));
}

}  // namespace
}  // namespace zav::wire
