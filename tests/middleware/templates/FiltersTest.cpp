// The alarm and digest filters of search templates and the times of day
// they keep.
#include "TemplateTestSupport.h"

#include "middleware/templates/CallArena.h"
#include "middleware/templates/SortStringArray.h"

namespace {

using namespace templatetest;

// Sort treats upper and lower case as the same letter, Find does not, and IsEqual ignores the
// order of the entries.
TEST(SortStringArrayTest, SortsWithoutCaseAndComparesAsSets) {
  CSortStringArray one{u"b", u"A", u"a"};
  one.Sort();
  EXPECT_EQ(one, (CSortStringArray{u"A", u"a", u"b"}));
  CSortStringArray none;
  none.Sort();
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(CSortStringArray{u"a"}.Find(u"A"), -1);
  EXPECT_EQ((CSortStringArray{u"x", u"a"}).Find(u"a"), 1);
  EXPECT_TRUE((CSortStringArray{u"1200", u"0800"}).IsEqual({u"0800", u"1200"}));
  // The lengths must agree before the contents count: one 0800 against two differs, although both
  // sides hold the same text.
  EXPECT_FALSE((CSortStringArray{u"0800"}).IsEqual({u"0800", u"0800"}));
  // Duplicates do not count.
  EXPECT_TRUE((CSortStringArray{u"a", u"a", u"b"}).IsEqual({u"a", u"b", u"b"}));
}

// --- alarm filter ------------------------------------------------------------------------

CComPtr<CComObject<CAlarmfilter>> Alarm(ITemplateHost* host) {
  auto filter = CAlarmfilter::Make(host);
  // The clock is pinned so that results which depend on the current time stay the same on every
  // run.
  filter->SetClock(FixedNow);
  return filter;
}

LONG Get(HRESULT (IZavAlarmfilter::*getter)(LONG*), IZavAlarmfilter* filter) {
  // Starting from -1 shows up a getter that returns S_OK without writing, since the expected
  // values are 0 or 1.
  LONG value = -1;
  EXPECT_EQ((filter->*getter)(&value), S_OK);
  return value;
}

TEST(AlarmfilterTest, ChannelsFollowTheUsersRights) {
  CTestHost host;
  auto filter = Alarm(&host);
  EXPECT_EQ(filter->IsEqual(Alarm(&host)), 0);
  // This host grants no mail or SMS right, so the puts change nothing and the switches read 0 and
  // the address reads empty.
  filter->put_m_EmailAktiv(1);
  filter->put_m_SMSAktiv(1);
  filter->put_m_Email(CComBSTR(u"a@b.c"));
  EXPECT_EQ(Get(&IZavAlarmfilter::get_m_EmailAktiv, filter), 0);
  EXPECT_EQ(Get(&IZavAlarmfilter::get_m_SMSAktiv, filter), 0);
  CComBSTR email;
  filter->get_m_Email(&email);
  EXPECT_EQ(email.view(), u"");

  // The filter asks the host at each put, so a right granted after the filter was made counts from
  // the next put on.
  host.rights = {TemplateRight::EmailAlarm, TemplateRight::EmailVolltext};
  // Full text only after e-mail is on; switching e-mail on later does not turn it on.
  filter->put_m_EmailVolltext(1);
  filter->put_m_EmailAktiv(1);
  EXPECT_EQ(Get(&IZavAlarmfilter::get_m_EmailVolltext, filter), 0);
  // The same put as before now holds, because mail is switched on by this time.
  filter->put_m_EmailVolltext(1);
  EXPECT_EQ(Get(&IZavAlarmfilter::get_m_EmailVolltext, filter), 1);
  // Without the SMS right the number stays as it was.
  filter->put_m_SMS(CComBSTR(u"0171"));
  CComBSTR sms;
  EXPECT_EQ(filter->get_m_SMS(&sms), S_OK);
  EXPECT_EQ(sms.view(), u"");
  EXPECT_EQ(filter->get_m_Aktiv(nullptr), E_POINTER);
  EXPECT_EQ(filter->putref_m_GueltigVon(nullptr), E_POINTER);
}

TEST(AlarmfilterTest, SaveMakesItValidFromNowOn) {
  CTestHost host;
  host.rights = {TemplateRight::EmailAlarm, TemplateRight::EmailVolltext, TemplateRight::SmsAlarm};
  auto filter = Alarm(&host);
  // The filter starts with a fixed start date, to show that the save replaces it with the relative
  // "JETZT".
  filter->putref_m_GueltigVon(Absolute(2024, 1, 1));
  filter->put_m_Aktiv(1);
  filter->put_m_EmailAktiv(1);
  filter->put_m_EmailVolltext(1);
  filter->put_m_Email(CComBSTR(u"a@b.c"));
  // The record holds plain text pointers and the arena is handed in with it, so both stay in scope
  // until the last text has been read.
  CCallArena arena;
  zav::wire::_CAlarmfilter record{};
  filter->ToWire(record, arena);
  EXPECT_EQ(record.Gueltigkeit.From.Kind, 'R');
  EXPECT_EQ(CString(record.Gueltigkeit.From.Date), u"JETZT");
  EXPECT_EQ(record.Gueltigkeit.From.Time, nullptr);
  // No end was ever set on the filter; the record then carries the relative end "ENDEB".
  EXPECT_EQ(CString(record.Gueltigkeit.To.Date), u"ENDEB");
  // Mode 2 stands for mail with full text; mail without it is mode 1, as the reception cases below
  // show.
  EXPECT_EQ(record.EmailModus, 2);
  EXPECT_EQ(CString(record.Email), u"a@b.c");
  // Writing the record also changes the filter itself: its own start is now "JETZT", no longer 1
  // January 2024.
  CComPtr<IZavSuchzeit> von;
  filter->get_m_GueltigVon(&von);
  EXPECT_EQ(AsSuchzeit(von)->Kuerzel(), u"JETZT");

  zav::wire::_CAlarmfilter empty;
  CAlarmfilter::EmptyWire(empty);
  // A blank kind at both ends marks a record without a filter; a template that receives such a
  // record drops the alarm filter it had.
  EXPECT_EQ(empty.Gueltigkeit.From.Kind, ' ');
  EXPECT_EQ(empty.Gueltigkeit.To.Kind, ' ');
  EXPECT_EQ(empty.Email, nullptr);
}

TEST(AlarmfilterTest, ReceptionReadsTheModesAndSharesPredefinedTimes) {
  CTestHost host;
  struct Case {
    WORD mode;
    LONG aktiv, volltext;
  };
  // Mode 0 is mail off, 1 mail on, 2 mail with full text. Mode 3 still means mail on, but full
  // text is off, so full text is tied to exactly 2 and not to 2 and above.
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 1, 0}}) {
    zav::wire::_CAlarmfilter record{};
    // The wire fields are pointers to non-const text, hence the casts; the literals behind them
    // must not be written to.
    record.Gueltigkeit.From = {'R', const_cast<char16_t*>(u"JETZT"), nullptr};
    record.Gueltigkeit.To = {'A', const_cast<char16_t*>(u"20241231"), const_cast<char16_t*>(u"235900")};
    record.EmailModus = c.mode;
    // The filter is made without a host and gets one with the record. That host grants no mail
    // right, yet modes 1 to 3 read as mail on: reception does not apply the check that the puts
    // make.
    auto filter = Alarm(nullptr);
    filter->InitFromWire(&record, &host);
    EXPECT_EQ(Get(&IZavAlarmfilter::get_m_EmailAktiv, filter), c.aktiv) << c.mode;
    EXPECT_EQ(Get(&IZavAlarmfilter::get_m_EmailVolltext, filter), c.volltext) << c.mode;
    CComPtr<IZavSuchzeit> von, bis;
    filter->get_m_GueltigVon(&von);
    filter->get_m_GueltigBis(&bis);
    // A relative time whose keyword the host knows becomes the host's own object, so the pointers
    // are equal. The end is a fixed date and gets an object with that date.
    EXPECT_EQ(von.get(), static_cast<IZavSuchzeit*>(host.times[{AlarmRe, true}][0].get()));
    EXPECT_TRUE(AsSuchzeit(bis)->IsAbsolut());
  }
  // Null texts keep what the filter held.
  host.rights = {TemplateRight::EmailAlarm};
  auto filter = Alarm(&host);
  filter->put_m_Email(CComBSTR(u"keep@x.y"));
  // The zeroed record has a null address. The right was granted above because without it the put
  // would have been dropped and there would be nothing to keep.
  zav::wire::_CAlarmfilter record{};
  filter->InitFromWire(&record, &host);
  CComBSTR email;
  filter->get_m_Email(&email);
  EXPECT_EQ(email.view(), u"keep@x.y");
}

TEST(AlarmfilterTest, CloneCompareAndTypeFlags) {
  CTestHost host;
  host.rights = {TemplateRight::EmailAlarm, TemplateRight::SmsAlarm};
  auto filter = Alarm(&host);
  // A filter without a start gives a clone without one; cloning fills in no default.
  CComPtr<IZavAlarmfilter> bare;
  ASSERT_EQ(filter->Clone(&bare), S_OK);
  CComPtr<IZavSuchzeit> none;
  bare->get_m_GueltigVon(&none);
  EXPECT_FALSE(none);

  filter->putref_m_GueltigVon(Absolute(2024, 5, 1, 8));
  CComPtr<IZavAlarmfilter> clone;
  ASSERT_EQ(filter->Clone(&clone), S_OK);
  auto* copy = static_cast<CAlarmfilter*>(clone.get());
  EXPECT_EQ(filter->IsEqual(copy), 0);
  CComPtr<IZavSuchzeit> copied;
  clone->get_m_GueltigVon(&copied);
  // The clone has its own copy of the time: moving the copy to 2030 leaves the original at 2024,
  // so the two now differ.
  copied->Init(2030, 1, 1, 0, 0);
  EXPECT_EQ(filter->IsEqual(copy), -1);
  // A start on one side and none on the other counts as a difference, and so does a null filter.
  EXPECT_EQ(filter->IsEqual(static_cast<CAlarmfilter*>(bare.get())), -1);
  EXPECT_EQ(filter->IsEqual(nullptr), -1);

  auto mail = Alarm(&host), other = Alarm(&host);
  // Addresses are compared with their case, so these two differ in the first letter alone.
  mail->put_m_Email(CComBSTR(u"A@b.c"));
  other->put_m_Email(CComBSTR(u"a@b.c"));
  EXPECT_EQ(mail->IsEqual(other), -1);

  filter->put_m_Aktiv(1);
  filter->put_m_SMSAktiv(1);
  filter->put_m_PushAktiv(1);
  // All bits are set beforehand, so the result also shows that GetTypFlag overwrites the flags and
  // does not add to them.
  USHORT flags = 0xFFFF;
  filter->GetTypFlag(0, flags);
  // 41 is 32 + 8 + 1, one bit for each of the three switches put above.
  EXPECT_EQ(flags, 41);
  // The first argument goes to the host's polling list unless it is 0: the call with 0 left the
  // list empty, the call with 300 adds 300.
  EXPECT_TRUE(host.alarmPolling.empty());
  filter->GetTypFlag(300, flags);
  EXPECT_EQ(host.alarmPolling, std::vector<USHORT>{300});
}

// --- digest filter -----------------------------------------------------------------------

CComPtr<CComObject<CDigestfilter>> Digest(ITemplateHost* host = nullptr) {
  return CDigestfilter::Make(nullptr, host, FixedNow);
}

std::string Keyword(IZavSuchzeit* time) {
  // One string tells the three states apart: "none" for no time, the date such as "20240105" for a
  // fixed time, the keyword such as "HEUTE" for a relative one.
  CSuchzeit* t = AsSuchzeit(time);
  return !t ? "none" : t->IsAbsolut() ? t->GetDatumText().ToUtf8() : t->Kuerzel().ToUtf8();
}

TEST(DigestfilterTest, DefaultsAndTimesOfDay) {
  auto filter = Digest();
  // The variables start with values other than the expected defaults, so a getter that writes
  // nothing fails the check.
  LONG value = 0;
  filter->get_m_EmailNoTreffer(&value);
  EXPECT_EQ(value, 1);
  DigestSuchintervall interval = DigestMonthly;
  filter->get_m_Suchintervall(&interval);
  EXPECT_EQ(interval, DigestDaily);
  CComPtr<IZavSuchzeit> von, pauseVon, pauseBis;
  filter->get_m_SuchintervallVon(&von);
  filter->get_m_LieferpauseVon(&pauseVon);
  filter->get_m_LieferpauseBis(&pauseBis);
  EXPECT_EQ(Keyword(von), "HEUTE");
  EXPECT_EQ(Keyword(pauseVon), "GESTV");
  EXPECT_EQ(Keyword(pauseBis), "GESTB");
  // A new filter already holds one time of day, 0800. Tests below build on it by putting at index
  // 1, or clear it first with a count of 0.
  EXPECT_EQ(filter->Zeiten(), CSortStringArray{u"0800"});

  // Growing the count fills up with empty texts, while a count of 0 removes the default too.
  filter->put_m_NrOfZeiten(3);
  EXPECT_EQ(filter->Zeiten(), (CSortStringArray{u"0800", u"", u""}));
  filter->put_m_NrOfZeiten(0);
  EXPECT_TRUE(filter->Zeiten().empty());
  filter->put_m_Zeit(0, CComBSTR(u"0900"));
  // An index past the end appends without padding: 1000 put at 5 lands at index 1. Reading past
  // the end and putting at a negative index are refused.
  filter->put_m_Zeit(5, CComBSTR(u"1000"));
  EXPECT_EQ(filter->Zeiten(), (CSortStringArray{u"0900", u"1000"}));
  CComBSTR time;
  EXPECT_EQ(filter->get_m_Zeit(2, &time), E_INVALIDARG);
  EXPECT_EQ(filter->put_m_Zeit(-1, CComBSTR(u"x")), E_INVALIDARG);
  CComPtr<IZavSuchvorlage> owner;
  EXPECT_EQ(filter->get_m_Suchvorlage(&owner), S_OK);
  EXPECT_FALSE(owner);
}

zav::wire::_CDigestfilter Record(char interval, const char16_t* start, const char16_t* times,
                                 const char16_t* pause = nullptr) {
  // The record borrows the texts it is given, so callers pass literals or strings that outlive it.
  zav::wire::_CDigestfilter record{};
  record.Text1 = const_cast<char16_t*>(u"digest@x.y");
  record.Flag1 = 0;
  record.Number2 = 25;
  record.Char1 = interval;
  record.Text8 = const_cast<char16_t*>(start);
  record.Text10 = const_cast<char16_t*>(pause);
  record.Text12 = const_cast<char16_t*>(times);
  return record;
}

TEST(DigestfilterTest, Reception) {
  auto daily = Digest();
  // The times may be separated by blanks, semicolons and commas in any mix, and they come out
  // sorted. A missing pause start is read as "BEGIN", not as the default "GESTV".
  const auto dailyRecord = Record('T', u"2024", u" 1200; 0800, 1700");
  daily->InitFromWire(&dailyRecord, nullptr);
  EXPECT_EQ(daily->Zeiten(), (CSortStringArray{u"0800", u"1200", u"1700"}));
  CComPtr<IZavSuchzeit> von, pause;
  daily->get_m_SuchintervallVon(&von);
  daily->get_m_LieferpauseVon(&pause);
  EXPECT_EQ(Keyword(von), "JETZT");
  EXPECT_EQ(Keyword(pause), "BEGIN");
  LONG value = 0;
  daily->get_m_MaxTreffer(&value);
  EXPECT_EQ(value, 25);

  auto weekly = Digest();
  // A weekly start text holds date and time of day together: 20240105143000 splits into the date
  // 20240105 and the single time 1430, although the record has no list of times.
  const auto weeklyRecord = Record('W', u"20240105143000", nullptr);
  weekly->InitFromWire(&weeklyRecord, nullptr);
  weekly->get_m_SuchintervallVon(&von);
  EXPECT_EQ(Keyword(von), "20240105");
  EXPECT_EQ(weekly->Zeiten(), CSortStringArray{u"1430"});

  auto other = Digest();
  // An unknown interval letter falls back to daily. Without any times in the record the default
  // 0800 is gone as well.
  const auto otherRecord = Record('X', nullptr, nullptr);
  other->InitFromWire(&otherRecord, nullptr);
  DigestSuchintervall interval = DigestWeekly;
  other->get_m_Suchintervall(&interval);
  EXPECT_EQ(interval, DigestDaily);
  EXPECT_TRUE(other->Zeiten().empty());
}

struct Saved {
  std::string start, times, intervalStart;
};

Saved Save(CDigestfilter& filter) {
  CCallArena arena;
  zav::wire::_CDigestfilter record{};
  // ToWire returns the start of the first window and writes the same text into the record.
  const CString start = filter.ToWire(record, arena);
  EXPECT_EQ(CString(record.Text9), start);
  EXPECT_EQ(record.Char2, 0x43);
  // The texts are copied out here because the record and the arena end with this function.
  return {start.ToUtf8(), CString(record.Text12).ToUtf8(), CString(record.Text8).ToUtf8()};
}

TEST(DigestfilterTest, FirstWindowOfASave) {
  auto daily = Digest();
  daily->put_m_Zeit(1, CComBSTR(u"1700"));
  const Saved d = Save(*daily);
  // The fixed clock stands on 10 March 2024. A daily window starts at the last time of the day
  // before, so 0800 and 1700 give 9 March, 17:00.
  EXPECT_EQ(d.start, "20240309170000");
  EXPECT_EQ(d.times, "0800 1700");
  CComPtr<IZavSuchzeit> von;
  daily->get_m_SuchintervallVon(&von);
  EXPECT_EQ(Keyword(von), "JETZT");

  auto weekly = Digest();
  weekly->put_m_Suchintervall(DigestWeekly);
  weekly->putref_m_SuchintervallVon(Absolute(2024, 3, 10));
  weekly->put_m_NrOfZeiten(0);
  weekly->put_m_Zeit(0, CComBSTR(u"0730"));
  const Saved w = Save(*weekly);
  // The window reaches back seven days from the interval start, from 10 March to 3 March, at 0730.
  // The time travels inside the start text, so the list of times stays empty.
  EXPECT_EQ(w.start, "20240303073000");
  EXPECT_EQ(w.intervalStart, "20240310073000");
  EXPECT_EQ(w.times, "");

  struct Monthly {
    LONG month, day;
    const char* start;
  };
  // One month back from 31 March is cut to the last day of February, the 29th in 2024; from 15
  // January it crosses into December 2023.
  for (const Monthly m : {Monthly{3, 31, "20240229060000"}, Monthly{1, 15, "20231215060000"}}) {
    auto monthly = Digest();
    monthly->put_m_Suchintervall(DigestMonthly);
    monthly->putref_m_SuchintervallVon(Absolute(2024, m.month, m.day));
    monthly->put_m_Zeit(0, CComBSTR(u"0600"));
    EXPECT_EQ(Save(*monthly).start, m.start);
  }

  auto empty = Digest();
  // The times are now 0800 and an empty text. The empty one, being last, decides and counts as
  // midnight, so the window starts on 9 March at 00:00.
  empty->put_m_Zeit(1, CComBSTR(u""));
  EXPECT_EQ(Save(*empty).start, "20240309000000");
}

TEST(DigestfilterTest, RelativeStartOfAWeeklyDigestCountsFromToday) {
  // The default start "HEUTE" was never read: the window still ends today.
  auto weekly = Digest();
  weekly->put_m_Suchintervall(DigestWeekly);
  const Saved w = Save(*weekly);
  EXPECT_EQ(w.start, "20240303080000");
  EXPECT_EQ(w.intervalStart, "20240310080000");
}

TEST(DigestfilterTest, CompareCloneAndOwner) {
  auto one = Digest(), two = Digest();
  one->put_m_NrOfZeiten(0);
  one->put_m_Zeit(0, CComBSTR(u"1200"));
  one->put_m_Zeit(1, CComBSTR(u"0800"));
  // The default 0800 stays at index 0, so both filters hold the same two times in different order
  // and compare equal.
  two->put_m_Zeit(1, CComBSTR(u"1200"));
  EXPECT_EQ(one->IsEqual(two), 0);
  CComPtr<IZavDigestfilter> clone;
  ASSERT_EQ(one->Clone(&clone), S_OK);
  EXPECT_EQ(one->IsEqual(static_cast<CDigestfilter*>(clone.get())), 0);
  two->Reset();
  auto three = Digest();
  // This clears the times of the third filter but leaves its default pause, which Reset removed
  // from the second.
  three->put_m_NrOfZeiten(0);
  EXPECT_EQ(two->IsEqual(three), -1); // no pause start against one
  EXPECT_EQ(one->IsEqual(nullptr), -1);

  // A filter made by a template names it while the template lives.
  CTestHost host;
  auto cross = Make<CSuchvorlageCross>(&host);
  CComPtr<IZavDigestfilter> made;
  ASSERT_EQ(cross->MakeDigestfilter(&made), S_OK);
  CComBSTR email;
  made->get_m_Email(&email);
  EXPECT_EQ(email.view(), u"demo@example.org");
  CComPtr<IZavSuchvorlage> owner;
  made->get_m_Suchvorlage(&owner);
  EXPECT_EQ(owner.get(), static_cast<IZavSuchvorlage*>(cross.get()));
  // The test must give up its own reference to the template first; otherwise the template would
  // live on and still be named. The filter itself does not keep its template alive.
  owner.Release();
  cross.Release();
  made->get_m_Suchvorlage(&owner);
  EXPECT_FALSE(owner);
}

} // namespace
