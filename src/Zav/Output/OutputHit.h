#pragma once
// What the output takes of a hit and its attachments: the texts, fields and
// files it writes, prints or names files after. The hit lists and message
// panes hand their hits over through these interfaces (or as the plain
// records below), so the output never depends on the middleware's classes.
#include "platform/CString.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;

// A hit's date and time; a part the hit does not have is negative.
struct OutputTime {
  int year = 0, month = -1, day = 0, hour = -1, minute = -1;
};

// A formats text split at "|", empty pieces left out.
std::vector<CString> SplitAttachmentFormats(const CString& formats);

class IOutputAttachment {
 public:
  virtual ~IOutputAttachment() = default;
  // "BILD", "GRAFIK", "AUDIO", "VIDEO", "pdf", …
  virtual CString Typ() = 0;
  // The formats offered, separated by "|".
  virtual CString Formats() = 0;
  virtual long Groesse(const CString& format) = 0;
  // Whether the user may have the full-quality formats.
  virtual bool Vollberechtigung() = 0;
  // A warning before a paid full-quality format, asked once.
  virtual bool Warnen() = 0;
  virtual void SetWarnen(bool warn) = 0;
  virtual CString WarnText() = 0;
  virtual CString FileExtension(const CString& format) = 0;
  virtual bool IsFormatAvailable(const CString& format) = 0;
  // Writes the format's bytes to the opened file; false when that failed.
  // A save's formats are fetched on a worker before the save: an attachment
  // must allow that (it is kept alive by its shared pointer meanwhile).
  virtual bool Save(const CString& format, QIODevice& file) = 0;
  // The picture of a format for printing; a null image when there is none.
  virtual QImage Image(const CString& format) = 0;
};

class IOutputHit {
 public:
  virtual ~IOutputHit() = default;
  // The message text in the message markup; meta: with its metadata section.
  virtual CString Text(bool meta) = 0;
  virtual CString Titel() = 0;
  // The name of the hit's source; empty without a source.
  virtual CString SourceName() = 0;
  virtual std::optional<OutputTime> Time() = 0;
  virtual std::vector<CString> MutationNames() = 0;
  virtual CString MeldungsKey() = 0;
  virtual CString Meldungsnummer() = 0;
  virtual std::vector<std::shared_ptr<IOutputAttachment>> Attachments() = 0;
};

// A hit as plain data, for callers that copy what they print or save (and tests).
struct COutputHitRecord : IOutputHit {
  CString text, metaText, titel, source, key, number;
  std::optional<OutputTime> time;
  std::vector<CString> mutations;
  std::vector<std::shared_ptr<IOutputAttachment>> attachments;

  CString Text(bool meta) override { return meta && !metaText.IsEmpty() ? metaText : text; }
  CString Titel() override { return titel; }
  CString SourceName() override { return source; }
  std::optional<OutputTime> Time() override { return time; }
  std::vector<CString> MutationNames() override { return mutations; }
  CString MeldungsKey() override { return key; }
  CString Meldungsnummer() override { return number; }
  std::vector<std::shared_ptr<IOutputAttachment>> Attachments() override { return attachments; }
};
