// Attachments of hits against zavserver over loopback: the description the
// server's records give, a mini picture fetched once and then served from
// the persistent cache (in a fresh object and after signing in again), a
// stamp change evicting it, charged and technical fetches in the usage log,
// PDF, video address and HTML page, pictures kept on another server, and
// hostile servers that leave the client running with nothing loaded.
#include "../results/ResultListFixture.h"
#include "FakeAnhangHost.h"

#include "middleware/persist/MemoryWriteStream.h"
#include "server/protocol/AttachmentFormats.h"
#include "server/store/UsageLog.h"
#include "support/LoopbackHttpServer.h"

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

namespace {

using namespace resulttest;
using zav::server::NewsDocument;
using zav::server::NewsPicture;
using zavtest::HttpAnswer;


std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A BMP whose header claims 100,000 x 100,000 pixels.
std::vector<std::uint8_t> ClaimingBmp() {
  std::vector<std::uint8_t> bmp = anhangtest::PictureBytes();
  for (int i = 0; i < 4; ++i) bmp[18 + i] = bmp[22 + i] = static_cast<std::uint8_t>((100000u >> (8 * i)) & 0xFF);
  return bmp;
}

class AttachmentServerTest : public CResultListTest {
 protected:
  AttachmentServerTest()
      : web([this](const zavtest::HttpRequestRecord& r) {
          if (r.target == "/bild.bmp") return HttpAnswer::Ok(std::string(picture.begin(), picture.end()));
          if (r.target == "/riesig.bmp") return HttpAnswer::Ok(std::string(claiming.begin(), claiming.end()));
          if (r.target == "/gross.bmp") return HttpAnswer::Ok(std::string(large.begin(), large.end()));
          if (r.target == "/fastmega") return HttpAnswer::Ok(std::string(990000, 'm'));
          if (r.target == "/endlos") {
            HttpAnswer a = HttpAnswer::Ok(std::string(1000, 'e'));
            a.length = HttpAnswer::Length::Announced;
            a.announcedLength = 4000000000u;
            return a;
          }
          HttpAnswer a = HttpAnswer::Status(302, "Found");
          a.headers.push_back({"Location", "file:///etc/passwd"});
          return a;
        }) {}

  void SetUp() override {
    zavtest::ClearProxyEnvironment();
    const std::string at = "http://127.0.0.1:" + std::to_string(web.Port());
    const std::int64_t now = std::time(nullptr);
    std::vector<NewsDocument> documents(3);
    for (std::size_t i = 0; i < documents.size(); ++i) {
      NewsDocument& d = documents[i];
      d.timestamp = now - 300 + 100 * static_cast<std::int64_t>(i);
      d.source = "DPA";
      d.section = "POL";
      d.language = "de";
      d.title = "Anhangprobe " + std::to_string(i);
      d.text = "Eine Meldung mit Anhang.";
    }
    documents[0].pictures.push_back(NewsPicture{"image/bmp", "Erste Zeile\nzweite", picture});
    documents[1].pictures.push_back(NewsPicture{"application/pdf", "Bericht", pdf});
    documents[1].pictures.push_back(
        NewsPicture{std::string(zav::server::kVideoMime), "Video", Bytes("//video.example.invalid/film.mp4")});
    documents[1].pictures.push_back(NewsPicture{"text/html", "Seite", Bytes(page)});
    for (const char* path : {"/bild.bmp", "/riesig.bmp", "/endlos", "/weiter", "/gross.bmp", "/fastmega"})
      documents[2].pictures.push_back(NewsPicture{std::string(zav::server::kUrlMime), path, Bytes(at + path)});
    core().Store().Insert(documents);
    Open();
  }

  // A new search: new hits with new attachment objects.
  void Open() {
    agency = Create();
    list = Search(agency, Template(agency, u"Anhangprobe"));
    ASSERT_TRUE(list);
    ASSERT_EQ(Hits(list), 3);
  }
  // The attachment of the message (0 the oldest), asked as the hit list asks.
  CComPtr<IZavAnhang> Anhang(LONG message, LONG index) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(list->get_m_Treffer(message, 0, &hit), S_OK); // the hits count oldest first
    LONG count = 0;
    EXPECT_EQ(hit->get_m_NrOfAttachments(&count), S_OK);
    CComPtr<IZavAnhang> anhang;
    EXPECT_EQ(hit->get_m_Attachment(index, &anhang), S_OK);
    return anhang;
  }
  static CComPtr<IPicture> Image(IZavAnhang* anhang, const char16_t* format, bool technical = false) {
    CComPtr<IPicture> picture;
    const CComBSTR word(format);
    EXPECT_EQ(technical ? anhang->get_m_ImageTechnicalFetch(word, 0, kNoRect, 0, 0, &picture)
                        : anhang->get_m_Image(word, 0, kNoRect, 0, 0, &picture),
              S_OK);
    return picture;
  }
  static std::string Saved(IZavAnhang* anhang, const char16_t* format, LONG* success = nullptr) {
    CComPtr<CComObject<CMemoryWriteStream>> stream;
    EXPECT_EQ(zav::com::MakeObject<CMemoryWriteStream>(stream), S_OK);
    UINT length = 0, received = 0;
    LONG ok = -1;
    EXPECT_EQ(anhang->Save(CComBSTR(format), stream, &length, &received, &ok), S_OK);
    if (success) *success = ok;
    return stream->Bytes();
  }
  int Charged(const std::string& format) {
    zav::server::CUsageLog* usage = core().Usage();
    if (!usage) return -1;
    char day[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(day, sizeof day, "%Y%m%d", std::gmtime(&now));
    int count = 0;
    for (const auto& entry : usage->Documents({"demo"}, day, day))
      if (entry.format == format) count += entry.count;
    return count;
  }

  const std::vector<std::uint8_t> picture = zavtest::Bmp(zavtest::CellPattern(3, 20)); // 180 x 160
  const std::vector<std::uint8_t> claiming = ClaimingBmp();
  const std::vector<std::uint8_t> large = zavtest::Bmp(zavtest::CellPattern(3, 80)); // 720 x 640, over a megabyte
  const std::vector<std::uint8_t> pdf = Bytes("%PDF-1.4 Anhangprobe");
  const std::string page = "<html><body>Seite</body></html>";
  zavtest::LoopbackHttpServer web;
  CComPtr<IZavRechercheAgentur> agency;
  CComPtr<IZavSuche> list;
};

TEST_F(AttachmentServerTest, RecordsDescribeEveryKind) {
  struct Case {
    LONG message, index;
    const char16_t* typ;
    const char16_t* formats;
    LONG preview;
  };
  const Case cases[] = {{0, 0, u"BILD", u"RMINP|SNAPS|VOLLB", 1},
                        {1, 0, u"PDF", u"PDF", 0},
                        {1, 1, u"VIDEO", u"VIDEOURL", 0},
                        {1, 2, u"HTML", u"HTML", 0},
                        {2, 0, u"BILD", u"RMINP|VOLLB", 1}};
  for (const Case& c : cases) {
    CComPtr<IZavAnhang> anhang = Anhang(c.message, c.index);
    ASSERT_TRUE(anhang);
    CComBSTR typ, formats;
    LONG preview = -1;
    EXPECT_EQ(anhang->get_m_Typ(&typ), S_OK);
    EXPECT_EQ(anhangtest::Bstr(typ), c.typ);
    EXPECT_EQ(anhang->GetFormats(&formats), S_OK);
    EXPECT_EQ(anhangtest::Bstr(formats), c.formats);
    EXPECT_EQ(anhang->get_m_Preview(&preview), S_OK);
    EXPECT_EQ(preview, c.preview);
  }
  CComBSTR beschreibung;
  EXPECT_EQ(Anhang(0, 0)->get_m_Beschreibung(&beschreibung), S_OK);
  EXPECT_EQ(anhangtest::Bstr(beschreibung), u"Erste Zeile\u00BFBRzweite");
  LONG size = 0;
  EXPECT_EQ(Anhang(0, 0)->get_m_Groesse(CComBSTR(u"VOLLB"), &size), S_OK);
  EXPECT_EQ(size, static_cast<LONG>((picture.size() + 1023) / 1024));
}

TEST_F(AttachmentServerTest, MiniPictureIsFetchedOnceThenServedFromTheCache) {
  CComPtr<IZavAnhang> anhang = Anhang(0, 0);
  const std::int64_t before = Calls("r_GetImage");
  CComPtr<IPicture> first = Image(anhang, u"RMINP");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Image(anhang, u"RMINP").get(), first.get());
  EXPECT_EQ(Calls("r_GetImage"), before + 1);
  // A fresh object of the same message: from the cache, with its bytes, the
  // server's thumbnail scaled to fit 134 x 99.
  Open();
  CComPtr<IZavAnhang> fresh = Anhang(0, 0);
  EXPECT_NE(Image(fresh, u"RMINP"), nullptr);
  const std::string bmp = Saved(fresh, u"RMINP");
  ASSERT_GE(bmp.size(), 26u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bmp[18]) | (static_cast<unsigned char>(bmp[19]) << 8), 111);
  EXPECT_EQ(static_cast<unsigned char>(bmp[22]) | (static_cast<unsigned char>(bmp[23]) << 8), 99);
  EXPECT_EQ(Calls("r_GetImage"), before + 1);
  // Signed in again, the cache is read from its index.
  fresh = nullptr;
  anhang = nullptr;
  first = nullptr;
  list = nullptr;
  agency = nullptr;
  SignInAgain();
  Open();
  EXPECT_NE(Image(Anhang(0, 0), u"RMINP"), nullptr);
  EXPECT_EQ(Calls("r_GetImage"), before + 1);
  // The snapshot and the whole picture are asked of the server.
  EXPECT_NE(Image(Anhang(0, 0), u"SNAPS"), nullptr);
  EXPECT_EQ(Saved(Anhang(0, 0), u"VOLLB"), std::string(picture.begin(), picture.end()));
  EXPECT_EQ(Calls("r_GetImage"), before + 3);
}

TEST_F(AttachmentServerTest, AStampChangeEvictsTheCachedPicture) {
  ITrefferHost& host = connection().m_TrefferHost;
  const std::vector<BYTE> bytes = anhangtest::PictureBytes();
  host.FilePicture(u"MK-7", u"RMINP", 2, u"A", bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_EQ(host.CachedPicture(u"MK-7", u"RMINP", 2, u"A"), bytes);
  EXPECT_EQ(host.CachedPicture(u"MK-7", u"RMINP", 1, u"A"), std::nullopt); // another attachment
  EXPECT_EQ(host.CachedPicture(u"MK-7", u"RMINP", 2, u"B"), std::nullopt);
  EXPECT_EQ(host.CachedPicture(u"MK-7", u"RMINP", 2, u"A"), std::nullopt); // gone with its file
  host.FilePicture(u"MK-7", u"RMINP", 2, u"B", bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_EQ(host.CachedPicture(u"MK-7", u"RMINP", 2, u"B"), bytes);
}

TEST_F(AttachmentServerTest, OnlyAChargedFetchIsWrittenIntoTheUsageLog) {
  if (Charged("ANHANG VOLLB") < 0) GTEST_SKIP() << "the server keeps no usage log here";
  CComPtr<IZavAnhang> anhang = Anhang(0, 0);
  EXPECT_NE(Image(anhang, u"VOLLB", true), nullptr);
  EXPECT_EQ(Charged("ANHANG VOLLB"), 0);
  EXPECT_NE(Image(anhang, u"VOLLB"), nullptr);
  EXPECT_EQ(Charged("ANHANG VOLLB"), 1);
}

TEST_F(AttachmentServerTest, PdfVideoAndHtmlPage) {
  CComPtr<IZavAnhang> report = Anhang(1, 0);
  LONG success = -1;
  EXPECT_EQ(Saved(report, u"PDF", &success), std::string(pdf.begin(), pdf.end()));
  EXPECT_EQ(success, 1);
  const std::int64_t before = Calls("r_GetImage");
  EXPECT_NE(Image(report, u"RMINP"), nullptr); // the kind icon, no request
  EXPECT_EQ(Image(report, u"SNAPS"), nullptr);
  EXPECT_EQ(Calls("r_GetImage"), before);
  CComPtr<IZavAnhang> video = Anhang(1, 1);
  for (int read = 1; read <= 2; ++read) {
    CComBSTR url;
    EXPECT_EQ(video->get_m_Wert(CComBSTR(u"VIDEOURL"), &url), S_OK);
    EXPECT_EQ(anhangtest::Bstr(url), u"https://video.example.invalid/film.mp4");
    EXPECT_EQ(Calls("r_GetImage"), before + read);
  }
  connection().m_Log.m_dwExtraLogging = 1; // an HTML page of an answer is logged as it came
  EXPECT_EQ(Saved(Anhang(1, 2), u"HTML"), page);
  EXPECT_NE(Log().find("HTML Content (" + page + ")"), std::string::npos);
  // A format the attachment does not have: the server refuses, nothing is written.
  EXPECT_EQ(Saved(report, u"VOLLB", &success), "");
  EXPECT_EQ(success, 0);
}

// A refused request is reported as one of the main thread, unless it went
// over the parallel client.
TEST_F(AttachmentServerTest, ARefusedRequestSaysWhetherItRanOnTheMainThread) {
  const auto errors = [this] {
    std::vector<std::u16string> lines;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(u"ErrorCallback", 0) == 0) lines.push_back(line);
    return lines;
  };
  const auto mainThreadOf = [](const std::u16string& line) { // "... <level> <mainThread> <posted>"
    const std::size_t posted = line.rfind(u' ');
    return line.substr(line.rfind(u' ', posted - 1) + 1, posted - line.rfind(u' ', posted - 1) - 1);
  };
  LONG success = -1;
  EXPECT_EQ(Saved(Anhang(1, 0), u"VOLLB", &success), "");
  EXPECT_EQ(success, 0);
  std::vector<std::u16string> lines = errors();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(mainThreadOf(lines.back()), u"1");
  CComPtr<IPicture> picture;
  EXPECT_EQ(Anhang(0, 0)->get_m_Image(CComBSTR(u"NEU"), 0, kNoRect, 0, 1, &picture), S_OK);
  EXPECT_EQ(picture, nullptr);
  lines = errors();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(mainThreadOf(lines.back()), u"0");
}

TEST_F(AttachmentServerTest, PicturesOnAnotherServerAndHostileOnes) {
  // The mini picture's value is its address; the whole one comes as an
  // address in the server's answer, which the list loads.
  CComPtr<IZavAnhang> remote = Anhang(2, 0);
  EXPECT_NE(Image(remote, u"RMINP"), nullptr);
  EXPECT_EQ(Saved(remote, u"VOLLB"), std::string(picture.begin(), picture.end()));
  // Claimed 100,000 x 100,000 pixels, a body without end, a redirect to a
  // local file: no picture, no crash, and the redirect refused in the log.
  for (LONG index = 1; index <= 3; ++index) {
    CComPtr<IZavAnhang> hostile = Anhang(2, index);
    EXPECT_EQ(Image(hostile, u"RMINP"), nullptr) << index;
    EXPECT_EQ(Image(hostile, u"VOLLB"), nullptr) << index;
  }
  EXPECT_NE(Log().find("URL refused: a redirect is not followed (to file:///etc/passwd)"), std::string::npos);
  EXPECT_NE(Log().find("URL refused: the content is longer than allowed"), std::string::npos);
}

// What the addresses of an answer may bring is bounded: a preview by its
// megabyte, a full picture by the request's share (a save streams it whole
// instead), and one request's addresses together, however many the answer
// names.
TEST_F(AttachmentServerTest, PicturesFromAddressesAreBoundedEachAndTogether) {
  ASSERT_GT(large.size(), zav::anhang::kMaxPictureBytes);
  CComPtr<IZavAnhang> gross = Anhang(2, 4);
  EXPECT_EQ(Image(gross, u"RMINP"), nullptr) << "a preview over its megabyte";
  EXPECT_NE(Log().find("URL refused: the content is longer than allowed"), std::string::npos);
  EXPECT_NE(Image(gross, u"VOLLB"), nullptr) << "the full picture, over a megabyte";
  LONG success = 0;
  EXPECT_EQ(Saved(gross, u"VOLLB", &success), std::string(large.begin(), large.end())) << "streamed whole";
  EXPECT_EQ(success, 1);

  const std::vector<AnhangId> ids(40, AnhangId{2, 5, CString(), u"VOLLB", CString()}); // the newest hit's last address
  const std::size_t asked = web.Requests().size();
  const std::optional<std::vector<AnhangImage>> images = SucheOf(list)->GetAnhangImage(ids, AnhangRequest{});
  ASSERT_TRUE(images);
  ASSERT_EQ(images->size(), ids.size());
  std::size_t bytes = 0, loaded = 0;
  for (const AnhangImage& image : *images) {
    bytes += image.loaded.size();
    loaded += image.loaded.empty() ? 0 : 1;
  }
  EXPECT_LE(bytes, kMaxUrlBytesPerCall);
  EXPECT_EQ(loaded, kMaxUrlBytesPerCall / 990000) << "as many as fit";
  EXPECT_EQ(web.Requests().size() - asked, loaded + 1) << "the one the rest could not hold, and no further one";
  EXPECT_NE(Log().find("URL not loaded: the bytes a picture answer may bring are used up"), std::string::npos);
}

TEST_F(AttachmentServerTest, FetchSelectionFetchesTheMissingPreviewsInOneRequest) {
  CComPtr<IZavAnhang> bild = Anhang(0, 0);
  CComPtr<IZavAnhang> pdfAnhang = Anhang(1, 0);
  const CComBSTR none(u"");
  EXPECT_EQ(list->AddAnhangFetchSelection(3, none, 0, CComBSTR(u"RMINP")), E_HANDLE);
  EXPECT_EQ(list->AddAnhangFetchSelection(0, none, 1, CComBSTR(u"RMINP")), E_HANDLE);
  EXPECT_EQ(list->AddAnhangFetchSelection(0, none, 0, CComBSTR(u"rminp")), E_HANDLE);
  EXPECT_EQ(list->AddAnhangFetchSelection(1, none, 0, CComBSTR(u"RMINP")), S_OK); // a PDF: nothing added
  EXPECT_EQ(list->DoAnhangFetchSelection(), S_OK);
  const std::int64_t before = Calls("r_GetImage");
  EXPECT_EQ(before, 0);
  for (const char16_t* format : {u"RMINP", u"RMINP", u"SNAPS"})
    EXPECT_EQ(list->AddAnhangFetchSelection(0, none, 0, CComBSTR(format)), S_OK);
  EXPECT_EQ(list->DoAnhangFetchSelection(), S_OK);
  EXPECT_EQ(Calls("r_GetImage"), before + 1);
  auto* anhang = dynamic_cast<CAnhang*>(bild.get());
  ASSERT_NE(anhang, nullptr);
  EXPECT_NE(anhang->SlotPicture(u"RMINP"), nullptr);
  EXPECT_NE(anhang->SlotPicture(u"SNAPS"), nullptr);
  // Present now: the next fetch drops every entry without asking.
  EXPECT_EQ(list->DoAnhangFetchSelection(), S_OK);
  EXPECT_EQ(Calls("r_GetImage"), before + 1);
  EXPECT_NE(Image(bild, u"SNAPS"), nullptr);
  EXPECT_EQ(Calls("r_GetImage"), before + 1);
  EXPECT_EQ(list->ClearAnhangFetchSelection(), S_OK);
}

// The server ends every waiting request of the session on a cancel: the
// other list's request counts as called off too, not as failed.
TEST_F(AttachmentServerTest, AWaitingAttachmentRequestIsCalledOffByAnotherHits) {
  CComPtr<IZavSuche> other = Search(agency, Template(agency, u"Anhangprobe"));
  ASSERT_TRUE(other);
  CComPtr<IZavTreffer> first, second, elsewhere;
  ASSERT_EQ(list->get_m_Treffer(0, 0, &first), S_OK);
  ASSERT_EQ(list->get_m_Treffer(1, 0, &second), S_OK);
  ASSERT_EQ(other->get_m_Treffer(0, 0, &elsewhere), S_OK);
  EXPECT_EQ(first->CancelExtAttachmentInfo(), S_OK); // nothing under way: no request
  EXPECT_EQ(Calls("r_CancelExtAttachmentInfo"), 0);
  // Slow enough that only the cancel ends the requests within the test.
  core().Faults().Set(zav::server::FaultSwitch{zav::server::FaultKind::Slow, "r_GetExtAttachmentInfo", 0, "", 20000});
  const std::shared_ptr<zav::server::Session> session = core().Sessions().Find(connection().m_SessionId, core().Now());
  ASSERT_TRUE(session);
  const auto waiting = [&] {
    std::lock_guard lock(session->attachmentInfoMutex);
    return session->attachmentInfoWaiting;
  };
  LONG count = -1, otherCount = -1;
  std::thread one([&] { EXPECT_EQ(first->get_m_NrOfAttachments(&count), S_OK); });
  std::thread two([&] { EXPECT_EQ(elsewhere->get_m_NrOfAttachments(&otherCount), S_OK); });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waiting() < 2 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(waiting(), 2u);
  EXPECT_EQ(second->CancelExtAttachmentInfo(), S_OK);
  one.join();
  two.join();
  EXPECT_EQ(Calls("r_CancelExtAttachmentInfo"), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(otherCount, 0);
  std::size_t reported = 0;
  for (const auto& line : signIn.sink->dual) reported += line.rfind(u"ErrorCallback", 0) == 0;
  EXPECT_EQ(reported, 0u);
  core().Faults().Clear();
  // Called off is not answered: the next read asks again and has them.
  EXPECT_EQ(first->get_m_NrOfAttachments(&count), S_OK);
  EXPECT_GT(count, 0);
  EXPECT_EQ(elsewhere->get_m_NrOfAttachments(&otherCount), S_OK);
  EXPECT_EQ(otherCount, count);
}

// A statistics branch of a live search polled every second: the branch's
// own hits come from its own search, the hits it takes over on arrival were
// made by its parent.
class StatistikAnhangTest : public CResultListTest {
 protected:
  StatistikAnhangTest() : CResultListTest(0, 1) {}

  static NewsDocument Message(std::int64_t at, const char* source, const std::string& title) {
    NewsDocument d;
    d.timestamp = at;
    d.source = source;
    d.section = "POL";
    d.language = "de";
    d.title = title;
    d.text = "Eine Meldung fuer die Statistik.";
    return d;
  }
  static CString Title(IZavSuche* list, LONG index) {
    CComPtr<IZavTreffer> hit;
    if (list->get_m_Treffer(index, 0, &hit) != S_OK) return {};
    return Text(hit, &IZavTreffer::get_m_Titel);
  }
  static LONG Count(IZavSuche* list) {
    LONG n = 0;
    list->get_m_NrOfTreffer(&n);
    return n;
  }
  static LONG IndexOf(IZavSuche* list, const char16_t* title) {
    for (LONG i = 0; i < Count(list); ++i)
      if (Title(list, i) == title) return i;
    return -1;
  }
  // The source branch (below the group of the German agencies) of `hits` hits.
  static CComPtr<IZavSuche> SourceBranch(IZavSuche* parent, LONG hits) {
    LONG groups = 0;
    parent->get_m_NrOfStatistikBranches(&groups);
    for (LONG g = 0; g < groups; ++g) {
      CComPtr<IZavSuche> group;
      parent->get_m_StatistikBranch(g, &group);
      LONG sources = 0;
      if (group) group->get_m_NrOfStatistikBranches(&sources);
      for (LONG s = 0; s < sources; ++s) {
        CComPtr<IZavSuche> source;
        group->get_m_StatistikBranch(s, &source);
        if (source && Count(source) == hits) return source;
      }
    }
    return nullptr;
  }
  static CAnhang* Attachment(IZavSuche* list, LONG index, CComPtr<IZavAnhang>& held) {
    CComPtr<IZavTreffer> hit;
    if (list->get_m_Treffer(index, 0, &hit) != S_OK) return nullptr;
    LONG count = 0;
    hit->get_m_NrOfAttachments(&count);
    if (count < 1 || hit->get_m_Attachment(0, &held) != S_OK) return nullptr;
    return dynamic_cast<CAnhang*>(held.get());
  }
};

TEST_F(StatistikAnhangTest, ABranchAsksEachPreviewOfTheSearchThatMadeItsHit) {
  const std::int64_t now = std::time(nullptr);
  const std::vector<std::uint8_t> picture = zavtest::Bmp(zavtest::CellPattern(3, 20));
  // The oldest message is not the branch's: the branch's first hit is the parent's second.
  std::vector<NewsDocument> documents = {Message(now - 300, "KNA", "Bildstatistik Kirche"),
                                         Message(now - 200, "DPA", "Bildstatistik alt"),
                                         Message(now - 100, "DPA", "Bildstatistik ohne")};
  documents[1].pictures.push_back(NewsPicture{"image/bmp", "Alt", picture});
  core().Store().Insert(documents);
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuche> parent = Search(session, Template(session, u"Bildstatistik"));
  ASSERT_TRUE(parent);
  ASSERT_EQ(Count(parent), 3);
  CComPtr<IZavSuche> branch = SourceBranch(parent, 2);
  ASSERT_TRUE(branch) << "the branch of the two DPA messages";
  // Its own search holds them at indexes of its own.
  const LONG own = IndexOf(branch, u"Bildstatistik alt");
  ASSERT_GE(own, 0);
  ASSERT_NE(own, IndexOf(parent, u"Bildstatistik alt"));

  std::vector<NewsDocument> arriving = {Message(now, "DPA", "Bildstatistik neu")};
  arriving[0].pictures.push_back(NewsPicture{"image/bmp", "Neu", picture});
  core().Store().Insert(arriving);
  ASSERT_TRUE(signintest::WaitFor([&] { return Count(branch) == 3; }, std::chrono::seconds(30)));
  const LONG taken = IndexOf(branch, u"Bildstatistik neu");
  const LONG inParent = IndexOf(parent, u"Bildstatistik neu");
  ASSERT_GE(taken, 0);
  ASSERT_GE(inParent, 0);
  ASSERT_NE(taken, inParent) << "the branch holds the parent's hit at an index of its own";

  CComPtr<IZavAnhang> ownHeld, takenHeld;
  CAnhang* ownPicture = Attachment(branch, own, ownHeld);
  CAnhang* takenPicture = Attachment(branch, taken, takenHeld);
  ASSERT_TRUE(ownPicture && takenPicture);
  const CComBSTR none(u"");
  EXPECT_EQ(branch->AddAnhangFetchSelection(own, none, 0, CComBSTR(u"RMINP")), S_OK);
  EXPECT_EQ(branch->AddAnhangFetchSelection(taken, none, 0, CComBSTR(u"RMINP")), S_OK);
  const std::int64_t before = Calls("r_GetImage");
  EXPECT_EQ(branch->DoAnhangFetchSelection(), S_OK);
  EXPECT_EQ(Calls("r_GetImage"), before + 2) << "one request for each search";
  EXPECT_NE(ownPicture->SlotPicture(u"RMINP"), nullptr);
  EXPECT_NE(takenPicture->SlotPicture(u"RMINP"), nullptr);
  std::size_t reported = 0;
  for (const auto& line : signIn.sink->dual) reported += line.rfind(u"ErrorCallback", 0) == 0;
  EXPECT_EQ(reported, 0u) << "no request named a hit its search does not hold";
  // Both present now: nothing more is asked.
  EXPECT_EQ(branch->DoAnhangFetchSelection(), S_OK);
  EXPECT_EQ(Calls("r_GetImage"), before + 2);
}

} // namespace

namespace {

// The download warning comes with the user's rights for the hit's source:
// zavserver's picture agency asks for one, with its price as the text; an
// attachment switched off by the program no longer warns.
class AttachmentWarningTest : public CResultListTest {};

TEST_F(AttachmentWarningTest, ASourceWhoseRightsAskForItWarnsWithItsPriceText) {
  const std::int64_t now = std::time(nullptr);
  const std::vector<std::uint8_t> picture = zavtest::Bmp(zavtest::CellPattern(5, 20));
  std::vector<NewsDocument> documents(2);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    NewsDocument& d = documents[i];
    d.timestamp = now - 200 + 100 * static_cast<std::int64_t>(i);
    d.source = i == 0 ? "AFP" : "DPA";
    d.section = "POL";
    d.language = "de";
    d.title = std::string("Warnprobe ") + d.source;
    d.text = "Eine Meldung mit Bild.";
    d.pictures.push_back(NewsPicture{"image/bmp", "Bild", picture});
  }
  core().Store().Insert(documents);
  CComPtr<IZavRechercheAgentur> agency = Create();
  CComPtr<IZavSuche> list = Search(agency, Template(agency, u"Warnprobe"));
  ASSERT_TRUE(list);
  ASSERT_EQ(Hits(list), 2);
  struct Case {
    const char16_t* title;
    LONG warns;
    const char16_t* text;
  };
  std::map<CString, CComPtr<IZavTreffer>> byTitle;
  for (LONG i = 0; i < 2; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(list->get_m_Treffer(i, 0, &hit), S_OK);
    byTitle[Text(hit, &IZavTreffer::get_m_Titel)] = hit;
  }
  for (const Case& c : {Case{u"Warnprobe DPA", 0, u"Im Abonnement enthalten"},
                        Case{u"Warnprobe AFP", 1, u"Die Bilder von AFP in voller Größe kosten 2,50 EUR je Bild."}}) {
    SCOPED_TRACE(CString(c.title).ToUtf8());
    CComPtr<IZavTreffer> hit = byTitle[CString(c.title)];
    ASSERT_TRUE(hit);
    LONG count = 0;
    ASSERT_EQ(hit->get_m_NrOfAttachments(&count), S_OK);
    ASSERT_EQ(count, 1);
    CComPtr<IZavAnhang> anhang;
    ASSERT_EQ(hit->get_m_Attachment(0, &anhang), S_OK);
    LONG warns = -1;
    ASSERT_EQ(anhang->get_m_Warnen(&warns), S_OK);
    EXPECT_EQ(warns, c.warns);
    CComBSTR text;
    ASSERT_EQ(anhang->get_m_WarnText(&text), S_OK);
    EXPECT_EQ(anhangtest::Bstr(text), c.text);
    if (c.warns) {
      EXPECT_EQ(anhang->put_m_Warnen(0), S_OK);
      ASSERT_EQ(anhang->get_m_Warnen(&warns), S_OK);
      EXPECT_EQ(warns, 0) << "switched off for this attachment";
    }
  }
}

} // namespace
