// The attachment object on a hit of its own (no server): its description
// from the record, the user's permission and warning, the picture requests
// with their sources in order, the preview slots and the cache, saving, and
// the building blocks of a request.
#include "FakeAnhangHost.h"

#include "middleware/attachments/TypBitmaps.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using namespace anhangtest;


// Calls one of two getters that differ here only in the technical fetch. S_OK is expected even
// when no picture comes back, so a null return means "no picture" and not a failed call. The
// returned pointer holds its own reference.
CComPtr<IPicture> Image(IZavAnhang* anhang, const char16_t* format, bool technical = false, LONG parallel = 0) {
  CComPtr<IPicture> picture;
  const CComBSTR word(format);
  const HRESULT hr = technical ? anhang->get_m_ImageTechnicalFetch(word, 0, kNoRect, 0, parallel, &picture)
                               : anhang->get_m_Image(word, 0, kNoRect, 0, parallel, &picture);
  EXPECT_EQ(hr, S_OK);
  return picture;
}

LONG Transparent(IPicture* picture) {
  CComPtr<IZavPicture> zav;
  // The flag is read through the picture's own interface, which has to be asked for first. The
  // start value -1 is neither of the expected answers, so a getter that writes nothing is noticed.
  EXPECT_EQ(picture->QueryInterface(iid_of<IZavPicture>(), reinterpret_cast<void**>(&zav)), S_OK);
  LONG transparent = -1;
  zav->get_m_Transparent(&transparent);
  return transparent;
}

// Each entry is a word, its file extension, its value and its size. SNAPS has a value but no
// extension, and ALOW has an extension but no value, so the tests can tell the two kinds of
// emptiness apart.
std::vector<AnhangFormat> PictureFormats() {
  return {{u"RMINP", u"bmp", u"1", 4}, {u"VOLLB", u"jpg", u"1", 900}, {u"SNAPS", u"", u"1", 40}, {u"ALOW", u"mp3", u"", 0}};
}

// The words come back as one string, separated by a bar, in the order of the record.
CString Formats(IZavAnhang* anhang) {
  CComBSTR formats;
  EXPECT_EQ(anhang->GetFormats(&formats), S_OK);
  return Bstr(formats);
}

TEST(AnhangDescription, RecordFillsTypeDescriptionAndFormatMaps) {
  FakeAnhangHost host;
  std::vector<AnhangFormat> formats = PictureFormats();
  formats.push_back({u"VOLLB", u"png", u"2", 5}); // a word sent twice
  formats.push_back({u"LEER", u"", u"", 0});       // neither value nor alternative
  auto anhang = MakeAnhang(Record(u"BILD", true, formats, CString(u"Zwei\nZeilen\r\nund CR")), &host);
  CComBSTR typ, beschreibung;
  EXPECT_EQ(anhang->get_m_Typ(&typ), S_OK);
  EXPECT_EQ(Bstr(typ), u"BILD");
  EXPECT_EQ(anhang->get_m_Beschreibung(&beschreibung), S_OK);
  EXPECT_EQ(Bstr(beschreibung), u"Zwei\u00BFBRZeilen\r\u00BFBRund CR");
  // Started at -1 so that an answer of 0 must really have been written.
  LONG size = -1, available = -1, preview = -1;
  EXPECT_EQ(anhang->get_m_Groesse(CComBSTR(u"VOLLB"), &size), S_OK);
  EXPECT_EQ(size, 900); // the first of the two
  EXPECT_EQ(anhang->get_m_Groesse(CComBSTR(u"FEHLT"), &size), S_OK);
  EXPECT_EQ(size, 0);
  CComBSTR extension, none, empty;
  EXPECT_EQ(anhang->get_m_FileExtension(CComBSTR(u"VOLLB"), &extension), S_OK);
  EXPECT_EQ(Bstr(extension), u"jpg");
  EXPECT_EQ(anhang->get_m_FileExtension(CComBSTR(u"FEHLT"), &none), S_OK);
  // The raw pointer is checked because null and empty are different answers: an unlisted word
  // gives null, while SNAPS, listed without an extension, gives an empty string.
  EXPECT_EQ(none.m_str, nullptr);
  EXPECT_EQ(anhang->get_m_FileExtension(CComBSTR(u"SNAPS"), &empty), S_OK);
  EXPECT_EQ(Bstr(empty), u"");
  EXPECT_EQ(anhang->IsFormatAvailable(CComBSTR(u"VOLLB"), &available), S_OK);
  EXPECT_EQ(available, 1);
  EXPECT_EQ(anhang->IsFormatAvailable(CComBSTR(u"LEER"), &available), S_OK);
  EXPECT_EQ(available, 0);
  EXPECT_EQ(anhang->get_m_Preview(&preview), S_OK);
  EXPECT_EQ(preview, 1);
  // Full permission lists every word in order, the duplicate and the one without value too.
  EXPECT_EQ(Formats(anhang), u"RMINP|VOLLB|SNAPS|ALOW|VOLLB|LEER");
  EXPECT_EQ(anhang->get_m_Typ(nullptr), E_POINTER);

  // The other extreme: a record without a kind, a description or formats. The getters still
  // succeed and give empty text.
  auto bare = MakeAnhang(Record(nullptr, false), &host);
  CComBSTR noTyp, noText;
  EXPECT_EQ(bare->get_m_Typ(&noTyp), S_OK);
  EXPECT_EQ(Bstr(noTyp), u"");
  EXPECT_EQ(bare->get_m_Beschreibung(&noText), S_OK);
  EXPECT_EQ(Bstr(noText), u"");
  EXPECT_EQ(Formats(bare), u"");
}

// Starts from the wire structures, so AnhangRecords is tested along with the attachment. Text5
// carries the alternative value and Text1 the word, while the ordinary value stays null.
TEST(AnhangDescription, AlternativeValueMakesAFormatAvailable) {
  // The empty braces set all other fields to null or zero, so the test depends on nothing but what
  // it fills in. The casts are needed because the wire fields point to writable characters, and
  // nothing may write through them into the literals.
  zav::wire::_CAnhangFormatSize format{};
  format.Text1 = const_cast<char16_t*>(u"VOLLB");
  format.Text5 = const_cast<char16_t*>(u"http://example.invalid/a.jpg");
  zav::wire::_CAnhangInfo info{};
  info.Text1 = const_cast<char16_t*>(u"BILD");
  info.Formats = &format;
  const std::vector<AnhangRecord> records = AnhangRecords(&info);
  // The next step reads records[0], so a wrong count has to end the test here.
  ASSERT_EQ(records.size(), 1u);
  // No host is given: availability and the stored value come from the record alone.
  auto anhang = MakeAnhang(records[0], nullptr);
  LONG available = 0;
  EXPECT_EQ(anhang->IsFormatAvailable(CComBSTR(u"VOLLB"), &available), S_OK);
  EXPECT_EQ(available, 1);
  CComBSTR wert;
  // With no ordinary value, the alternative is handed out as the value.
  EXPECT_EQ(anhang->get_m_Wert(CComBSTR(u"VOLLB"), &wert), S_OK);
  EXPECT_EQ(Bstr(wert), u"http://example.invalid/a.jpg");
}

// Each case gives the source's rights in order, the kind of the attachment and whether full
// permission is expected. The order matters, because an entry for the kind itself holds against a
// later "*".
TEST(AnhangDescription, PermissionFollowsTheSourcesRights) {
  struct Case {
    std::vector<AnhangRight> rights;
    const char16_t* typ;
    LONG full;
  };
  // 'V' leads to full permission and 'L' does not. In the first case "*" would grant it, but the
  // later entry "B" decides for BILD and takes it away. In the second the same list leaves PDF
  // with the default. With no rights at all the answer is 0.
  const Case cases[] = {
      {{{u"*", u'V'}, {u"B", u'L'}}, u"BILD", 0},  // the kind's own entry decides
      {{{u"*", u'V'}, {u"B", u'L'}}, u"PDF", 1},   // the default stands
      {{{u"X", u'V'}}, u"AUDIO", 0},
      {{{u"X", u'V'}}, u"PDF", 1},
      {{{u"PDF", u'V'}, {u"*", u'L'}}, u"PDF", 1}, // decided before the later default
      {{{u"G", u'V'}}, u"GRAFIK", 1},
      {{}, u"BILD", 0},
  };
  for (const Case& c : cases) {
    FakeAnhangHost host;
    host.hit.rights = c.rights;
    auto anhang = MakeAnhang(Record(c.typ, true, PictureFormats()), &host);
    LONG full = -1;
    EXPECT_EQ(anhang->get_m_Vollberechtigung(&full), S_OK);
    EXPECT_EQ(full, c.full) << CString(c.typ).ToUtf8() << " with " << c.rights.size() << " rights";
    // Without full permission the list shrinks from four words to two, so VOLLB and SNAPS are held
    // back.
    EXPECT_EQ(Formats(anhang), c.full ? u"RMINP|VOLLB|SNAPS|ALOW" : u"RMINP|ALOW");
  }
  // PDF gets full permission in several cases above. Here the hit has no source, and the answer is
  // 0.
  FakeAnhangHost withoutSource;
  withoutSource.hit.hasQuelle = false;
  auto anhang = MakeAnhang(Record(u"PDF", true, PictureFormats()), &withoutSource);
  LONG full = -1;
  EXPECT_EQ(anhang->get_m_Vollberechtigung(&full), S_OK);
  EXPECT_EQ(full, 0);
}

// The setter works as a switch and not as a store: 0 turns the warning off, and any other value,
// such as the 5 used here, leaves the source's flag in charge.
TEST(AnhangDescription, WarningIsTheSourcesUnlessSwitchedOff) {
  FakeAnhangHost host;
  auto anhang = MakeAnhang(Record(u"BILD", true), &host);
  LONG warnen = -1;
  EXPECT_EQ(anhang->get_m_Warnen(&warnen), S_OK);
  EXPECT_EQ(warnen, 1);
  EXPECT_EQ(anhang->put_m_Warnen(5), S_OK);
  EXPECT_EQ(anhang->get_m_Warnen(&warnen), S_OK);
  EXPECT_EQ(warnen, 1); // the source's flag, not 5
  EXPECT_EQ(anhang->put_m_Warnen(0), S_OK);
  EXPECT_EQ(anhang->get_m_Warnen(&warnen), S_OK);
  EXPECT_EQ(warnen, 0);
  CComBSTR text;
  EXPECT_EQ(anhang->get_m_WarnText(&text), S_OK);
  EXPECT_EQ(Bstr(text), u"Kostet extra");

  // Once its hit is gone the attachment answers as one without a source.
  anhang->Orphan(&host);
  CComBSTR none;
  EXPECT_EQ(anhang->get_m_WarnText(&none), S_OK);
  // An orphaned attachment gives an allocated empty string and not null, so the pointer is checked
  // before the text.
  ASSERT_NE(none.m_str, nullptr);
  EXPECT_EQ(Bstr(none), u"");
  // Without its hit there is not even a kind icon for the mini picture.
  EXPECT_EQ(Image(anhang, u"RMINP"), nullptr);
}

// Follows one picture through its three sources in order: the slot of the object, the host's cache
// and the server. The count of requests shows which of them answered.
TEST(AnhangPictures, MiniPictureComesOnceFromTheServerAndStaysInItsSlot) {
  FakeAnhangHost host;
  host.Answer("RMINP", PictureBytes());
  // The 3 is the attachment's index within its message. It comes back as anhangIndex in the
  // request and is part of the cache key.
  auto anhang = MakeAnhang(Record(u"BILD", true, PictureFormats()), &host, 3);
  CComPtr<IPicture> first = Image(anhang, u"RMINP");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Transparent(first), 0); // a picture from bytes draws opaque
  CComPtr<IPicture> second = Image(anhang, u"RMINP");
  // The same object, not an equal picture: the second read is served from the slot.
  EXPECT_EQ(first.get(), second.get());
  // Ends the test if no request was made, since requests[0] is read next.
  ASSERT_EQ(host.Requests(), 1u);
  const AnhangId& id = host.requests[0].ids.at(0);
  EXPECT_EQ(id.trefferIndex, 7);
  EXPECT_EQ(id.anhangIndex, 3);
  EXPECT_EQ(id.mutation, u"Version 2");
  EXPECT_EQ(id.format, u"RMINP");
  // Empty for a picture format; the PDF format in the save test carries a quality word.
  EXPECT_EQ(id.pdfQuality, u"");
  EXPECT_TRUE(host.requests[0].request.charge);
  // The bytes were filed; a new object of the same message finds them.
  EXPECT_EQ(host.cache.count(FakeAnhangHost::CacheKey(u"MK-1", u"RMINP", 3)), 1u);
  auto fresh = MakeAnhang(Record(u"BILD", true, PictureFormats()), &host, 3);
  // This call fills the slot from the cache, so the read after it needs no request and the count
  // stays at 1.
  EXPECT_TRUE(fresh->GetCachedImage(u"RMINP"));
  EXPECT_NE(Image(fresh, u"RMINP"), nullptr);
  EXPECT_EQ(host.Requests(), 1u);
  // Saved from the bytes the cache gave, without asking.
  auto stream = Stream(SIZE_MAX);
  UINT length = 0, received = 0;
  LONG success = -1;
  EXPECT_EQ(fresh->Save(CComBSTR(u"RMINP"), stream, &length, &received, &success), S_OK);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(stream->bytes.size(), PictureBytes().size());
  EXPECT_EQ(host.Requests(), 1u);
  // Another stamp of the message: the entry goes and the server is asked.
  host.hit.tstamp = u"B";
  // Same message key, format and index as before, but the hit now has another stamp. The filed
  // entry no longer counts, and the next read makes the second request.
  auto later = MakeAnhang(Record(u"BILD", true, PictureFormats()), &host, 3);
  EXPECT_FALSE(later->GetCachedImage(u"RMINP"));
  EXPECT_NE(Image(later, u"RMINP"), nullptr);
  EXPECT_EQ(host.Requests(), 2u);
}

TEST(AnhangPictures, FallBacksAndFailuresByFormat) {
  FakeAnhangHost host; // answers nothing: every request fails
  // This record has no preview, so the mini picture is the kind's icon straight away. The other
  // words give nothing, and the server is not asked for any of them.
  auto noPreview = MakeAnhang(Record(u"BILD", false, PictureFormats()), &host);
  CComPtr<IPicture> icon = Image(noPreview, u"RMINP");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(Transparent(icon), 1); // the kind icons draw transparent
  EXPECT_EQ(Image(noPreview, u"SNAPS"), nullptr);
  EXPECT_EQ(Image(noPreview, u"PDF"), nullptr);
  EXPECT_EQ(host.Requests(), 0u);

  auto failing = MakeAnhang(Record(u"XYZ", true, PictureFormats()), &host);
  CComPtr<IPicture> unknownIcon = Image(failing, u"RMINP");
  EXPECT_NE(unknownIcon, nullptr); // the unknown kind's icon
  // The icon was put into the slot after the failed request, so the second read returns the same
  // object and the count stays at 1.
  EXPECT_EQ(Image(failing, u"RMINP").get(), unknownIcon.get());
  EXPECT_EQ(host.Requests(), 1u); // the icon stays: not asked again
  EXPECT_EQ(Image(failing, u"SNAPS"), nullptr);
  EXPECT_EQ(Image(failing, u"SNAPS"), nullptr);
  // One request for RMINP and two for SNAPS. A failure without an icon leaves its slot empty, so
  // each read tries again.
  EXPECT_EQ(host.Requests(), 3u); // a failed snapshot is asked again
  // Words are compared with their case. The lower-case word is still sent to the server as it
  // stands, which the next line checks.
  EXPECT_EQ(Image(failing, u"rminp"), nullptr); // another word: no slot, no icon
  EXPECT_EQ(host.requests.back().ids[0].format, u"rminp");

  // Bytes that are no picture make none, and nothing is kept or filed.
  host.Answer("SNAPS", {'n', 'o', 'p', 'e'});
  // The request succeeds this time, but the bytes cannot be read as a picture. The result is the
  // same as for a failed request, and the cache stays empty.
  EXPECT_EQ(Image(failing, u"SNAPS"), nullptr);
  EXPECT_TRUE(host.cache.empty());
  EXPECT_FALSE(failing->GetCachedImage(u"SNAPS"));

  CComPtr<IPicture> untouched;
  EXPECT_EQ(failing->get_m_Image(CComBSTR(u"RMINP"), 0, kNoRect, 0, 0, nullptr), E_POINTER);
  host.connected = false;
  auto unconnected = MakeAnhang(Record(u"BILD", true, PictureFormats()), &host);
  // Unlike a failed request, a missing connection does not fall back to the kind's icon.
  EXPECT_EQ(Image(unconnected, u"RMINP"), nullptr);
  EXPECT_TRUE(zav::anhang::HasTypBitmap(u"PDF"));
  EXPECT_FALSE(zav::anhang::HasTypBitmap(u"pdf"));
}

// The technical and parallel settings belong to a single call. Ordinary reads between and after
// the special ones show that neither setting stays on the object.
TEST(AnhangPictures, TechnicalFetchAndParallelCallReachTheirOwnRequestOnly) {
  FakeAnhangHost host;
  host.Answer("VOLLB", PictureBytes(2));
  auto anhang = MakeAnhang(Record(u"BILD", true, PictureFormats()), &host);
  EXPECT_NE(Image(anhang, u"VOLLB", true), nullptr);
  EXPECT_NE(Image(anhang, u"VOLLB"), nullptr); // a full format is not kept: asked again
  EXPECT_NE(Image(anhang, u"VOLLB", false, 1), nullptr);
  CComPtr<IPicture> refused;
  // Refused for its null output before anything is sent: four requests are counted below, one for
  // each successful read.
  EXPECT_EQ(anhang->get_m_ImageTechnicalFetch(CComBSTR(u"VOLLB"), 0, kNoRect, 0, 0, nullptr), E_POINTER);
  EXPECT_NE(Image(anhang, u"VOLLB"), nullptr);
  ASSERT_EQ(host.Requests(), 4u);
  EXPECT_FALSE(host.requests[0].request.charge);
  EXPECT_TRUE(host.requests[1].request.charge);
  EXPECT_TRUE(host.requests[2].request.parallel);
  EXPECT_FALSE(host.requests[1].request.parallel);
  // This read follows the refused technical call. Its charge flag shows that the refused call left
  // nothing behind.
  EXPECT_TRUE(host.requests[3].request.charge);
  // A format the attachment does not list is asked for, and then has an empty value.
  EXPECT_EQ(Image(anhang, u"NEU"), nullptr);
  EXPECT_EQ(host.requests.back().ids[0].format, u"NEU");
  CComBSTR wert;
  EXPECT_EQ(anhang->get_m_Wert(CComBSTR(u"NEU"), &wert), S_OK);
  EXPECT_EQ(Bstr(wert), u"");
}

// The address is never kept, so two reads make two requests. Word and kind both matter: only
// VIDEOURL on a VIDEO attachment goes to the server.
TEST(AnhangPictures, VideoAddressIsAskedAtEveryReadAndNormalised) {
  FakeAnhangHost host;
  AnhangImage image;
  // The server's address has no scheme. The value handed out is expected to have https: in front
  // of it.
  image.url = u"//video.example.invalid/a.mp4";
  image.hasUrl = true;
  host.answers["VIDEOURL"] = std::vector<AnhangImage>{image};
  auto video = MakeAnhang(Record(u"VIDEO", false, {{u"VIDEOURL", u"", u"", 0}}), &host);
  for (int read = 0; read < 2; ++read) {
    CComBSTR url;
    EXPECT_EQ(video->get_m_Wert(CComBSTR(u"VIDEOURL"), &url), S_OK);
    EXPECT_EQ(Bstr(url), u"https://video.example.invalid/a.mp4");
  }
  ASSERT_EQ(host.Requests(), 2u);
  EXPECT_FALSE(host.requests[0].request.loadUrls);
  EXPECT_EQ(host.requests[0].request.imageFlag, 0) << "the address is asked for, not a picture";
  CComBSTR lower, picture;
  EXPECT_EQ(video->get_m_Wert(CComBSTR(u"videourl"), &lower), S_OK);
  EXPECT_EQ(lower.m_str, nullptr);
  // The same word on a picture attachment is an ordinary format, so the value of the record is
  // returned and the count of requests stays at 2.
  auto bild = MakeAnhang(Record(u"BILD", true, {{u"VIDEOURL", u"", u"stored", 0}}), &host);
  EXPECT_EQ(bild->get_m_Wert(CComBSTR(u"VIDEOURL"), &picture), S_OK);
  EXPECT_EQ(Bstr(picture), u"stored");
  EXPECT_EQ(host.Requests(), 2u);
  EXPECT_EQ(video->get_m_Wert(CComBSTR(u"VIDEOURL"), nullptr), E_POINTER);
  // A reply without records gives null.
  host.answers["VIDEOURL"] = std::vector<AnhangImage>{};
  CComBSTR missing;
  EXPECT_EQ(video->get_m_Wert(CComBSTR(u"VIDEOURL"), &missing), S_OK);
  EXPECT_EQ(missing.m_str, nullptr);
}

// The HRESULT and the success value say different things: a short write or a failed request still
// returns S_OK, and success then tells 0.
TEST(AnhangSave, WritesWhatTheServerGivesAndTellsAShortWrite) {
  FakeAnhangHost host;
  const std::vector<BYTE> pdf{'%', 'P', 'D', 'F', '-', '1'};
  host.Answer("PDF", pdf);
  auto anhang = MakeAnhang(Record(u"PDF", false, {{u"PDF", u"pdf", u"1", 1}}), &host);
  struct Case {
    const char16_t* format;
    std::size_t room;
    LONG success;
    std::size_t written;
  };
  // The PDF has 6 bytes. With unlimited room all 6 arrive, and with room for 3 the stream holds 3
  // and success is 0. FEHLT has no answer set, so its request fails and nothing is written.
  for (const Case& c : {Case{u"PDF", SIZE_MAX, 1, pdf.size()}, Case{u"PDF", 3, 0, 3}, Case{u"FEHLT", SIZE_MAX, 0, 0}}) {
    auto stream = Stream(c.room);
    UINT length = 9, received = 9;
    LONG success = -1;
    EXPECT_EQ(anhang->Save(CComBSTR(c.format), stream, &length, &received, &success), S_OK);
    EXPECT_EQ(success, c.success) << CString(c.format).ToUtf8();
    EXPECT_EQ(stream->bytes.size(), c.written);
  }
  // A PDF is requested with its quality word, while the picture requests leave this field empty.
  EXPECT_EQ(host.requests[0].ids[0].pdfQuality, u"hoch");
  UINT length = 0, received = 0;
  LONG success = 0;
  // Both the stream and the length output are required; each is left out once.
  EXPECT_EQ(anhang->Save(CComBSTR(u"PDF"), nullptr, &length, &received, &success), E_POINTER);
  EXPECT_EQ(anhang->Save(CComBSTR(u"PDF"), Stream(), nullptr, &received, &success), E_POINTER);
  // An answer without records writes nothing and succeeds.
  host.answers["LEER"] = std::vector<AnhangImage>{};
  auto stream = Stream();
  EXPECT_EQ(anhang->Save(CComBSTR(u"LEER"), stream, &length, &received, &success), S_OK);
  // Here an empty answer counts as success, while FEHLT above, which got no answer at all, counts
  // as a failure.
  EXPECT_EQ(success, 1);
  EXPECT_TRUE(stream->bytes.empty());
}

TEST(AnhangSave, AHeldPreviewGoesOutWholeOrTheSaveFails) {
  FakeAnhangHost host;
  const std::vector<BYTE> bytes = PictureBytes();
  // Filed under the hit's own key and stamp and index 0, so that the attachment made next finds
  // it. With another stamp the entry would not be used.
  host.FilePicture(host.hit.meldungsKey, u"RMINP", 0, host.hit.tstamp, bytes.data(), static_cast<UINT>(bytes.size()));
  auto anhang = MakeAnhang(Record(u"BILD", true, {{u"RMINP", u"bmp", u"1", 1}}), &host);
  // If the slot were not filled here, the saves below would go to the server and test something
  // else.
  ASSERT_TRUE(anhang->GetCachedImage(u"RMINP")) << "held with its bytes from the cache";
  // Once with unlimited room and once with one byte too few. The short stream takes what fits, but
  // the save then tells 0.
  for (const std::size_t room : {SIZE_MAX, bytes.size() - 1}) {
    auto stream = Stream(room);
    UINT length = 0, received = 0;
    LONG success = -1;
    EXPECT_EQ(anhang->Save(CComBSTR(u"RMINP"), stream, &length, &received, &success), S_OK);
    EXPECT_EQ(success, room == SIZE_MAX ? 1 : 0) << room;
    EXPECT_EQ(stream->bytes.size(), std::min(room, bytes.size()));
  }
  EXPECT_EQ(host.Requests(), 0u) << "nothing asked of the server";
}

// The scheme must stand at the very start, in capitals or small letters. A leading space or other
// text before it makes both answers false.
TEST(AnhangRequest, WebAddressTest) {
  struct Case {
    const char16_t* value;
    bool http, https;
  };
  for (const Case& c : {Case{u"http://a/b", true, false}, Case{u"HTTPS://a/b", false, true}, Case{u" http://a", false, false},
                        Case{u"ftp://a/b", false, false}, Case{u"see http://a", false, false}, Case{u"", false, false}}) {
    // Both start as true, so the check has to clear them itself for addresses that are neither.
    bool http = true, https = true;
    CAnhang::CheckHttp(c.value, http, https);
    EXPECT_EQ(http, c.http) << CString(c.value).ToUtf8();
    EXPECT_EQ(https, c.https) << CString(c.value).ToUtf8();
  }
}

// One pointer and one count serve all three attempts. A refusal must also drop the picture held
// from before and, as the second attempt shows, set the count to 0, so that a caller cannot go on
// with old data.
TEST(AnhangRequest, PictureFromBytesRefusesWhatIsNoPictureOrTooLarge) {
  CComPtr<IZavPicture> picture;
  const std::vector<BYTE> good = PictureBytes();
  UINT count = static_cast<UINT>(good.size());
  EXPECT_TRUE(CAnhang::CreatePictureFromData(picture, good.data(), count));
  EXPECT_NE(picture, nullptr);
  const BYTE junk[] = {1, 2, 3};
  // The count is passed by reference and changed by the call, so it is set anew before each
  // attempt.
  count = 3;
  EXPECT_FALSE(CAnhang::CreatePictureFromData(picture, junk, count));
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(count, 0u);
  // A picture that claims 100,000 x 100,000 pixels is refused before any is decoded.
  std::vector<BYTE> huge = good;
  // Writes the same number into the width at offset 18 and the height at offset 22 of the bitmap
  // header, lowest byte first. 100,000 is 0x186A0, so the four bytes are A0, 86, 01 and 00. The
  // pixel data stays that of the small picture.
  for (int i = 0; i < 4; ++i) huge[18 + i] = huge[22 + i] = static_cast<BYTE>((100000u >> (8 * i)) & 0xFF);
  count = static_cast<UINT>(huge.size());
  EXPECT_FALSE(CAnhang::CreatePictureFromData(picture, huge.data(), count));
  EXPECT_EQ(picture, nullptr);
}

// Reads the header fields straight from the bytes and then builds a picture from them, so an icon
// must be right in its header and also load.
TEST(AnhangRequest, KindIconsAreBitmapsOfTheirSize) {
  struct Case {
    const char16_t* typ;
    std::uint32_t width, height;
    std::uint16_t bits;
  };
  // Bitmap headers store their numbers lowest byte first. Putting them together by hand avoids
  // unaligned reads and any dependence on the machine's byte order.
  const auto u32 = [](const std::vector<BYTE>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  for (const Case& c : {Case{u"AUDIO", 134, 99, 8}, Case{u"PDF", 134, 99, 8}, Case{u"BONITAET", 134, 99, 8},
                        Case{u"BILD", 134, 99, 24}, Case{u"XLS", 134, 99, 24}, Case{u"UNBEKANNT", 32, 32, 4}}) {
    SCOPED_TRACE(CString(c.typ).ToUtf8());
    const std::vector<BYTE> file = zav::anhang::TypBitmapFile(c.typ);
    // 54 is the 14-byte file header and the 40-byte info header together. The reads below go up to
    // offset 29, so a shorter file must end the test here.
    ASSERT_GE(file.size(), 54u);
    // Offset 2 holds the file's own size, which must agree with the number of bytes delivered.
    EXPECT_EQ(u32(file, 2), file.size());
    EXPECT_EQ(u32(file, 18), c.width);
    EXPECT_EQ(u32(file, 22), c.height);
    // Bits per pixel, a two-byte field at offset 28.
    EXPECT_EQ(file[28] | file[29] << 8, c.bits);
    CComPtr<IZavPicture> picture;
    UINT count = static_cast<UINT>(file.size());
    ASSERT_TRUE(CAnhang::CreatePictureFromData(picture, file.data(), count));
    OLE_XSIZE_HIMETRIC width = 0;
    picture->get_Width(&width);
    // The width is in HIMETRIC units and not in pixels, so it is only checked to be above zero.
    EXPECT_GT(width, 0);
  }
  // Two known kinds must not share a picture, while an unknown word and an empty one get the same.
  EXPECT_NE(zav::anhang::TypBitmapFile(u"BILD"), zav::anhang::TypBitmapFile(u"PDF"));
  EXPECT_EQ(zav::anhang::TypBitmapFile(u"XYZ"), zav::anhang::TypBitmapFile(u""));
}

} // namespace
