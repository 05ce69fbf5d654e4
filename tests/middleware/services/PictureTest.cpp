// The picture object on small images: loading, sizes, rotation, greying,
// fading, copies, drawing into a device context and its bitmap handle.
#include "middleware/services/Picture.h"

#include "platform/CString.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Pixels = std::vector<std::vector<COLORREF>>; // rows top-down

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192);

// A 24-bit BMP file, rows stored bottom-up.
std::string BmpFile(const Pixels& pixels) {
  const int height = static_cast<int>(pixels.size());
  const int width = static_cast<int>(pixels[0].size());
  const int stride = (width * 3 + 3) & ~3;
  std::string bytes(54 + static_cast<std::size_t>(stride) * height, '\0');
  auto put = [&](std::size_t at, std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<std::uint32_t>(bytes.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
      bytes[at] = static_cast<char>(GetBValue(pixels[y][x]));
      bytes[at + 1] = static_cast<char>(GetGValue(pixels[y][x]));
      bytes[at + 2] = static_cast<char>(GetRValue(pixels[y][x]));
    }
  return bytes;
}

// The pixels of a 24-bit packed DIB, top-down.
Pixels Read(const BITMAPINFOHEADER* info) {
  if (!info || info->biBitCount != 24) return {};
  const int width = info->biWidth, height = info->biHeight;
  const int stride = (width * 3 + 3) & ~3;
  const BYTE* bits = CDIBitmap::getBits(info);
  Pixels pixels(height, std::vector<COLORREF>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const BYTE* p = bits + static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
      pixels[y][x] = RGB(p[2], p[1], p[0]);
    }
  return pixels;
}

// What a picture draws: one entry per StretchDIBits, with the pixels it was given.
class RecordingCanvas : public IDibCanvas {
 public:
  struct Draw {
    CRect dest, source;
    DWORD rop;
    Pixels pixels;
  };
  void SetStretchMode(int) override {}
  void StretchDIBits(const CRect& dest, const CRect& source, const BITMAPINFOHEADER* info, const BYTE*, std::size_t,
                     DWORD rop) override {
    draws.push_back({dest, source, rop, Read(info)});
  }
  void SetPixel(int, int, COLORREF) override {}
  std::vector<Draw> draws;
};

class FaceDesktop : public IDibDesktop {
 public:
  COLORREF Face3DColour() override { return RGB(212, 208, 200); }
  std::vector<BYTE> BitmapResource(std::u16string_view name) override {
    names.emplace_back(name);
    const auto found = resources.find(std::u16string(name));
    return found == resources.end() ? std::vector<BYTE>() : found->second;
  }
  std::vector<BYTE> BitmapResource(UINT) override { return {}; }
  bool PutDibOnClipboard(const std::vector<BYTE>& dib) override {
    clipboard = dib;
    return true;
  }
  std::vector<std::u16string> names;
  std::map<std::u16string, std::vector<BYTE>> resources;
  std::vector<BYTE> clipboard;
};

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDIBitmap::SetDesktop(&desktop);
    dir = std::filesystem::temp_directory_path() / ("zav_picture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(zav::com::MakeObject<CPicture>(picture), S_OK);
  }
  void TearDown() override {
    CDIBitmap::SetDesktop(nullptr);
    std::filesystem::remove_all(dir);
  }
  CComBSTR Write(const Pixels& pixels) {
    const auto path = dir / "picture.bmp";
    std::ofstream(path, std::ios::binary) << BmpFile(pixels);
    return CComBSTR(CString::FromUtf8(path.string()).c_str());
  }
  void Load(const Pixels& pixels) { ASSERT_EQ(picture->CreateBitmapFromFile(Write(pixels)), S_OK); }
  // The picture's image as its drawing shows it.
  Pixels Shown(IZavPicture& shown) {
    RecordingCanvas canvas;
    HDC__ dc(&canvas);
    EXPECT_EQ(shown.Render(&dc, 0, 0, 1, 1, 0, 0, 0, 0, nullptr), S_OK);
    return canvas.draws.empty() ? Pixels{} : canvas.draws.back().pixels;
  }
  LONG Width(IZavPicture& p) {
    LONG w = -1;
    p.get_Width(&w);
    return w;
  }

  FaceDesktop desktop;
  std::filesystem::path dir;
  CComPtr<CComObject<CPicture>> picture;
};

TEST_F(PictureTest, NewPictureHasNoImage) {
  SHORT type = -1;
  LONG width = -1, height = -1;
  DWORD attributes = 0;
  OLE_HANDLE handle = 0;
  EXPECT_EQ(picture->get_Type(&type), S_OK);
  EXPECT_EQ(type, PICTYPE_NONE);
  EXPECT_EQ(picture->get_Width(&width), S_OK);
  EXPECT_EQ(picture->get_Height(&height), S_OK);
  EXPECT_EQ(width + height, 0);
  EXPECT_EQ(picture->get_Attributes(&attributes), S_OK);
  EXPECT_EQ(attributes, 3u);
  EXPECT_EQ(picture->get_Handle(&handle), E_FAIL);
  CComPtr<IZavPicture> copy;
  EXPECT_EQ(picture->CreateGrayedBitmap(&copy), E_FAIL);
  EXPECT_EQ(picture->Rotate(1), E_FAIL);
  EXPECT_EQ(picture->CopyToClipboard(), E_FAIL);
  EXPECT_EQ(picture->Render(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, nullptr), E_FAIL);
  EXPECT_EQ(picture->SaveAsFile(nullptr, FALSE, nullptr), E_NOTIMPL);
  EXPECT_EQ(picture->get_Type(nullptr), E_POINTER);
}

TEST_F(PictureTest, FailedLoadsTellTheirKindOfEmptiness) {
  // A file that gives no image keeps an empty bitmap (type 1, no size)...
  EXPECT_EQ(picture->CreateBitmapFromFile(CComBSTR(u"/nonexistent/picture.bmp")), E_FAIL);
  SHORT type = 0;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_BITMAP);
  EXPECT_EQ(Width(*picture), 0);
  OLE_HANDLE handle = 0;
  EXPECT_EQ(picture->get_Handle(&handle), E_FAIL);
  // ...while data that is no image leave no bitmap at all.
  const BYTE junk[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(picture->CreateImage(junk, sizeof junk), E_FAIL);
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_NONE);
  const std::string bmp = BmpFile({{kRed}});
  EXPECT_EQ(picture->CreateImage(reinterpret_cast<const BYTE*>(bmp.data()), static_cast<LONG>(bmp.size())), S_OK);
  EXPECT_EQ(Shown(*picture), (Pixels{{kRed}}));
}

TEST_F(PictureTest, RotationTurnsTheImageEachWay) {
  const Pixels image{{kRed, kGreen, kBlue}, {kBlack, kWhite, kGrey}};
  Load(image);
  LONG height = 0;
  ASSERT_EQ(picture->Rotate(1), S_OK); // counter-clockwise
  picture->get_Height(&height);
  EXPECT_EQ(Width(*picture), 2);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(Shown(*picture), (Pixels{{kBlue, kGrey}, {kGreen, kWhite}, {kRed, kBlack}}));
  Load(image);
  ASSERT_EQ(picture->Rotate(0), S_OK); // clockwise
  EXPECT_EQ(Shown(*picture), (Pixels{{kBlack, kRed}, {kWhite, kGreen}, {kGrey, kBlue}}));
}

TEST_F(PictureTest, FadingAndGreyingChangeTheRightPixels) {
  Load({{kBlack, kWhite}});
  ASSERT_EQ(picture->AlphaBlending(0, kWhite, 50), S_OK);
  EXPECT_EQ(Shown(*picture), (Pixels{{kBlack, kWhite}}));
  ASSERT_EQ(picture->AlphaBlending(1, kWhite, 50), S_OK);
  EXPECT_EQ(Shown(*picture), (Pixels{{RGB(127, 127, 127), kWhite}}));

  // The grey copy is a shade of the desktop's face colour; the source stays.
  Load({{kGrey, kRed}});
  CComPtr<IZavPicture> grey;
  ASSERT_EQ(picture->CreateGrayedBitmap(&grey), S_OK);
  const int redLevel = 3 * 255 / 10; // (3 r + 5 g + 2 b) / 10
  EXPECT_EQ(Shown(*grey), (Pixels{{RGB(212, 208, 200), RGB(212 - 192 + redLevel, 208 - 192 + redLevel, 200 - 192 + redLevel)}}));
  EXPECT_EQ(Shown(*picture), (Pixels{{kGrey, kRed}}));
  CComPtr<IZavPicture> copy;
  ASSERT_EQ(picture->CopyBitmap(&copy), S_OK);
  ASSERT_EQ(picture->Rotate(1), S_OK);
  EXPECT_EQ(Width(*copy), 2); // an independent object
  LONG transparent = 0;
  copy->get_m_Transparent(&transparent);
  EXPECT_EQ(transparent, 1);
}

TEST_F(PictureTest, RenderStretchesTheWholeImageAndMasksWhenTransparent) {
  Load({{kRed, kGreen}, {kBlue, kWhite}});
  RecordingCanvas canvas;
  HDC__ dc(&canvas);
  ASSERT_EQ(picture->Render(&dc, 10, 20, 40, 30, 0, 0, 0, 0, nullptr), S_OK);
  ASSERT_EQ(picture->put_m_Transparent(0), S_OK);
  ASSERT_EQ(picture->Render(&dc, 0, 0, 4, 4, 1, 0, 1, 1, nullptr), S_OK);
  ASSERT_EQ(canvas.draws.size(), 2u);
  EXPECT_EQ(canvas.draws[0].dest, (CRect{10, 20, 50, 50}));
  EXPECT_EQ(canvas.draws[0].source, (CRect{0, 0, 2, 2}));
  EXPECT_EQ(canvas.draws[0].rop, SRCAND);
  EXPECT_EQ(canvas.draws[1].source, (CRect{1, 0, 2, 1}));
  EXPECT_EQ(canvas.draws[1].rop, SRCCOPY);
  DWORD attributes = 0;
  picture->get_Attributes(&attributes);
  EXPECT_EQ(attributes, 1u);
  // Without a context of its own or a selected one there is nothing to draw on.
  EXPECT_EQ(picture->Render(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, nullptr), E_INVALIDARG);
}

// The handle is made once, kept by the picture and freed with it (the
// sanitizer tree sees a second free or a leak); changes later leave it alone.
TEST_F(PictureTest, HandleIsKeptAndSelectedIntoTheContext) {
  Load({{kRed, kGreen, kBlue}});
  RecordingCanvas canvas;
  HDC__ dc(&canvas);
  HDC previous = reinterpret_cast<HDC>(0x1);
  OLE_HANDLE selected = 0;
  EXPECT_EQ(picture->SelectPicture(&dc, nullptr, &selected), E_FAIL);
  EXPECT_EQ(dc.bitmap, nullptr);
  EXPECT_EQ(picture->SelectPicture(&dc, nullptr, nullptr), E_POINTER);
  ASSERT_EQ(picture->SelectPicture(&dc, &previous, &selected), S_OK);
  EXPECT_EQ(previous, nullptr);
  HDC current = nullptr;
  picture->get_CurDC(&current);
  EXPECT_EQ(current, &dc);
  OLE_HANDLE handle = 0;
  ASSERT_EQ(picture->get_Handle(&handle), S_OK);
  EXPECT_EQ(handle, selected);
  EXPECT_EQ(dc.bitmap, BitmapFromOleHandle(handle));
  ASSERT_EQ(picture->Rotate(1), S_OK);
  OLE_HANDLE again = 0;
  picture->get_Handle(&again);
  EXPECT_EQ(again, handle);
  EXPECT_EQ(BitmapInfo(BitmapFromOleHandle(handle))->biWidth, 3);
  // A picture made from the handle has its own copy; the handle stays the first picture's.
  CComPtr<CComObject<CPicture>> other;
  ASSERT_EQ(zav::com::MakeObject<CPicture>(other), S_OK);
  ASSERT_EQ(other->CreateBitmapFromHBitmap(handle), S_OK);
  EXPECT_EQ(Shown(*other), (Pixels{{kRed, kGreen, kBlue}}));
  // Drawing without a context uses the selected one.
  ASSERT_EQ(picture->Render(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, nullptr), S_OK);
  EXPECT_EQ(canvas.draws.size(), 1u);
}

// Several threads ask a new picture for its handle at once (the film view's
// workers and a print run share an attachment's picture): each gets the one
// handle the picture keeps, and none is made twice and lost.
TEST_F(PictureTest, ThreadsAskingForTheHandleAtOnceGetTheSameOne) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 50; ++round) {
    CComPtr<CComObject<CPicture>> shared;
    ASSERT_EQ(zav::com::MakeObject<CPicture>(shared), S_OK);
    ASSERT_EQ(shared->CreateBitmapFromFile(Write({{kRed, kGreen}, {kBlue, kWhite}})), S_OK);
    std::atomic<int> ready{0};
    std::vector<OLE_HANDLE> handles(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] {
        ++ready;
        while (ready < kThreads) std::this_thread::yield(); // all ask together
        shared->get_Handle(&handles[i]);
        OLE_HANDLE palette = 0;
        shared->get_hPal(&palette);
      });
    for (std::thread& thread : threads) thread.join();
    OLE_HANDLE kept = 0;
    ASSERT_EQ(shared->get_Handle(&kept), S_OK);
    for (OLE_HANDLE handle : handles) ASSERT_EQ(handle, kept) << "round " << round;
  }
}

TEST_F(PictureTest, PaletteOnlyForImagesWithAColourTable) {
  Load({{kRed}});
  OLE_HANDLE palette = 1;
  ASSERT_EQ(picture->get_hPal(&palette), S_OK);
  EXPECT_EQ(palette, 0u);
  // A 1-bit image (a resource keeps its colour table): red, then blue.
  std::vector<BYTE> dib(40 + 8 + 4, 0);
  const BITMAPINFOHEADER header{40, 1, 1, 1, 1, 0, 0, 0, 0, 2, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  const BYTE table[] = {0, 0, 255, 0, 255, 0, 0, 0};
  std::memcpy(dib.data() + 40, table, sizeof table);
  desktop.resources[u"TWOCOLOURS"] = dib;
  // The first picture's handle still shows its first image: a new picture.
  picture.Release();
  ASSERT_EQ(zav::com::MakeObject<CPicture>(picture), S_OK);
  ASSERT_EQ(picture->CreateBitmapFromResource(CComBSTR(u"twocolours"), 0), S_OK);
  OLE_HANDLE handle = 0;
  ASSERT_EQ(picture->get_hPal(&handle), S_OK);
  auto* entries = dynamic_cast<HPALETTE>(reinterpret_cast<GdiObject*>(handle));
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(entries->entries.size(), 2u);
  EXPECT_EQ(entries->entries[0].peRed, 255);
  EXPECT_EQ(entries->entries[1].peBlue, 255);
  // The palette handed back is still the one held, not freed.
  ASSERT_EQ(picture->set_hPal(handle), S_OK);
  OLE_HANDLE again = 0;
  ASSERT_EQ(picture->get_hPal(&again), S_OK);
  ASSERT_EQ(again, handle);
  EXPECT_EQ(entries->entries.size(), 2u);
  // Drawing selects the palette for the draw only.
  RecordingCanvas canvas;
  HDC__ dc(&canvas);
  ASSERT_EQ(picture->Render(&dc, 0, 0, 1, 1, 0, 0, 0, 0, nullptr), S_OK);
  EXPECT_EQ(dc.palette, nullptr);
  EXPECT_EQ(canvas.draws.size(), 1u);
}

TEST_F(PictureTest, ClipboardAndResourcesGoThroughTheDesktop) {
  Load({{kRed}});
  ASSERT_EQ(picture->CopyToClipboard(), S_OK);
  EXPECT_FALSE(desktop.clipboard.empty());
  ASSERT_EQ(picture->CreateBitmapFromResource(CComBSTR(u"attach_pdf"), 0), S_OK);
  ASSERT_EQ(desktop.names.size(), 1u);
  EXPECT_EQ(desktop.names[0], u"ATTACH_PDF");
  SHORT type = 0;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_BITMAP); // an empty bitmap for a missing resource
}

} // namespace
