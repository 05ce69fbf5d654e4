#pragma once
// The formats a drag offers, in the order they are offered, and the MIME
// names each goes by. Which formats a drag offers is a pure rule over the
// global mask, the drag's options and what the drag carries, so the table of
// cases is tested without a drag.
#include "DragDrop/DDOptions.h"

#include <QString>
#include <QStringList>

#include <vector>

enum class DDFormat {
  Bitmap,     // the dragged hit's picture
  Text,       // plain text (or the download address in URL export)
  Rtf,        // the texts as RTF
  Html,       // the same texts as HTML, beside the RTF
  TrefferXml, // the hit XML of the selected hits
  FileList,   // the drop files as file addresses
  InternHwnd, // the source window of this program
  BrantelXml, // the editorial system's task text, only after the drop
};

// Our own names for the private formats.
QString TrefferXmlMimeType();
QString BrantelXmlMimeType();

// The MIME names of a format, the preferred one first.
QStringList MimeTypesOf(DDFormat format);
// The format that a MIME name stands for; false for none of ours.
bool FormatOfMimeType(const QString& mime, DDFormat& format);

// What the offering depends on besides the mask and the options.
struct DDOfferState {
  DWORD ddOptions = 0;            // the global mask
  CDDOptions options;             // the drag's options
  bool provider = false;          // a data provider is set
  bool sourceWindow = false;      // a source window is set
  bool dragHit = false;           // a single hit is dragged
  bool pictureOnly = false;       // the user wants pictures only (option 131 or DROP_ONLY_PIC)
  bool providerHasAttachments = false;
  bool pictureAvailable = false;  // a dragged or selected hit has a picture
  bool hasItems = false;          // pictures or attachments are dragged
};

// The offered formats in offering order.
std::vector<DDFormat> OfferedFormats(const DDOfferState& state);
