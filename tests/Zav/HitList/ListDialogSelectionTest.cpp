// Gathering the hits an output takes: the editions each mode gathers, the
// pane told of every gathered edition, the edition choice asked once, and
// the texts of the output table; the row pictures' kinds and the waiting
// indicator's frames.
#include "FrameManager/AppServices.h"
#include "HitList/Control/HitListSettings.h"
#include "Output/OutputServices.h"
#include "HitList/Shared/ListDialog/ComText.h"
#include "HitList/Shared/PictureList/ImageStripAnimation.h"
#include "HitList/Shared/ListDialog/MutationSelection.h"
#include "HitList/Shared/ListDialog/SelectedTreffer.h"
#include "HitList/Shared/ListDialog/StoryVariantSource.h"
#include "HitList/Shared/ListDialog/TrefferListeDragData.h"
#include "HitList/Shared/ListDialog/TrefferPictures.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TrefferFields.h"
#include "FrameManager/ListCommands.h"
#include "Output/TavexCaller.h"
#include "FrameManager/TrefferListeHost.h"
#include "HitListFixture.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>

#include <thread>
#include <vector>

namespace {

using namespace zuitest;

// Mode 0 takes the first edition, mode 1 all of them, and mode 2 the one whose key equals the
// chosen text. In mode 2 an empty choice falls back to edition 0, but a key the hit does not have,
// such as x among a, b, c, gathers nothing at all.
TEST(SelectedTreffer, EachModeGathersItsEditions) {
  const std::vector<QString> keys = {u"a"_qs, u"b"_qs, u"c"_qs};
  struct Case {
    int mode;
    QString chosen;
    std::vector<int> taken;
  } cases[] = {{0, {}, {0}}, {1, {}, {0, 1, 2}}, {2, u"b"_qs, {1}}, {2, {}, {0}}, {2, u"x"_qs, {}}};
  for (const Case& c : cases) EXPECT_EQ(EditionsToGather(c.mode, keys, c.chosen), c.taken) << c.mode << c.chosen.toStdString();
  EXPECT_EQ(EditionsToGather(1, {}, {}), std::vector<int>{0}); // a hit counts as one edition
}

// Columns are looked up by their exact German name: "Titel" finds the title, while "titel" gives
// an empty text, as does a column whose field is unset or holds no printable value, such as zero
// lines.
TEST(SelectedTreffer, ColumnTextsFollowTheColumnNames) {
  zui::setLanguage(zui::Language::German);
  TrefferFields f;
  f.titel = u"<b>Titel</b>"_qs;
  f.header = u"Kopf"_qs;
  f.vorschau = u"Vorschau"_qs;
  // The order is year, month, day, hour, minute. The texts pad to two digits and shorten the year,
  // so 9 and 5 become "09:05" and 2026 becomes "26".
  f.time = TrefferTime{2026, 12, 19, 9, 5};
  f.kostenpflichtig = 2;
  f.laenge = 0;
  f.uvoBericht = 1;
  f.prioChar = u'2';
  // A layout is a run of name;width; pairs. Three pairs with a closing semicolon give three
  // columns, not a fourth empty one.
  const std::vector<TLOutputColumn> columns = OutputColumnsOfLayout(u"Titel;200;Datum;80;Bild;40;"_qs);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].name, u"Titel"_qs);
  EXPECT_EQ(columns[1].width, 80);
  struct Case {
    const char16_t* column;
    QString text;
  } cases[] = {{u"Titel", u"<b>Titel</b>"_qs}, {u"Datum", u"19.12.26"_qs}, {u"Zeit", u"09:05"_qs}, {u"Bild", {}},
               {u"Kostenpflichtig", u"Kostenfrei"_qs}, {u"Zeilen", {}}, {u"Uvo-Bericht", u"*"_qs},
               {u"Priorität", u"2"_qs}, {u"Quelle", {}}, {u"titel", {}}};
  for (const Case& c : cases) EXPECT_EQ(ColumnText(f, QString::fromUtf16(c.column), false), c.text) << QString::fromUtf16(c.column).toStdString();
  // With the last argument true the title column carries the whole entry: header, title between
  // the F1 and F0 marks, then two BR marks and the preview. The title's own tags pass through
  // unchanged.
  EXPECT_EQ(ColumnText(f, u"Titel"_qs, true), u"Kopf ¿F1<b>Titel</b>¿F0¿BR¿BRVorschau"_qs);
  f.time->month = -1; // a relative date
  f.time->minute = -1;
  EXPECT_EQ(ColumnText(f, u"Datum"_qs, false), QString());
  EXPECT_EQ(ColumnText(f, u"Zeit"_qs, false), QString());

  // Tab-separated header fields are cut into groups of three and the last group is padded with
  // empty texts. Four fields make two groups, the second being D and two empties, and the title
  // follows as a third group of one.
  f.spaltenheader = u"A\tB\tC\tD"_qs;
  const auto groups = HeaderFieldGroups(f);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[1], (std::vector<QString>{u"D"_qs, {}, {}}));
  EXPECT_EQ(groups[2], std::vector<QString>{f.titel});
}

// An MPG entry blocks the list when MPG playback is off, even though WMV stands beside it. An
// empty format list counts as playable.
TEST(TrefferPictures, AnMpgVideoPlaysOnlyWithMpgPlayback) {
  EXPECT_FALSE(IsPlayableVideoFormats(u"MPG;WMV"_qs, false));
  EXPECT_TRUE(IsPlayableVideoFormats(u"MPG;WMV"_qs, true));
  EXPECT_TRUE(IsPlayableVideoFormats(u"WMV;MP4"_qs, false));
  EXPECT_TRUE(IsPlayableVideoFormats({}, false));
  // No hit, or an index outside its attachments: no picture and neither kind.
  CComPtr<IZavTreffer> hit = hitlisttest::CFakeTreffer::Make(u"Ohne Anhang"_qs);
  // For a hit without attachments both -1 and 0 lie outside the range. IsPlayableVideo is asked
  // with MPG playback on, so a false answer can only come from the index and not from the format.
  for (int index : {-1, 0}) {
    EXPECT_TRUE(GetAttachmentPicture(hit, index, u"SNAPS"_qs).isNull());
    EXPECT_FALSE(IsPictureAttachment(hit, index));
    EXPECT_FALSE(IsPlayableVideo(hit, index, true));
  }
  EXPECT_TRUE(GetAttachmentPicture(nullptr, 0, u"RMINP"_qs).isNull());
}

TEST(ImageStripAnimation, DrawsTheFrameOfItsCounterOnlyWhileShown) {
  CImageStripAnimation animation;
  EXPECT_EQ(animation.GetFrameRect(), QRect(0, 0, 0, 0));
  QImage canvas(48, 48, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    animation.Draw(&painter); // not shown: nothing
  }
  // The mask drops the alpha byte, which is set in an RGB32 pixel, so only the colour is compared.
  EXPECT_EQ(canvas.pixel(24, 8) & 0xFFFFFF, 0xFFFFFFu);
  animation.Start(300, 200);
  // Start centres a 48 by 48 frame in the given size: (300 - 48) / 2 = 126 and (200 - 48) / 2 =
  // 76.
  EXPECT_EQ(animation.GetFrameRect(), QRect(126, 76, 48, 48));
  animation.Draw(nullptr); // no painter: nothing, no fault
  CImageStripAnimation narrow;
  narrow.Start(40, 40);
  // A view smaller than the frame gives a negative offset, (40 - 48) / 2 = -4. It is not clamped
  // to zero, so the frame stays centred and its edges are cut off.
  EXPECT_EQ(narrow.m_nLeft, -4);

  // Draws one counter value on a white 48 by 48 image. At that size the frame's offset is 0, so
  // comparing two images compares exactly two frames.
  auto drawn = [](int frame) {
    CImageStripAnimation a;
    a.Start(48, 48);
    a.m_nCurFrame = frame;
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    a.Draw(&painter);
    return image;
  };
  // Draw takes the counter modulo eight, so 9 shows frame 1 and 8 shows frame 0. The unequal pair
  // below proves that neighbouring frames differ, without which these equalities would say
  // nothing.
  EXPECT_EQ(drawn(9), drawn(1));
  EXPECT_EQ(drawn(8), drawn(0));
  EXPECT_NE(drawn(0), drawn(1));
  const QImage frame0 = drawn(0);
  EXPECT_EQ(frame0.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "magenta is left transparent";
  CImageStripAnimation stepping;
  // 7 is the last frame. Step wraps the stored counter itself back to 0 and does not leave the
  // wrap to Draw.
  stepping.m_nCurFrame = 7;
  stepping.Step();
  EXPECT_EQ(stepping.m_nCurFrame, 0);
  // The two slots after the eighth stay empty.
  const QImage strip = WaitStripBitmap();
  EXPECT_EQ(strip.size(), QSize(480, 48));
  // The strip is ten slots of 48 pixels, of which eight hold frames. Slots 8 and 9, x from 384 to
  // 479, are sampled along the middle row and must be plain magenta, the colour that is left
  // transparent when drawn.
  for (int x = 8 * 48; x < 480; x += 7) EXPECT_EQ(strip.pixel(x, 24) & 0xFFFFFF, 0xFF00FFu);
}

// Returns the index of the edition whose whole text equals the name, so "Kiel" does not match
// "Hamburg, Kiel". With the fallback an unknown name gives index 0, but an empty list gives -1
// even then, since it has no first edition.
TEST(MutationSelection, ANameChoosesItsEditionAndFallsBackOnlyWhenAsked) {
  const QStringList editions{u"Berlin"_qs, u"Hamburg, Kiel"_qs, u"München"_qs};
  struct Case {
    QString name;
    bool fallback;
    int expected;
  } const cases[] = {
      {u"Hamburg, Kiel"_qs, false, 1}, {u"München"_qs, true, 2}, {u"Kiel"_qs, false, -1}, // whole texts only
      {u"Bremen"_qs, true, 0},         {u""_qs, false, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(EditionForName(editions, c.name, c.fallback), c.expected) << c.name.toStdString();
  EXPECT_EQ(EditionForName({}, u"Berlin"_qs, true), -1);
}

// The first argument is the stored standard edition, the second the edition of the row. An entry
// appears only for a text that is not empty, and the saving entry is dropped when the row's
// edition is already the standard.
TEST(MutationSelection, TheStandardEditionMenuOffersOnlyWhatChangesSomething) {
  zui::setLanguage(zui::Language::German);
  using Entries = std::vector<TLMutationMenuEntry>;
  EXPECT_EQ(StandardEditionEntries(u""_qs, u""_qs), Entries{});
  EXPECT_EQ(StandardEditionEntries(u"Berlin"_qs, u"Berlin"_qs), (Entries{{ID_MUTATION_USE_STANDARD, u"Berlin anwenden"_qs}}));
  EXPECT_EQ(StandardEditionEntries(u""_qs, u"Kiel"_qs), (Entries{{ID_MUTATION_SAVE_STANDARD, u"Kiel anwenden und speichern"_qs}}));
  EXPECT_EQ(StandardEditionEntries(u"Berlin"_qs, u"Kiel"_qs),
            (Entries{{ID_MUTATION_USE_STANDARD, u"Berlin anwenden"_qs}, {ID_MUTATION_SAVE_STANDARD, u"Kiel anwenden und speichern"_qs}}));
}

TEST(MutationSelection, TheTwoModeListOffersNoDetailedChoice) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  settings.SetOption(kOptionEditions, 2);
  // The settings are registered before the control is built because its constructor reads the
  // stored mode from them.
  SetHitListSettings(&settings);
  TLChoiceList list;
  CDlgMutationSelectCtrl control(list, true);
  EXPECT_EQ(control.ModeBox()->count(), 3);
  EXPECT_EQ(control.Mode(), 2);
  EXPECT_TRUE(control.Table()->isEnabled());
  control.SetModeItems(true);
  EXPECT_EQ(control.ModeBox()->count(), 2);
  EXPECT_EQ(control.Mode(), 1) << "the stored detailed choice starts at the first mode";
  EXPECT_FALSE(control.Table()->isEnabled());
  // Filling the mode list reads the setting anew. The stored 2 had no place in the two-mode list
  // and gave mode 1, whereas a stored 0 exists in both lists and is kept.
  settings.SetOption(kOptionEditions, 0);
  control.SetModeItems(true);
  EXPECT_EQ(control.Mode(), 0);
  // The registered settings are a local of this test, so the registration is withdrawn before they
  // go out of scope.
  SetHitListSettings(nullptr);
}

TEST(MutationSelection, TheRowMenuAppliesAndSavesTheStandardEdition) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  // Three entries without hits give the control three rows. The edition boxes are then put into
  // column 2 by hand, the cell that RowValue and the menu commands work on.
  TLChoiceList list(3);
  CDlgMutationSelectCtrl control(list, true);
  // Rows with the editions their hits would offer (the third has none).
  const QStringList offered[] = {{u"Berlin"_qs, u"Kiel"_qs}, {u"Kiel"_qs, u"Bonn"_qs, u"Berlin"_qs}, {}};
  for (int row = 0; row < 3; ++row) {
    auto* box = new QComboBox(control.Table());
    box->addItems(offered[row]);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    control.Table()->setCellWidget(row, 2, box);
  }
  auto values = [&] { return QStringList{control.RowValue(0), control.RowValue(1), control.RowValue(2)}; };
  control.OnMenuCommand(ID_MUTATION_SELECT_SAME, 0); // Berlin everywhere it is offered
  EXPECT_EQ(values(), (QStringList{u"Berlin"_qs, u"Berlin"_qs, u""_qs}));
  control.OnMenuCommand(ID_MUTATION_USE_STANDARD, 0); // no standard: nothing changes
  EXPECT_EQ(values(), (QStringList{u"Berlin"_qs, u"Berlin"_qs, u""_qs}));

  // Row 0 moves to Kiel. Saving from that row stores Kiel as the standard and also applies it to
  // the other rows, so row 1 changes from Berlin to Kiel in the same command.
  qobject_cast<QComboBox*>(control.Table()->cellWidget(0, 2))->setCurrentIndex(1);
  control.OnMenuCommand(ID_MUTATION_SAVE_STANDARD, 0);
  EXPECT_EQ(settings.GetStringOption(kStringOptionStandardEdition), u"Kiel"_qs);
  EXPECT_EQ(values(), (QStringList{u"Kiel"_qs, u"Kiel"_qs, u""_qs}));
  control.OnMenuCommand(ID_MUTATION_SAVE_STANDARD, 2); // a row without an edition saves nothing
  EXPECT_EQ(settings.GetStringOption(kStringOptionStandardEdition), u"Kiel"_qs);

  // A new fill takes the standard where a row offers it, else the row's first edition.
  settings.PutStringOption(kStringOptionStandardEdition, u"Bonn"_qs);
  // The menu command leaves a row alone when it does not offer the standard, so row 0 keeps Kiel.
  // ApplyEditionName with the fallback below instead sets such a row back to its first edition,
  // Berlin.
  control.OnMenuCommand(ID_MUTATION_USE_STANDARD, 0);
  EXPECT_EQ(values(), (QStringList{u"Kiel"_qs, u"Bonn"_qs, u""_qs}));
  control.ApplyEditionName(u"Bonn"_qs, true);
  EXPECT_EQ(values(), (QStringList{u"Berlin"_qs, u"Bonn"_qs, u""_qs}));
  SetHitListSettings(nullptr);
}

// A hit with editions, each a hit of its own key.
class CEditionTreffer : public hitlisttest::CFakeTreffer {
 public:
  // The count includes the hit itself. Make("Meldung 2", 2, 3) yields the keys "Meldung 2",
  // "Meldung 2 / 1" and "Meldung 2 / 2", all with index 2, as the editions of one hit share its
  // place in the list. The inner calls ask for one edition, which ends the recursion.
  static CComPtr<IZavTreffer> Make(const QString& title, int index, int editions) {
    CComPtr<CComObject<CEditionTreffer>> hit;
    zav::com::MakeObject<CEditionTreffer>(hit);
    hit->title = title;
    hit->index = index;
    hit->key = title;
    for (int v = 1; v < editions; ++v) {
      hit->editions.push_back(Make(u"%1 / %2"_qs.arg(title).arg(v), index, 1));
    }
    return CComPtr<IZavTreffer>(hit.get());
  }
  HRESULT get_m_NrOfMutations(LONG* out) override {
    *out = static_cast<LONG>(editions.size() + 1);
    return S_OK;
  }
  // Edition 0 is the hit itself and edition v is stored at v - 1. Detach hands the reference held
  // by the local pointer to the caller, who has to release it.
  HRESULT get_m_GetMutationAt(LONG v, IZavTreffer** out) override {
    CComPtr<IZavTreffer> edition = v == 0 ? CComPtr<IZavTreffer>(this) : editions.at(static_cast<std::size_t>(v - 1));
    *out = edition.Detach();
    return S_OK;
  }
  HRESULT get_m_UniKey(BSTR* out) override {
    *out = zav::com::AllocBstr(key.toStdU16String());
    return S_OK;
  }
  HRESULT get_m_IndexSuche(LONG* out) override {
    *out = index;
    return S_OK;
  }
  // Notes the calling thread before answering, so a test can tell afterwards which thread asked
  // the hit. The list is static and shared by all hits of this class.
  HRESULT get_m_Titel(BSTR* out) override {
    titleReaders.push_back(std::this_thread::get_id());
    return CFakeTreffer::get_m_Titel(out);
  }
  // The threads that read the title: the server's answer, to be asked off the UI thread.
  static inline std::vector<std::thread::id> titleReaders;
  int index = 0;
  std::vector<CComPtr<IZavTreffer>> editions;
};

// The pane: serves its hits and records the editions it is told to fetch.
class CHostStandIn : public QWidget, public ITrefferListeHost, public zui::AppMessageHandler {
 public:
  int HostRechercheTyp() override { return 0; }
  int HostTrefferCount() override { return static_cast<int>(hits.size()); }
  // at() throws for an index past the end. A list that asked for a row already removed would
  // therefore show up as an exception, which the removal test checks for.
  CComPtr<IZavTreffer> HostLoadedTreffer(int index) override { return hits.at(static_cast<std::size_t>(index)); }
  // The message's lParam points at two ints, the hit index and the edition. They are copied out
  // during the call, and nothing is really fetched.
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == 0xA005) {
      const auto* action = reinterpret_cast<const int*>(message.lParam);
      fetched.emplace_back(action[0], action[1]);
    }
    return 0;
  }
  std::vector<CComPtr<IZavTreffer>> hits;
  std::vector<std::pair<int, int>> fetched; // hit index, edition
};

class ListDialogSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    // Only hit 2 has more than one edition, namely three. A selection containing it thus gives
    // different counts for the first edition and for all editions.
    for (int i = 0; i < 6; ++i) host.hits.push_back(CEditionTreffer::Make(u"Meldung %1"_qs.arg(i), i, i == 2 ? 3 : 1));
    host.resize(500, 300);
    dialog = std::make_unique<CZavTrefferListeDlg>(&host);
    dialog->resize(500, 300);
    dialog->SwitchTrefferListenView(2, 1);
    dialog->SetTrefferCount(6);
    // Stands in for the edition question: it counts the calls, notes how many hits were offered
    // and returns the prepared answer, where false is a cancel.
    dialog->chooseEditions = [this](TLChoiceList& list) {
      ++asked;
      offered = list.size();
      return answer;
    };
  }
  void TearDown() override { SetHitListSettings(nullptr); }
  // The selection is cleared first, so each call replaces the one before and an empty list leaves
  // no row selected. The record of fetches is emptied last, because selecting can itself send
  // some.
  void SelectRows(std::initializer_list<int> rows) {
    dialog->SetSelection(-1, false);
    for (int row : rows) dialog->List2().SetSelected(row, true);
    host.fetched.clear(); // what showing the rows asked
  }

  // Members are destroyed in reverse order, so the dialog goes before the host it was built on and
  // before the settings. Keep the dialog declared after both.
  CDefaultHitListSettings settings;
  CHostStandIn host;
  std::unique_ptr<CZavTrefferListeDlg> dialog;
  int asked = 0;
  std::size_t offered = 0;
  bool answer = true;
};

TEST_F(ListDialogSelectionTest, EveryGatheredEditionIsFetchedThroughThePane) {
  SelectRows({1, 2});
  settings.SetOption(kOptionEditionChoice, 0); // no question
  settings.SetOption(kOptionEditions, 1);
  // The first argument chooses the hits, 1 for the selected and 0 for all, and the result counts
  // gathered editions, not rows: one of hit 1 and three of hit 2 make 4.
  EXPECT_EQ(dialog->CollectSelectedList(1, true, true, false, nullptr), 4);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(host.fetched, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}, {2, 2}}));

  host.fetched.clear();
  settings.SetOption(kOptionEditions, 0);
  EXPECT_EQ(dialog->CollectSelectedList(1, true, true, false, nullptr), 2);
  EXPECT_EQ(host.fetched, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));

  // Silent: nothing is fetched on the way for the selected hits; all hits are still told.
  host.fetched.clear();
  EXPECT_EQ(dialog->CollectSelectedList(1, true, true, true, nullptr), 2);
  EXPECT_TRUE(host.fetched.empty());
  EXPECT_EQ(dialog->CollectSelectedList(0, true, true, true, nullptr), 6);
  EXPECT_EQ(host.fetched.size(), 6u);
}

// The collection's progress handles events, and a removal of rows that
// arrives meanwhile renumbers the list under it: the hits gone are left
// out, and every hit still in the list is gathered once, wherever the
// removal fell against the hit being gathered.
TEST_F(ListDialogSelectionTest, RowsRemovedWhileAllAreGatheredAreLeftOutAndTheRestStillGo) {
  struct RemovingProgress : IOutputProgress {
    bool IsCancelled() override { return false; }
    void SetTextAndPosition(const QString&, int) override {
      // The comparison with exactly 2 makes the removal happen once per run, although the count
      // goes on with every further report.
      if (++steps != 2) return; // while the second hit is gathered, as a removal handled by the progress window
      auto& hits = host->hits;
      // The range includes both ends, hence the + 1 for the end iterator. The host loses its hits
      // before the dialog is told, so when the list renumbers its rows they already agree with
      // what the host serves.
      hits.erase(hits.begin() + removed.first, hits.begin() + removed.second + 1);
      dialog->RemoveTreffer({removed});
    }
    CZavTrefferListeDlg* dialog = nullptr;
    CHostStandIn* host = nullptr;
    std::pair<int, int> removed;
    int steps = 0;
  } progress;
  struct Services : CDefaultAppServices {
    IOutputProgress* ShowProgress(const QString&, const QString&, const QString&, int) override { return shown; }
    IOutputProgress* shown = nullptr;
  } services;
  progress.dialog = dialog.get();
  progress.host = &host;
  services.shown = &progress;
  SetAppServices(&services);
  // The services and the progress are locals, so they are unregistered on every way out. The guard
  // is declared after them and runs before they are destroyed.
  const auto restore = qScopeGuard([] { SetAppServices(nullptr); });
  settings.SetOption(kOptionEditionChoice, 0);
  settings.SetOption(kOptionEditions, 0);
  struct Case {
    std::pair<int, int> removed;
    std::vector<int> gathered; // the hits by their number
  } cases[] = {
      {{3, 5}, {0, 1, 2}},          // past the hit being gathered
      {{0, 0}, {0, 1, 2, 3, 4, 5}}, // before it: gathered already, the rest move up
      {{1, 3}, {0, 1, 4, 5}},       // across it
  };
  // Each removal arrives while hit 1 is being gathered. With 1 to 3 removed, hits 0 and 1 are
  // already in hand, 2 and 3 are left out, and 4 and 5, now rows 1 and 2, are still found. With 0
  // removed all six are gathered, although the list ends with five rows.
  for (const Case& c : cases) {
    // The case before took hits out of the host and rows out of the list, so both are filled again
    // with six hits of one edition each.
    host.hits.clear();
    for (int i = 0; i < 6; ++i) host.hits.push_back(CEditionTreffer::Make(u"Meldung %1"_qs.arg(i), i, 1));
    dialog->SetTrefferCount(6);
    progress.steps = 0;
    progress.removed = c.removed;
    int collected = -1;
    EXPECT_NO_THROW(collected = dialog->CollectSelectedList(0, true, false, false, nullptr));
    std::vector<int> numbers;
    for (const CComPtr<IZavTreffer>& hit : dialog->CollectedTreffer())
      numbers.push_back(UniKeyOf(hit).section(u' ', 1).toInt());
    EXPECT_EQ(numbers, c.gathered) << c.removed.first << "-" << c.removed.second;
    EXPECT_EQ(collected, static_cast<int>(c.gathered.size()));
    EXPECT_EQ(dialog->List2().GetTrefferCount(), 6 - (c.removed.second - c.removed.first + 1));
  }
}

TEST_F(ListDialogSelectionTest, TheEditionChoiceIsAskedOnceAndItsCancelGathersNothing) {
  SelectRows({0, 2, 4});
  settings.SetOption(kOptionEditionChoice, 1);
  settings.SetOption(kOptionEditions, 1);
  // A cancelled question gives the result 0 and leaves the collection empty. It does not fall back
  // to the mode in the settings.
  answer = false;
  EXPECT_EQ(dialog->CollectSelectedList(1, true, true, false, nullptr), 0);
  EXPECT_TRUE(dialog->CollectedTreffer().empty());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(offered, 3u); // every selected hit

  // A detailed choice: the second edition of hit 2, the others as listed.
  answer = true;
  dialog->chooseEditions = [this](TLChoiceList& list) {
    ++asked;
    for (TLEditionChoice& choice : list)
      if (UniKeyOf(choice.hit) == u"Meldung 2"_qs) choice.key = u"Meldung 2 / 2"_qs;
    // The mode changes from 1 to 2 while the question is open. Only three editions are gathered
    // afterwards, so the mode has to be read after the question returns and not before it.
    settings.SetOption(kOptionEditions, 2);
    return true;
  };
  host.fetched.clear();
  EXPECT_EQ(dialog->CollectSelectedList(1, true, true, false, nullptr), 3);
  EXPECT_EQ(asked, 2);
  // The chosen key is turned back into an edition number for the pane: "Meldung 2 / 2" is edition
  // 2 of hit 2. Hits 0 and 4 kept the key they were listed with and go as edition 0.
  EXPECT_EQ(host.fetched, (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {4, 0}}));
  EXPECT_EQ(UniKeyOf(dialog->CollectedTreffer()[1]), u"Meldung 2 / 2"_qs);
}

// As a drag's data provider the list hands the drop its variant pairs
// (every selected hit once one has variants) without asking its own choice,
// builds the drop's variant table on its edition table, and gathers the
// picked variants for the full texts without asking again.
TEST_F(ListDialogSelectionTest, ADragsVariantChoiceIsTheListsEditionTableAndIsNotAskedTwice) {
  CTrefferListeDragData data(*dialog);
  settings.SetOption(kOptionEditionChoice, 1);
  settings.SetOption(kOptionEditions, 0);
  SelectRows({0, 1});
  DDVariantList none;
  // The pairs are filled only if some selected hit has variants. Hits 0 and 1 have one edition
  // each, so the list stays empty even though the question is switched on.
  data.GetSelectedTreffer(1, &none);
  EXPECT_TRUE(none.empty()) << "no hit with variants, no choice";

  SelectRows({0, 2, 4});
  DDVariantList pairs;
  EXPECT_EQ(data.GetSelectedTreffer(1, &pairs).size(), 3u);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(UniKeyOf(pairs[1].first), u"Meldung 2"_qs);
  EXPECT_EQ(asked, 0);

  QWidget parent;
  std::unique_ptr<IDDVariantSelector> selector = data.CreateVariantSelector(pairs, &parent);
  auto* table = qobject_cast<CDlgMutationSelectCtrl*>(selector->Widget());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Table()->rowCount(), 3);
  // SelectMode is given a position in the box here, so findData first looks up where the mode with
  // the value 2 stands.
  table->SelectMode(table->ModeBox()->findData(2));
  // CollectSelection works on a copy, so the original pairs stay as they were for the full-text
  // step. The call also stores the chosen mode in the settings.
  DDVariantList collected = pairs;
  selector->CollectSelection(collected);
  EXPECT_EQ(collected.size(), 3u);
  EXPECT_EQ(settings.GetOption(kOptionEditions), 2u) << "the mode is the user's choice for next time";
  // The selector takes its control with it while the parent is still alive, so nothing is left
  // behind in the window that hosted it.
  selector.reset();
  EXPECT_TRUE(parent.findChildren<CDlgMutationSelectCtrl*>().isEmpty());

  // The pick is written straight into the pairs. GetFullText has to gather by these keys and must
  // not ask again, although the question is still switched on: hit 2 goes as its edition 2, the
  // others as themselves.
  pairs[1].second = u"Meldung 2 / 2"_qs;
  DDTexts texts;
  ASSERT_TRUE(data.GetFullText(texts, pairs));
  EXPECT_EQ(asked, 0);
  QStringList gathered;
  for (const CComPtr<IZavTreffer>& hit : dialog->CollectedTreffer()) gathered << UniKeyOf(hit);
  EXPECT_EQ(gathered, (QStringList{u"Meldung 0"_qs, u"Meldung 2 / 2"_qs, u"Meldung 4"_qs}));
}

// The variants question runs a loop of its own inside the export command,
// and the list may be taken down under it (a sign-out, the program's end):
// the command then ends without touching the list again and exports nothing.
TEST_F(ListDialogSelectionTest, AListTakenDownUnderTheVariantsQuestionOfAnExportEndsTheCommand) {
  // Records each command or export that reaches it and runs none. Recall reports its end at once,
  // so a caller waiting for that can go on.
  struct Bridge : CTavexCaller {
    void Recall(LPARAM, bool, std::function<void()> ended) override { ended(); }
    void Shutdown() override {}
    void Execute(UINT id, const std::vector<CComPtr<IZavTreffer>>&) override { runs->push_back(id); }
    void Export(int mode, const std::vector<CComPtr<IZavTreffer>>&) override { runs->push_back(static_cast<UINT>(mode)); }
    // Shared, because the bridge is handed over to CTavexCaller below and the test still reads the
    // record afterwards.
    std::shared_ptr<std::vector<UINT>> runs = std::make_shared<std::vector<UINT>>();
  };
  settings.SetOption(kOptionEditionChoice, 1);
  settings.SetOption(kOptionEditions, 1);
  for (UINT id : {tlcmd::FirstPluginCommand + 1, tlcmd::TavexExport1, tlcmd::TavexExport2}) {
    SCOPED_TRACE(id);
    auto bridge = std::make_unique<Bridge>();
    const auto runs = bridge->runs;
    CTavexCaller::SetInstance(std::move(bridge));
    const auto noBridge = qScopeGuard([] { CTavexCaller::DestroyTavexInst(); });
    dialog = std::make_unique<CZavTrefferListeDlg>(&host);
    dialog->SwitchTrefferListenView(2, 1);
    dialog->SetTrefferCount(6);
    SelectRows({0, 2});
    bool questionOpen = false;
    QTimer takeDown;
    int ticks = 0;
    // The command blocks in the question's own event loop, so only a timer can act meanwhile. It
    // fires every 5 ms and waits until the question is the active modal window. A different dialog
    // is closed after more than 400 ticks, about two seconds, and questionOpen then stays false.
    QObject::connect(&takeDown, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!qobject_cast<CDlgMutationSelection*>(modal)) {
        // Another box would hold the test: it is closed, and the test fails.
        if (auto* box = qobject_cast<QDialog*>(modal); box && ++ticks > 400) box->reject();
        return;
      }
      questionOpen = true;
      // The timer is stopped first, since a further tick must not act once the list is gone. The
      // reset then destroys the dialog while its own onCommand is still on the call stack.
      takeDown.stop();
      dialog.reset();
    });
    takeDown.start(5);
    // The command reports itself as handled even though its list no longer exists when it returns.
    // The second stop below covers the case where the question never opened.
    EXPECT_TRUE(dialog->onCommand(id));
    takeDown.stop();
    EXPECT_TRUE(questionOpen) << "the real question ran inside the command";
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(runs->empty());
  }
}

// With no row selected, the hit that has the focus is taken in place of a selection.
TEST_F(ListDialogSelectionTest, WithoutASelectionTheFocusHitGoesAlone) {
  SelectRows({});
  dialog->List2().SetFocusIndex(3);
  EXPECT_EQ(dialog->CollectSelectedList(1, true, true, false, nullptr), 1);
  ASSERT_EQ(dialog->CollectedTreffer().size(), 1u);
  // Compares object identity, so the collection has to hold the host's own hit and not another one
  // with the same key.
  EXPECT_TRUE(dialog->CollectedTreffer()[0].IsEqualObject(host.hits[3]));
}

TEST_F(ListDialogSelectionTest, TheOutputTableOfABlockListGroupsTheHeaderFields) {
  SelectRows({1, 3});
  settings.SetOption(kOptionEditionChoice, 0);
  ASSERT_EQ(dialog->CollectSelectedList(1, true, true, true, nullptr), 2);
  std::vector<CZavTrefferListeDlg::TLOutputRow> rows;
  // Rows nest as hit, then group, then cell, so rows[1][0][0] is the first cell of the title group
  // of the second hit. The columns stay empty because the texts are arranged by header groups
  // instead.
  std::vector<TLOutputColumn> columns;
  ASSERT_TRUE(dialog->BuildColumnTexts(rows, columns));
  EXPECT_TRUE(columns.empty());
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 1u); // no header fields: the title group alone
  EXPECT_EQ(QString::fromStdU16String(rows[1][0][0].GetText().str()), u"Meldung 3"_qs);
}

TEST(StoryVariantSource, TheWorkerKeepsHitsWithEditionsAndTheControlFollowsEachGathering) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  settings.SetOption(kOptionEditions, 0);
  SetHitListSettings(&settings);
  auto restore = qScopeGuard([] { SetHitListSettings(nullptr); });
  // Of the four entries only A with three editions and C with two offer a choice. B has a single
  // edition and the third entry has no hit, so the gathered count is 2.
  const TLChoiceList selected = {{CEditionTreffer::Make(u"A"_qs, 0, 3), {}}, {CEditionTreffer::Make(u"B"_qs, 1, 1), {}},
                                 {nullptr, {}}, {CEditionTreffer::Make(u"C"_qs, 2, 2), {}}};
  const TLChoiceList pinned = {{CEditionTreffer::Make(u"D"_qs, 3, 2), {}}};
  std::vector<int> scopes;
  int runs = 0;
  // The source gets two callbacks: one delivers the hits for a scope, the other runs work on the
  // worker. The second runs it on the spot here and returns true, which RunOnWorker passes on.
  CHitListStoryVariantSource source(
      [&](int scope) {
        scopes.push_back(scope);
        return scope == 2 ? pinned : selected;
      },
      [&](std::function<void()> work) {
        ++runs;
        work();
        return true;
      });
  // The job runs on a thread of its own, as on the search thread.
  auto gatherElsewhere = [&](int scope) {
    // Gatherer is called on this thread and fetches the hits for the scope at once. Only the job
    // it returns runs on the new thread, and the join makes its result and the noted thread ids
    // complete before they are read.
    IStoryVariantSource::Gathering job = source.Gatherer(scope);
    std::shared_ptr<CStoryVariants> result;
    std::thread([&] { result = job(); }).join();
    return result;
  };
  // The list of readers is static and may hold entries from earlier tests, so it is emptied before
  // the threads are counted.
  CEditionTreffer::titleReaders.clear();
  auto gathered = gatherElsewhere(1);
  ASSERT_EQ(scopes, std::vector<int>{1}) << "the hits are taken when the job is made, on the caller's thread";
  ASSERT_EQ(gathered->Count(), 2u) << "a hit of one edition and a gone hit offer no choice";
  EXPECT_TRUE(source.RunOnWorker([] {}));
  EXPECT_EQ(runs, 1);

  QWidget parent;
  IStoryVariantControl* control = source.CreateControl(gathered, &parent);
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(control->Widget()->parent(), &parent);
  auto& edition = static_cast<CStoryVariantCtrl*>(control)->Control();
  ASSERT_EQ(edition.Table()->rowCount(), 2);
  EXPECT_EQ(edition.Table()->item(1, 0)->text(), u"C"_qs) << "the rows show what the worker read";
  // New variants replace the rows and are not added to them: A and C go and only D remains.
  control->SetVariants(gatherElsewhere(2));
  ASSERT_EQ(edition.Table()->rowCount(), 1);
  EXPECT_EQ(edition.Table()->item(0, 0)->text(), u"D"_qs);
  // One title read each for A, C and D. B offers no choice and is not asked for its title.
  EXPECT_EQ(CEditionTreffer::titleReaders.size(), 3u);
  for (std::thread::id reader : CEditionTreffer::titleReaders)
    EXPECT_NE(reader, std::this_thread::get_id()) << "making or refilling the control asks no hit";

  // False brings in the full mode list. The detailed mode 2 must be there before it can be
  // selected, and it is the mode in which the table can be used.
  control->SetModeItems(false);
  control->SelectMode(2);
  control->EnableControls(true);
  EXPECT_TRUE(edition.Table()->isEnabled());
  control->EnableControls(false);
  EXPECT_FALSE(control->Widget()->isEnabled());
  // The mode is saved although the control was just disabled. The setting started at 0, so the 2
  // comes from this control.
  control->SaveSelection();
  EXPECT_EQ(settings.GetOption(kOptionEditions), 2u) << "the chosen mode is the next run's";
}

} // namespace
