// The time band's model on the middleware's search times, with the clock
// fixed at Friday 2 August 2024, 10:00.
#include "FixedClock.h"
#include "SearchControls/ZeitbandModel.h"

#include <gtest/gtest.h>

namespace {

using searchcontrolstest::At;
using searchcontrolstest::Clock;
using searchcontrolstest::Describe;
using searchcontrolstest::FixedSource;

// A view that records what the model asks and plays the edits.
class RecordingView : public IZeitbandView {
 public:
  void OnScaleBuilt() override { ++scaleBuilt; }
  void OnTimesChanged() override { ++timesChanged; }
  void OnUserChanged() override { ++userChanged; }
  bool ReadEdits(bool from, COleDateTime& value) override {
    const auto& edit = from ? fromEdit : toEdit;
    if (!edit) return false;
    value = *edit;
    return true;
  }
  void FocusDateEdit(bool from) override { focused.push_back(from); }
  void ShowInvalidPeriod() override { ++invalidShown; }
  bool IsShown() const override { return shown; }
  bool shown = false;
  int scaleBuilt = 0, timesChanged = 0, userChanged = 0, invalidShown = 0;
  std::optional<COleDateTime> fromEdit, toEdit;
  std::vector<bool> focused;
};

class ZeitbandModelTest : public ::testing::Test {
 protected:
  ZeitbandModelTest() : source(FixedSource(clock)), model(source) { model.SetView(&view); }

  CComPtr<IZavSuchzeit> T(const char16_t* kuerzel) { return At(source, kuerzel); }
  CComPtr<IZavSuchzeit> T(LONG y, LONG mo, LONG d, LONG h = 0, LONG mi = 0) { return At(source, y, mo, d, h, mi); }

  // The search center's presets: from times, then to times.
  void Presets(std::vector<const char16_t*> froms, std::vector<const char16_t*> tos) {
    std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets;
    for (const char16_t* k : froms) presets.emplace_back(T(k), true);
    for (const char16_t* k : tos) presets.emplace_back(T(k), false);
    model.ClearTimePresets();
    model.SetTimePresets(presets);
  }
  void StandardBand() {
    Presets({u"BEGIN", u"LE7TA", u"GESTV", u"HEUTE"}, {u"GESTB", u"JETZT", u"ZULET"});
    model.SetVonzeit(T(u"HEUTE"));
    model.SetBiszeit(T(u"JETZT"));
  }
  std::vector<std::string> Scale() {
    std::vector<std::string> points;
    for (const CTimePoint& p : model.m_tpCurrent)
      points.push_back(Describe(p.m_pZeit) + (p.m_bVon ? " von" : "") + (p.m_bBis ? " bis" : ""));
    return points;
  }

  std::shared_ptr<Clock> clock = std::make_shared<Clock>();
  SuchzeitSource source;
  RecordingView view;
  CZeitbandModel model;
};

TEST_F(ZeitbandModelTest, TheScaleHoldsTheBeginAndThePresetsInOrder) {
  model.SetTimePresets({});
  ASSERT_EQ(model.m_tpCurrent.size(), 1u);
  EXPECT_EQ(Describe(model.m_tpCurrent[0].m_pZeit), "BEGIN (1902-01-01 00:00)");
  // Today 00:00 at 0.7, now at 1, a time in 1901 (before the scale) at -1.
  EXPECT_DOUBLE_EQ(model.PosFromTime(T(1902, 1, 1)), 0);
  EXPECT_DOUBLE_EQ(model.PosFromTime(T(u"HEUTE")), 0.7);
  EXPECT_DOUBLE_EQ(model.PosFromTime(T(u"JETZT")), 1);

  StandardBand();
  EXPECT_EQ(Scale(), (std::vector<std::string>{"BEGIN (1902-01-01 00:00) von", "LE7TA (2024-07-26 00:00) von",
                                               "GESTV (2024-08-01 00:00) von", "GESTB (2024-08-01 23:59) bis",
                                               "HEUTE (2024-08-02 00:00) von", "JETZT (2024-08-02 10:00) bis"}));
  EXPECT_TRUE(model.m_bZuletAvailable);
  EXPECT_GE(view.scaleBuilt, 1);
  for (std::size_t i = 1; i < model.m_tpCurrent.size(); ++i)
    EXPECT_LE(model.m_tpCurrent[i - 1].m_dPos, model.m_tpCurrent[i].m_dPos) << i;

  // Two from presets of the same moment both stand on the scale; a to
  // preset equal to a point only makes that point a to time.
  std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets = {
      {T(2024, 5, 1), true}, {T(2024, 5, 1), true}, {T(2024, 5, 1), false}};
  model.ClearTimePresets();
  model.SetTimePresets(presets);
  ASSERT_EQ(model.m_tpCurrent.size(), 3u);
  EXPECT_EQ(model.m_tpCurrent[1].m_bBis + model.m_tpCurrent[2].m_bBis, 1);
}

TEST_F(ZeitbandModelTest, AShortBeginTextMeansTheFirstOfItsPeriod) {
  StandardBand();
  struct Case {
    const char* text;
    const char* begin;
  } cases[] = {
      {"2020", "BEGIN (2020-01-01 00:00)"},
      {"202003", "BEGIN (2020-03-01 00:00)"},
      {"20200315", "BEGIN (2020-03-15 00:00)"},
      {"202003151230", "BEGIN (2020-03-15 12:30)"},
      {"2020031512301", "BEGIN (2020-03-15 12:30)"}, // too long: unchanged
  };
  for (const Case& c : cases) {
    model.SetBeginn(QString::fromLatin1(c.text));
    EXPECT_EQ(Describe(model.m_BeginnZeit), c.begin) << c.text;
    EXPECT_EQ(Describe(model.m_tpCurrent[0].m_pZeit), c.begin) << c.text;
  }
  // The period survives a new begin: from today to now.
  EXPECT_EQ(Describe(model.m_VonZeit.m_pZeit), "HEUTE (2024-08-02 00:00)");
  EXPECT_EQ(Describe(model.m_BisZeit.m_pZeit), "JETZT (2024-08-02 10:00)");
}

TEST_F(ZeitbandModelTest, TheToTimeLastWithUpdatesIsNowWithAFlagInside) {
  StandardBand();
  model.SetBiszeit(T(u"ZULET"));
  EXPECT_TRUE(model.m_bZuletSelected);
  EXPECT_EQ(SuchzeitKuerzel(model.m_BisZeit.m_pZeit), "JETZT");
  EXPECT_EQ(SuchzeitKuerzel(model.GetBiszeit()), "ZULET");
  // Chosen again: a predefined to time clears the flag.
  model.OnMenuCommand(CZeitbandModel::kBisMenuFirst + 3); // GESTB
  EXPECT_FALSE(model.m_bZuletSelected);
  EXPECT_EQ(SuchzeitKuerzel(model.GetBiszeit()), "GESTB");
  // The right arrow on "now" reaches the extra end, the left one leaves it.
  model.SetBiszeit(T(u"JETZT"));
  model.StepHandle(false, true, model.KeywordIndex(false));
  EXPECT_TRUE(model.m_bZuletSelected);
  model.StepHandle(false, false, model.KeywordIndex(false));
  EXPECT_FALSE(model.m_bZuletSelected);
  EXPECT_EQ(SuchzeitKuerzel(model.GetBiszeit()), "JETZT");
}

TEST_F(ZeitbandModelTest, ConsistencyRules) {
  StandardBand();
  model.SetBeginn(QStringLiteral("2020"));
  struct Case {
    const char* what;
    CComPtr<IZavSuchzeit> from, to;
    int mode;
    bool vonOk, bisOk;
  } cases[] = {
      {"today to now", T(u"HEUTE"), T(u"JETZT"), 1, true, true},
      {"from before the begin", T(2019, 12, 31), T(u"JETZT"), 1, false, true},
      {"to before the begin", T(2019, 1, 1), T(2019, 12, 31), 1, false, false},
      {"inverted", T(2024, 8, 1), T(2024, 7, 1), 1, false, false},
      {"the future allowed", T(2024, 8, 1), T(2024, 9, 1), 1, true, true},
      {"the future in a band that ends now", T(2024, 8, 1), T(2024, 9, 1), 0, true, false},
      {"both in the future, band ends now", T(2024, 9, 1), T(2024, 9, 2), 0, false, false},
      {"the future in a band reaching there", T(2024, 9, 1), T(2024, 9, 2), 2, true, true},
      {"last with updates after now", T(u"HEUTE"), T(u"ZULET"), 0, true, true},
  };
  for (Case& c : cases) {
    model.m_nBandMode = c.mode;
    EXPECT_EQ(model.CheckVonCore(c.from, c.to), c.vonOk) << c.what;
    EXPECT_EQ(model.CheckBisCore(c.from, c.to), c.bisOk) << c.what;
  }
}

TEST_F(ZeitbandModelTest, IsInConsistentStateRepairsWhatItCan) {
  StandardBand();
  model.SetBeginn(QStringLiteral("2020"));
  // A from time before the begin is pulled to the begin.
  model.SetVonzeit(T(2019, 5, 1));
  EXPECT_EQ(model.m_nInvalid & 1, 1);
  EXPECT_TRUE(model.IsInConsistentState());
  EXPECT_EQ(Describe(model.m_VonZeit.m_pZeit), "BEGIN (2020-01-01 00:00)");
  EXPECT_EQ(model.m_nInvalid, 0);

  // An inverted pair stays inconsistent and keeps its times.
  model.SetVonzeit(T(2024, 8, 1));
  model.SetBiszeit(T(2024, 7, 1));
  EXPECT_FALSE(model.IsInConsistentState());
  EXPECT_EQ(Describe(model.m_VonZeit.m_pZeit), "2024-08-01 00:00");
  EXPECT_EQ(Describe(model.m_BisZeit.m_pZeit), "2024-07-01 00:00");
  EXPECT_EQ(model.m_nInvalid, 3);

  // A time in the future where the band ends now.
  model.m_nBandMode = 0;
  model.SetVonzeit(T(u"HEUTE"));
  model.SetBiszeit(T(2024, 9, 1));
  EXPECT_FALSE(model.IsInConsistentState());
  model.m_nBandMode = 1;
  EXPECT_TRUE(model.IsInConsistentState());
}

TEST_F(ZeitbandModelTest, ATypedTimeTheBandCannotUseIsNeverSent) {
  StandardBand();
  model.SetVonzeit(T(u"LE7TA"));
  model.SetBiszeit(T(2024, 8, 1, 18, 30));
  const int before = view.userChanged;
  // 24:00 typed in the to time: no search time holds it.
  COleDateTime midnight = MakeDate(2024, 8, 1, 24, 0);
  ASSERT_NE(midnight.GetStatus(), COleDateTime::valid);
  model.NewAbsValueEntered(midnight, CZeitbandModel::kPartTo | CZeitbandModel::kPartTime, true);
  EXPECT_EQ(model.m_nInvalid & 2, 2);
  EXPECT_EQ(view.userChanged, before + 1);
  EXPECT_EQ(Describe(model.m_BisZeit.m_pZeit), "2024-08-01 18:30") << "the band keeps the time it had";
  EXPECT_FALSE(model.IsInConsistentState());
  EXPECT_EQ(view.focused, std::vector<bool>{false}) << "the to date edit takes the focus";
  // The clock's minute tick reads the same edits again: nothing new to report.
  view.toEdit = model.m_dtTo;
  model.ReloadData();
  EXPECT_EQ(view.userChanged, before + 1);
  // A real time typed over it makes the band consistent again.
  model.NewAbsValueEntered(MakeDate(2024, 8, 1, 23, 0), CZeitbandModel::kPartTo | CZeitbandModel::kPartTime, true);
  EXPECT_EQ(model.m_nInvalid, 0);
  EXPECT_TRUE(model.IsInConsistentState());
  EXPECT_EQ(Describe(model.GetBiszeit()), "2024-08-01 23:00");
  // Over a to time that follows the clock, the minute's tick keeps the typed value.
  model.SetBiszeit(T(u"JETZT"));
  model.NewAbsValueEntered(midnight, CZeitbandModel::kPartTo | CZeitbandModel::kPartTime, true);
  clock->minute = 1;
  model.ReloadData();
  EXPECT_NE(model.m_dtTo.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(model.m_nInvalid & 2, 2);
  EXPECT_FALSE(model.IsInConsistentState());
}

// A shown band takes the preset of the from time's name in place of its own
// object while it checks a typed date: the check goes on with the time the
// band had, which nothing else held.
TEST_F(ZeitbandModelTest, ATypedToDateIsCheckedWhileTheFromTimeBecomesItsPreset) {
  StandardBand();
  view.shown = true;
  model.NewAbsValueEntered(MakeDate(2024, 8, 2, 9, 0), CZeitbandModel::kPartTo | CZeitbandModel::kPartTime, true);
  EXPECT_EQ(Describe(model.m_VonZeit.m_pZeit), "HEUTE (2024-08-02 00:00)");
  EXPECT_EQ(Describe(model.m_BisZeit.m_pZeit), "2024-08-02 09:00");
  EXPECT_TRUE(model.IsInConsistentState());
}

TEST_F(ZeitbandModelTest, TypedDatesStayAbsoluteAndSnapOnlyOnTheTrack) {
  StandardBand();
  model.SetVonzeit(T(u"GESTV"));
  // Today's date typed as the from date: absolute, though "HEUTE" is predefined.
  model.NewAbsValueEntered(MakeDate(2024, 8, 2), CZeitbandModel::kPartFrom | CZeitbandModel::kPartDate, true);
  EXPECT_EQ(Describe(model.m_VonZeit.m_pZeit), "2024-08-02 00:00");
  // The same moment chosen on the track becomes the predefined time.
  CTimePoint point(true);
  point.m_pZeit = T(2024, 8, 2, 15, 0);
  model.NormalizeEnteredTime(point, true);
  EXPECT_EQ(Describe(point.m_pZeit), "HEUTE (2024-08-02 00:00)");
  // A to date of today becomes "now" in a band that ends now, the day's end otherwise.
  CTimePoint to(false);
  to.m_pZeit = T(2024, 8, 2, 4, 0);
  model.NormalizeEnteredTime(to, false);
  EXPECT_EQ(SuchzeitKuerzel(to.m_pZeit), "JETZT");
  model.m_nBandMode = 2;
  to.m_pZeit = T(2024, 8, 2, 4, 0);
  model.NormalizeEnteredTime(to, false);
  EXPECT_EQ(Describe(to.m_pZeit), "2024-08-02 23:59");
}

TEST_F(ZeitbandModelTest, DraggingPastTheOtherHandleStopsAtIt) {
  StandardBand();
  model.SetBiszeit(T(2024, 7, 20, 15, 30));
  model.m_nDragSlider = CZeitbandModel::kSliderVon;
  CTimePoint beyond(true);
  beyond.m_pZeit = T(2024, 7, 28);
  auto from = model.DragTarget(beyond, true, false);
  ASSERT_TRUE(from);
  EXPECT_EQ(Describe(from->m_pZeit), "2024-07-20 00:00") << "the start of the to time's day";

  // With times of day and a to time today: one minute before it.
  model.SetBiszeit(T(2024, 8, 2, 9, 0));
  beyond.m_pZeit = T(2024, 8, 2, 9, 30);
  from = model.DragTarget(beyond, true, false);
  ASSERT_TRUE(from);
  EXPECT_EQ(Describe(from->m_pZeit), "2024-08-02 08:59");

  // The to handle dragged before the from time: the end of that day, "now" for today.
  model.m_nDragSlider = CZeitbandModel::kSliderBis;
  model.SetVonzeit(T(2024, 7, 10));
  CTimePoint before(false);
  before.m_pZeit = T(2024, 7, 1);
  auto to = model.DragTarget(before, false, false);
  ASSERT_TRUE(to);
  EXPECT_EQ(Describe(to->m_pZeit), "2024-07-10 23:59");
  model.m_bShowTime = 0;
  model.SetVonzeit(T(u"HEUTE"));
  before.m_pZeit = T(2024, 7, 1);
  to = model.DragTarget(before, false, false);
  ASSERT_TRUE(to);
  EXPECT_EQ(SuchzeitKuerzel(to->m_pZeit), "JETZT");
  // Let go: the drag's times become the band's.
  model.m_nDragSlider = -1;
  const int before2 = view.userChanged;
  model.CommitDrag();
  EXPECT_EQ(SuchzeitKuerzel(model.m_BisZeit.m_pZeit), "JETZT");
  EXPECT_EQ(view.userChanged, before2 + 1);
  model.CommitDrag();
  EXPECT_EQ(view.userChanged, before2 + 1) << "nothing new";
}

TEST_F(ZeitbandModelTest, MenusOfferTheNamedTimesOfEachSide) {
  StandardBand();
  model.SetBiszeit(T(u"GESTB"));
  auto describe = [](const std::vector<ZeitbandMenuEntry>& entries) {
    std::vector<std::string> lines;
    for (const auto& e : entries)
      lines.push_back(std::to_string(e.id) + (e.enabled ? " on" : " off") + (e.checked ? " checked" : ""));
    return lines;
  };
  // From today: today lies after the to time (yesterday's end), so the pair is
  // inverted and every from entry may be chosen.
  EXPECT_EQ(describe(model.MenuEntries(true)),
            (std::vector<std::string>{"32901 on", "32902 on", "32903 on", "32905 on checked"}));
  model.SetVonzeit(T(u"GESTV"));
  EXPECT_EQ(describe(model.MenuEntries(true)),
            (std::vector<std::string>{"32901 on", "32902 on", "32903 on checked", "32905 off"}));
  EXPECT_EQ(describe(model.MenuEntries(false)),
            (std::vector<std::string>{"33004 on checked", "33006 on", "33007 on"}));
  // The same entry again changes nothing; another one is reported.
  const int before = view.userChanged;
  model.OnMenuCommand(32903);
  EXPECT_EQ(view.userChanged, before);
  model.OnMenuCommand(33007);
  EXPECT_TRUE(model.m_bZuletSelected);
  EXPECT_EQ(view.userChanged, before + 1);
  EXPECT_EQ(describe(model.MenuEntries(false)), (std::vector<std::string>{"33004 on", "33006 on", "33007 on checked"}));
}

TEST_F(ZeitbandModelTest, ALinkSetsTheSideItBelongsTo) {
  StandardBand();
  model.OnLinkClicked(2); // GESTV: a from time
  EXPECT_EQ(SuchzeitKuerzel(model.m_VonZeit.m_pZeit), "GESTV");
  model.OnLinkClicked(3); // GESTB: a to time
  EXPECT_EQ(SuchzeitKuerzel(model.m_BisZeit.m_pZeit), "GESTB");
  const int before = view.userChanged;
  model.OnLinkClicked(99);
  EXPECT_EQ(view.userChanged, before) << "a link of another window";
}

TEST_F(ZeitbandModelTest, AnInvertedPairHandedOverBecomesAnEmptyPeriod) {
  StandardBand();
  model.SetZeit(T(2024, 7, 10, 8, 0), T(2024, 7, 1));
  EXPECT_EQ(view.invalidShown, 1);
  EXPECT_EQ(Describe(model.m_BisZeit.m_pZeit), "2024-07-10 08:00");
  EXPECT_EQ(model.m_nInvalid, 0);
}

TEST_F(ZeitbandModelTest, RelativeTimesFollowTheClock) {
  StandardBand();
  const double noon = model.PosFromTime(T(2024, 8, 2, 9, 0));
  clock->hour = 12;
  model.ReloadData();
  EXPECT_EQ(model.m_dtTo.GetHour(), 12);
  EXPECT_LT(model.PosFromTime(T(2024, 8, 2, 9, 0)), noon) << "9:00 moves left as the day goes on";
}

} // namespace
