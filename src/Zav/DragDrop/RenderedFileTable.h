#pragma once
// The drop files written in the current drag, so that a target asking
// again lists the same paths and no second set of files with counters is
// written. Hits and attachments are told apart by their COM identity.
#include "DragDrop/DropFileNames.h"
#include "platform/com/Com.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

class CRenderedFileTable {
 public:
  void SetFileName(int kind, const QString& path);
  QString GetFileName(int kind) const;
  // Records hit → path under the kind unless the hit has one there.
  void AddHitFile(int kind, IUnknown* hit, const QString& path);
  void SetHitFile(int kind, IUnknown* hit, const QString& path);
  QString GetHitFile(int kind, IUnknown* hit) const;
  void ClearHitFiles();
  void SetAttachmentFile(IUnknown* attachment, const QString& path, const QString& format);
  // The path (empty when none) and format of an attachment.
  QString GetAttachmentFile(IUnknown* attachment, QString* format = nullptr) const;
  void AddGivenFileName(const QString& path);
  // Exact comparison with the names of the kind written in this drag (the
  // single file of the kind included).
  bool IsFileNameUsed(const QString& path, int kind) const;
  void Clear();

 private:
  static IUnknown* Identity(IUnknown* object);
  std::array<QString, kDropKinds> m_single;
  std::array<std::map<IUnknown*, QString>, kDropKinds> m_hits;
  std::map<IUnknown*, std::pair<QString, QString>> m_attachments;
  std::vector<QString> m_given;
  // The objects keyed above stay alive while their key is used.
  std::vector<CComPtr<IUnknown>> m_keep;
};
