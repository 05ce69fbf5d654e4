#pragma once
// What the picture list asks of the hit-list dialog that hosts it: the
// paint manager, the display mode and the list's order flags, the hits by
// hit index (the need-data request), the pictures and kinds of their
// attachments, and the notifications the dialog turns into messages to its
// pane. The names follow the dialog's owner interface of the row lists, so
// the dialog answers both with one function where they meet.
#include "HitList/Shared/PictureList/PictureRowModel.h"

#include <QPoint>

class CTLPaintManager;
class IDDDataProvider;

class IPictureListOwner : public picturelist::IAttachmentSource {
 public:
  virtual CTLPaintManager& GetPaintManager() = 0;
  // 3: the attachments of one hit; 4: the gallery of a hit list; 8: the full-screen strip.
  virtual int GetDisplayMode() const = 0;
  // 0 and 1: a news or archive search (their drags carry the dialog's window).
  virtual int GetRechercheType() = 0;
  virtual bool GetNewestFirst() const = 0;
  virtual bool GetSelectLast() const = 0;
  // The first hit of the list starts with an entry that opens the article.
  virtual bool GetArticleEntry() const = 0;

  // Shows a hit (Enter, double-click, a step).
  virtual void NotifyTrefferAction(int hitIndex, int version, int show) = 0;
  // The focus picture moved by mouse or key.
  virtual void NotifySelectionChanged(int a, int hitIndex, int attachment) = 0;
  // Shows the attachment large (flag 1: from a double-click).
  virtual void OpenAttachment(int hitIndex, int attachment, int flag) = 0;
  // A hit arrived: false when the dialog does not want it shown.
  virtual bool AnnounceNewTreffer(int hitIndex) = 0;
  // Fetches the thumbnails of count hits from the hit index in the background.
  virtual void RequestPictures(int hitIndex, int count, const QString& format) = 0;
  // The picture that was opened large is gone from the list.
  virtual void OnOpenedPictureRemoved() = 0;
  // Shows the dialog's context menu at the screen point; false when there is none.
  virtual bool ShowContextMenu(QPoint screen) = 0;
  virtual void CopyFullText() = 0;
  // Whether CopyFullText does anything: the copy command is offered only then.
  virtual bool CanCopyFullText() const { return true; }
  // Escape goes on to the dialog.
  virtual void OnEscape() = 0;
  // Ctrl+wheel: the list fonts one step larger or smaller.
  virtual void ZoomListFont(bool up, bool withHeader) = 0;
  // Options 13 ("Prefs\LayoutViewInAttachment") and 14 ("Prefs\ShowLayoutInAttachment").
  virtual bool OpensAttachmentWithHit() const = 0;
  // Whether dragging a picture out of the list starts a drag.
  virtual bool AllowsPictureDrag() { return true; }
  // What a picture drag's drop asks about the hits (the dialog's texts); null: none.
  virtual IDDDataProvider* GetDragDataProvider() { return nullptr; }
};
