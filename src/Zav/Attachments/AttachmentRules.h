#pragma once
// What the attachment pane does with an attachment, as pure rules: the
// class of its kind, where it is shown, the format it is downloaded in, and
// whether a downloaded file may be handed to the desktop's handler at all
// (the desktop rule every opened file goes through).
#include "Controls/common/DesktopOpenRule.h"

#include <QString>

// 0: shown in the pane (picture, graphic, video); 2: HTML; 1: any other file.
// Kind words compare exactly: "Bild" is another file.
int ClassifyAttachment(const QString& type);

enum class AttachmentView {
  Picture,  // the pane's single view
  Video,    // played in the pane
  Pdf,      // the frame set's PDF viewer
  Html,     // the message text pane, under its display rules
  External, // the desktop's handler for the file's checked type
  Order,    // the user may not see it in full: nothing is fetched
};

struct AttachmentViewInput {
  QString type;             // the attachment's kind word
  QString formats;          // its format text
  bool fullRight = true;    // the user may see the full attachment
  bool pdfInViewer = true;  // option 86
  bool openExternally = false;
};
AttachmentView ChooseAttachmentView(const AttachmentViewInput& in);

// Where the single view's previous and next picture lead from attachment index
// of row's hit (row 0 the current hit, rows 1 ... chainCount the picture
// chain's hits; count the attachments of the row's hit): back while there is
// an attachment or a row before, on while there is an attachment or a chain
// hit after.
struct AttachmentNavigation {
  bool previous = false;
  bool next = false;
};
AttachmentNavigation NavigationFrom(int row, int index, int count, int chainCount);

struct AttachmentDownload {
  QString format;
  QString extension;
};
// The format and extension a file of the attachment is fetched in; an empty
// format when it offers none the pane can use.
AttachmentDownload DownloadFormatOf(const QString& type, const QString& formats);

// The size the pane asks of the message splitter for a display mode (1 the
// strip, 2 the strip with a single view): the size the user left it at, else
// what the list needs. In a stacked splitter the pane shares its part with a
// shown similar-hits pane, whose height comes on top.
int AttachmentPreferredExtent(int displayMode);
int AttachmentPaneExtent(int displayMode, int stored, bool stacked, int similarShownHeight);

// The address a video kept on another server is played from: only a web
// address is, never a local file or another scheme the server might name.
QString PlayableVideoAddress(const QString& address);
