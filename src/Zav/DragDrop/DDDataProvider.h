#pragma once
// What the drag renderer asks of the window whose hits are dragged (the
// hit-list dialog implements it): the texts of the selected hits, their XML,
// the selected hits themselves, the source window, the editorial system's
// task text and the asset service's download address. Every operation runs on the user-interface thread
// while a drop target waits for the data.
#include "platform/com/Com.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QWidget;
struct IZavTreffer;

// One text in every form a target may ask for.
struct DDTexts {
  QString plain;
  QString rtf;  // an RTF document, ASCII throughout
  QString html; // an HTML document, the message display's rules: no script, no active content
  QString xml;  // the plain text as the title XML (list rows only)
};

// Pairs of a hit and the story variant the user picked for it (the
// variant's key; empty for the hit as listed).
using DDVariantList = std::vector<std::pair<CComPtr<IZavTreffer>, QString>>;

// The story-variant choice inside the drop's user options, built by the
// window whose hits are dragged. Its widget belongs to the dialog it was
// made for; the selector is dropped before that dialog goes.
class IDDVariantSelector {
 public:
  virtual ~IDDVariantSelector() = default;
  virtual QWidget* Widget() = 0;
  virtual void EnableControls(bool enable) = 0;
  // Writes the variant chosen for each entry into the list.
  virtual void CollectSelection(DDVariantList& list) = 0;
};

class IDDDataProvider {
 public:
  virtual ~IDDDataProvider() = default;
  // The selected rows of the list (cells joined by tabs, rows by line ends).
  virtual bool GetListText(DDTexts& out) = 0;
  // The full message texts of the selected hits.
  virtual bool GetFullText(DDTexts& out, const DDVariantList& variants) = 0;
  // The hit XML document of the selected hits.
  virtual bool GetTrefferXml(QString& out) = 0;
  // The XML document of one hit, for its XML drop file.
  virtual QString GetTrefferXmlFile(IZavTreffer* hit) = 0;
  // The selected hits; flag 1 with the editions the user wants. With a
  // list, the variant pairs of the selection are added to it.
  virtual std::vector<CComPtr<IZavTreffer>> GetSelectedTreffer(int flag, DDVariantList* variants) = 0;
  // The control that picks the variants of the list, made as a child of
  // parent; none where the window offers no such choice.
  virtual std::unique_ptr<IDDVariantSelector> CreateVariantSelector(const DDVariantList& variants, QWidget* parent) {
    (void)variants;
    (void)parent;
    return nullptr;
  }
  virtual HWND GetSourceHwnd() = 0;
  // The editorial system's task text (empty without one).
  virtual bool GetBrantelXml(QString& out) = 0;
  // Whether the hit is an e-mail whose mail the program can read: its drop
  // file is then that mail as a mail file (.eml) in place of text and RTF.
  virtual bool IsMailHit(IZavTreffer* hit) {
    (void)hit;
    return false;
  }
  // Writes the hit's mail as a new mail file at path while the target waits
  // (the mail server is asked on a worker); false when it could not.
  virtual bool WriteMailFile(IZavTreffer* hit, const QString& path) {
    (void)hit;
    (void)path;
    return false;
  }
  // The asset service's download address of the hit (with its first
  // picture: that picture's), for a drop in the address export mode; empty
  // when the service gives none.
  virtual QString GetDownloadUrl(IZavTreffer* hit, bool withPicture) {
    (void)hit;
    (void)withPicture;
    return {};
  }
  // The name a drop file of the hit starts with, as the user's file-name
  // settings of saved files build it; empty: the hit's title names it.
  virtual QString GetDropFileBase(IZavTreffer* hit) {
    (void)hit;
    return {};
  }
};
