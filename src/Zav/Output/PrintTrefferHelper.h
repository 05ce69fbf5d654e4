#pragma once
// Hits printed in full: the message of the message display, and the hit list
// as full texts with a contents list in front. A layout pass on a memory
// context stores one record per page; printing page n prints its record, so
// preview and print share one pagination and a page can be printed alone.
#include "Output/PrintHelper.h"

#include <QImage>

#include <memory>
#include <vector>

class IOutputAttachment;
class IOutputHit;

struct PrintPicture {
  QImage picture;     // null: nothing to draw
  zui::Rect fitRect;  // the picture's size fitted into its box (width and height used)
  int isMini = 0;     // "RMINP"
  int isFull = 0;     // "VOLLB"
};

struct HitPrintPage {
  CString headerText;  // the hit's source on text pages; empty on picture and contents pages
  CTripString pageText; // the whole text of the page's hit
  std::vector<PrintPicture> pictures;
  int textPos = 0;     // text left at the page's start, from the end (INT_MAX: all); rows on contents pages
  bool endMark = true; // a square under the last page of a hit, arrowheads elsewhere
  std::vector<ContentsEntry> rows;
  std::vector<CString> kinds;
};

class CPrintTrefferHelper : public CPrintHelper {
 public:
  CPrintTrefferHelper() = default;

  void Prepare(COutputOptions* options, bool secondCache) override;
  // Lays one hit out and appends its pages; the page count.
  int PaginateHit(CPrintInfo& info, CPrinterDc& dc, IOutputHit& hit);
  // Appends the contents pages (after dropping the last pagesToDrop pages, -1 none).
  // With info, a cancel of the layout is looked at between pages; the pages
  // are then incomplete and the caller drops them.
  int PaginateContents(CPrinterDc& dc, const std::vector<std::shared_ptr<IOutputHit>>& hits,
                       const std::vector<int>& startPages, int pagesToDrop, CPrintInfo* info = nullptr);
  int MoveContentsToFront(int first, int count);
  bool IsContentsPage(int page) const;
  int PrintPageHeader(CPrinterDc& dc, CPrintInfo& info, bool hitHeader, int page);
  int PrintContentsHeader(CPrinterDc& dc, CPrintInfo& info);
  int PrintStoredPage(CPrinterDc& dc, int page, UINT flags);
  // Asks before a full-format picture with a warning is printed.
  static bool ConfirmAttachmentPrint(IOutputAttachment& attachment);

  int PageCount() const { return static_cast<int>(m_pages.size()); }
  const std::vector<HitPrintPage>& Pages() const { return m_pages; }
  int m_miniPerRow = 5;

 private:
  static void CellSize(const PrintPicture& picture, int width, int freeHeight, int& cw, int& ch);
  int MarkHeight(const CPrinterDc& dc) const;
  int MarkGap(const CPrinterDc& dc) const;

  std::vector<HitPrintPage> m_pages;
};
