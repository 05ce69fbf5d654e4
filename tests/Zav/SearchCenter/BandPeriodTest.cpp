// Between the search center and its time band: the period a loaded template
// shows, the check of the band's period before a search, and the begin of
// the band from the sources' availability.
#include "SearchCenter/BandPeriod.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/query/Suchzeit.h"
#include "SearchCenter/QueryExpansion.h"
#include "SearchCenter/SearchCenterServices.h"

#include <gtest/gtest.h>

namespace {

// Services that only make search times (the middleware's class, on the workstation's clock).
class TimeServices : public ISearchCenterServices {
 public:
  // m_times is filled before the object registers itself as the services, so the time source is
  // usable from the moment the services can be reached.
  TimeServices() {
    // On success Detach passes the smart pointer's one reference to the caller, who must release
    // it. On failure the HRESULT goes back and out stays unwritten.
    m_times.create = [](IZavSuchzeit** out) {
      CComPtr<CComObject<CSuchzeit>> time;
      const HRESULT hr = zav::com::MakeObject(time);
      if (FAILED(hr)) return hr;
      *out = time.Detach();
      return S_OK;
    };
    // The local clock is read again on each call, so no start time is kept that relative times
    // could fall behind.
    m_times.now = [] {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      return now;
    };
    SetSearchCenterServices(this);
  }
  // Withdraws the registration made in the constructor; otherwise the services pointer would
  // outlive this object.
  ~TimeServices() override { SetSearchCenterServices(nullptr); }
  // From here the overrides answer for a search center that can do nothing: null pointers, empty
  // texts and refused starts. RunWorker returns false without calling the function it gets, so no
  // work runs behind a test.
  IZavConnection* Connection() override { return nullptr; }
  QString CostCentre() override { return {}; }
  QString UserName() override { return {}; }
  CDisplaySearchRequest* PendingRequest() override { return nullptr; }
  void FreePendingRequest() override {}
  bool RunWorker(std::function<void()>) override { return false; }
  IQueryExpansion& QueryExpansion() override { return m_noExpansion; }
  CSemaphore* StartBarrier() override { return nullptr; }
  bool StartSearch(std::shared_ptr<CSearchRequest>) override { return false; }
  void CancelOperation() override {}
  const SuchzeitSource& TimeSource() override { return m_times; }

 private:
  // QueryExpansion returns a reference, so it cannot answer with null as Connection does; this
  // object stands in and refuses each start.
  struct NoExpansion : IQueryExpansion {
    bool IsConnected() override { return false; }
    bool Start(const QString&, HWND, LPARAM) override { return false; }
  } m_noExpansion;
  SuchzeitSource m_times;
};

// Googletest builds a new fixture for each test, so the services are registered before the test
// body runs and withdrawn after it.
class BandPeriodRules : public ::testing::Test {
  TimeServices services;
};

struct Fields {
  LONG absolute = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0;
  QString keyword;
};

// A null time gives the default fields. Absolute 0 alone therefore does not tell a relative time
// from a missing one; the keyword does.
Fields Read(IZavSuchzeit* time) {
  Fields f;
  if (!time) return f;
  time->get_m_Absolut(&f.absolute);
  time->get_m_Jahr(&f.year);
  time->get_m_Monat(&f.month);
  time->get_m_Tag(&f.day);
  time->get_m_Stunde(&f.hour);
  time->get_m_Minute(&f.minute);
  // The getter writes a string the caller owns; CComBSTR starts empty and frees it on leaving.
  CComBSTR keyword;
  time->get_m_Kuerzel(&keyword);
  f.keyword = QString::fromStdU16String(keyword.ToString().str());
  return f;
}

TEST_F(BandPeriodRules, ALoadedTemplateShowsItsOwnTimesUnlessARequestNamesItsDay) {
  const CComPtr<IZavSuchzeit> from = searchtimes::Relative(u"LE7TA");
  const CComPtr<IZavSuchzeit> to = searchtimes::Absolute(2024, 6, 30, 23, 59);
  // No request, or a parameter request: the template's times, as copies the band may change.
  for (const QString& kind : {QString(), QStringLiteral("PARAMETERSV")}) {
    const BandPeriod period = PeriodOfLoadedTemplate(kind, 2024, 5, 3, from, to);
    ASSERT_TRUE(period.from && period.to);
    // IsEqualObject compares COM identity, not content: this must be a different object, while the
    // checks below want the same values in it.
    EXPECT_FALSE(period.from.IsEqualObject(from)) << kind.toStdString();
    EXPECT_EQ(Read(period.from).keyword, QStringLiteral("LE7TA"));
    EXPECT_EQ(Read(period.from).absolute, 0);
    // Day 30 and hour 23 come from the template. The day passed in is 3 May, so an end built from
    // the arguments would fail here.
    const Fields end = Read(period.to);
    EXPECT_EQ(end.absolute, 1);
    EXPECT_EQ(end.day, 30);
    EXPECT_EQ(end.hour, 23);
  }
  // A template or digest request: from its message day at 00:00 to the latest message, whatever the template holds.
  for (const QString& kind : {QStringLiteral("USERSV"), QStringLiteral("ADE")}) {
    const BandPeriod period = PeriodOfLoadedTemplate(kind, 2024, 5, 3, from, to);
    // The template begins with a relative time, so absolute 1 together with 3 May 2024 shows that
    // the begin was built from the arguments.
    const Fields start = Read(period.from);
    EXPECT_EQ(start.absolute, 1) << kind.toStdString();
    EXPECT_EQ(start.year, 2024);
    EXPECT_EQ(start.month, 5);
    EXPECT_EQ(start.day, 3);
    EXPECT_EQ(start.hour, 0);
    EXPECT_EQ(start.minute, 0);
    EXPECT_EQ(Read(period.to).absolute, 0);
    EXPECT_EQ(Read(period.to).keyword, QStringLiteral("ZULET"));
  }
  // A template without times gives none (the band keeps what it shows).
  const BandPeriod none = PeriodOfLoadedTemplate(QString(), 0, 0, 0, nullptr, nullptr);
  EXPECT_FALSE(none.from || none.to);
}

TEST_F(BandPeriodRules, TheBandsPeriodIsCheckedPerDisplayMode) {
  // Taken from the clock so that the end lies ahead in whatever year the test runs: in 2030 it is
  // 1 January 2031. It relies on a relative time answering with its resolved year.
  const LONG nextYear = Read(searchtimes::Relative(u"JETZT")).year + 1;
  const CComPtr<IZavSuchzeit> from = searchtimes::Relative(u"HEUTE");
  // A future end is refused in mode 0 only, and an inconsistent band is Invalid even then. The row
  // without an end uses mode 1, where a future end passes, so its verdict can only come from the
  // missing time. The past end lies before today's begin and still gives Ok: the order of the two
  // is not judged from the times, only from the consistent flag.
  const struct {
    const char* what;
    bool consistent;
    CComPtr<IZavSuchzeit> to;
    int mode;
    PeriodVerdict verdict;
  } cases[] = {
      {"today to now", true, searchtimes::Relative(u"JETZT"), 0, PeriodVerdict::Ok},
      {"up to the latest message", true, searchtimes::Relative(u"ZULET"), 0, PeriodVerdict::Ok},
      {"a past end", true, searchtimes::Absolute(2024, 5, 3, 12, 0), 0, PeriodVerdict::Ok},
      {"inconsistent band", false, searchtimes::Relative(u"JETZT"), 0, PeriodVerdict::Invalid},
      {"no end", true, nullptr, 1, PeriodVerdict::Invalid},
      {"future end, agency reports", true, searchtimes::Absolute(nextYear, 1, 1, 0, 0), 0, PeriodVerdict::InFuture},
      {"future end, all sources", true, searchtimes::Absolute(nextYear, 1, 1, 0, 0), 1, PeriodVerdict::Ok},
      {"future end, dates", true, searchtimes::Absolute(nextYear, 1, 1, 0, 0), 2, PeriodVerdict::Ok},
      {"future end, inconsistent", false, searchtimes::Absolute(nextYear, 1, 1, 0, 0), 0, PeriodVerdict::Invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckBandPeriod(c.consistent, from, c.to, c.mode), c.verdict) << c.what;
  // The begin is shared by the rows above, so a missing one is checked apart.
  EXPECT_EQ(CheckBandPeriod(true, nullptr, searchtimes::Relative(u"JETZT"), 0), PeriodVerdict::Invalid);
}

TEST_F(BandPeriodRules, TheBeginIsTheEarliestKnownAvailability) {
  // Empty entries must be skipped, not compared: an empty text sorts before 19990301 and would win
  // a plain minimum.
  EXPECT_EQ(EarliestVerfuegbarkeit({QString(), QStringLiteral("20150101"), QStringLiteral("19990301"), QString()}),
            QStringLiteral("19990301"));
  EXPECT_EQ(EarliestVerfuegbarkeit({QString(), QString()}), QString());
  EXPECT_EQ(EarliestVerfuegbarkeit({}), QString());
}

} // namespace
