#pragma once
// The picture list's own model: CAttachment is one picture entry, CRowItem
// one row of the list, CTreffer one hit of the list with all its entries.
// A CTreffer owns its entries; a row only points to them, so moving a
// picture between rows never copies or deletes it. This CTreffer has
// nothing to do with the middleware's hit object, which it only holds.
#include "Output/TripString.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"
#include "uikit/Geometry.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace picturelist {

class CAttachment;
class CRowItem;
class CTreffer;

// What an entry asks of the list's owner while it is filled.
class IAttachmentSource {
 public:
  virtual ~IAttachmentSource() = default;
  // The need-data request for the hit: the owner loads it and, when it can
  // at once, hands it back before returning.
  virtual void NotifyTrefferSelected(int hitIndex) = 0;
  // The attachment's picture in the format; null when there is none.
  virtual QImage GetAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) = 0;
  // The same only as far as it is at hand without the server: the entries
  // are filled on the UI thread, and a picture still to come is asked for
  // with the owner's request of pictures.
  virtual QImage GetCachedAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) = 0;
  virtual bool IsPictureAttachment(IZavTreffer* hit, int attachment) = 0;
  virtual bool IsPlayableVideo(IZavTreffer* hit, int attachment) = 0;
};

// Attachment index of an entry that was never filled and of the article entry.
constexpr int kPlaceholderIndex = -1;
constexpr int kArticleEntryIndex = -2;

// An ordered array of entries it does not own.
class CAttachmentContainer {
 public:
  virtual ~CAttachmentContainer() = default;
  // Appends a non-null entry: its position, -1 for null.
  virtual int Add(CAttachment* entry);
  int IndexOf(const CAttachment* entry) const;
  // Throws std::invalid_argument outside the array.
  void RemoveAt(int position);
  CAttachment* GetAt(int position) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }

 protected:
  std::vector<CAttachment*> m_entries;
};

class CRowItem : public CAttachmentContainer {
 public:
  int Add(CAttachment* entry) override;
  // False for null; a negative position throws std::invalid_argument; a
  // position at or beyond the end extends the row to it.
  bool InsertAt(int position, CAttachment* entry);
};

class CTreffer : public CAttachmentContainer {
 public:
  explicit CTreffer(int hitIndex) : m_hitIndex(hitIndex) {}
  ~CTreffer() override;
  CTreffer(const CTreffer&) = delete;
  CTreffer& operator=(const CTreffer&) = delete;

  // Takes ownership of the entry.
  int Add(CAttachment* entry) override;
  int Add(std::unique_ptr<CAttachment> entry) { return Add(entry.release()); }
  // False for null; otherwise holds the hit and reads its chain marker.
  bool SetTreffer(IZavTreffer* hit);
  IZavTreffer* GetTreffer() const { return m_hit; }
  int GetTrefferIndex() const { return m_hitIndex; }
  void SetTrefferIndex(int index) { m_hitIndex = index; }
  bool HasChainMark() const { return m_chainMark; }

 private:
  int m_hitIndex;
  bool m_chainMark = false;
  CComPtr<IZavTreffer> m_hit;
};

class CAttachment {
 public:
  CAttachment() = default;
  CAttachment(const CAttachment&) = delete;
  CAttachment& operator=(const CAttachment&) = delete;

  void SetAttachmentInfo(int index, CTreffer* owner, const QString& caption, IAttachmentSource* source);
  // True when loaded; otherwise asks the owner for the hit and answers
  // whether that filled the entry at once.
  bool EnsureLoaded(IAttachmentSource* source);
  // Reads the wanted thumbnail again from what is at hand; it is wanted no
  // more either way (a picture the fetch did not bring is not asked again).
  void RereadPicture(IAttachmentSource* source);
  // A null picture keeps the one there and gives -1; otherwise its height.
  int SetPicture(const QImage& picture);
  // Draws the thumbnail fitted into the cell, with the play mark over a
  // video (marks: hovered marks stand out). False when there is no thumbnail.
  bool DrawPicture(QPainter& painter, const zui::Rect& cell, bool marks, const QImage& playMark);

  int GetTrefferIndex() const;
  int IndexInRow() const;
  CTreffer* GetOwner() const { return m_owner; }
  CRowItem* GetRow() const { return m_row; }
  bool HasChainMark() const { return m_owner && m_owner->HasChainMark(); }
  IZavTreffer* GetTreffer() const { return m_owner ? m_owner->GetTreffer() : nullptr; }

  bool m_loaded = false;
  // The thumbnail was not at hand when the entry was filled: it is asked
  // of the owner (m_pictureRequested) and read again when that is done.
  bool m_pictureWanted = false;
  bool m_pictureRequested = false;
  bool m_pictureStale = false;
  bool m_videoMark = false;
  bool m_largeViewMark = false;
  QImage m_thumbnail;
  CTreffer* m_owner = nullptr;
  CRowItem* m_row = nullptr;
  CTripString m_caption;
  int m_attachmentIndex = kPlaceholderIndex;
  QImage m_cached; // the thumbnail rendered at the size it was last shown
  zui::Rect m_pictureRect;
  QString m_kind;
  bool m_selected = false;
  zui::Rect m_thumbnailExtent;
  zui::Rect m_captionRect;
  zui::Rect m_cellRect;
  bool m_hover = false;
  int m_renderCount = 0; // how often the cache was rendered, for the tests
};

// Where a thumbnail of that extent lies in the cell: fitted keeping its
// aspect, enlarged or reduced, centred both ways.
zui::Rect FitThumbnail(const zui::Rect& extent, const zui::Rect& cell);

} // namespace picturelist
