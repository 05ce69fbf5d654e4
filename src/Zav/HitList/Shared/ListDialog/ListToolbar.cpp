/*
 * Works out the buttons of the visible tool bar as an ordered list of ids with group marks, and
 * supplies the full set of ids for the hidden bar they are cloned from. The display mode picks one
 * of three branches, for lists, for the full view and for attachments; any other mode gives an
 * empty bar. Within a branch, rights and flags add or drop single commands.
 */
#include "HitList/Shared/ListDialog/ListToolbar.h"

#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListKinds.h"

using namespace tlcmd;

std::vector<TLToolbarItem> RightToolbarCommands(const TLToolbarInputs& in) {
  std::vector<TLToolbarItem> items;
  auto add = [&](UINT id, bool group = false, bool recordOnly = false) { items.push_back({id, group, recordOnly}); };
  const int mode = in.displayMode;
  if (mode == 1 || mode == 2 || mode == 4 || mode == 7) {
    add(ScrollTop);
    add(ScrollEnd);
    const bool outputs = in.profileOutputs == 1;
    // Copy, Save and Print depend on the profile; CopyArticle is shown either way, but then
    // without a separator before it.
    if (outputs) add(Copy, true);
    add(CopyArticle);
    if (outputs) {
      add(Save);
      add(Print);
    }
    if (mode != 7) {
      add(TitleView, true);
      add(FilmView);
      add(GalleryView);
    }
    add(JumpToNewest, true);
    add(MarkNew);
    // Either condition alone selects Properties; exactly one of the two commands is shown.
    add(mode == 4 || in.rechercheType == 1 ? Properties : PinnedOnly);
    add(LinkedArticles);
    add(Edition);
    // Returns with what has been gathered so far; the reads of the optional's value below rely on
    // this check.
    if (!in.foldersAllowed) return items;
    const int pane = in.paneType;
    if (*in.foldersAllowed && (pane == 0 || pane == 1 || pane == 3 || pane == 4 || pane == 5)) add(Folder);
    // The flags hold two things: bits 4 to 7 are a list kind and bit 0 allows the picture file
    // commands. For example 0x51 gives kind 5 with bit 0 set.
    const int viewKind = (in.fullViewFlags & 0xF0) >> 4;
    if (IsMonitoringListKind(viewKind)) add(DeleteArticle);
    if (viewKind == 5) {
      add(RemoveFromFolder);
      add(SendFolder);
    }
    add(SimilarDocuments, false, true);
    if (mode == 7) add(OutlookEvent, true);
    if (in.mailSend) add(SendByMail, true);
    if (in.sendFoldersAllowed && pane != 2) add(SendArticle);
  } else if (mode == 5) {
    for (UINT id : {PreviousPicture, NextPicture, ResetView, RotateRight, RotateLeft}) add(id);
    if (in.fullViewFlags & 1) {
      add(SavePicture);
      add(SendPicture);
    }
    if ((in.fullViewFlags & 1) || in.secondSwitch) add(FtpUpload);
  } else if (mode == 8) {
    add(AttachmentPictures);
  }
  return items;
}

const std::vector<UINT>& MasterToolbarCommands() {
  // Built once at the first call and shared afterwards. A command newly added to
  // RightToolbarCommands needs its id here too, or there is no button to clone.
  static const std::vector<UINT> ids = {
      ScrollTop,     ScrollEnd,    PreviousPicture, NextPicture,      ResetView,    RotateRight,  RotateLeft,
      SavePicture,   SendPicture,  PinnedOnly,      FtpUpload,        Edition,      AttachmentPictures,
      Copy,          CopyArticle,  Save,            Print,            LinkedArticles, Properties, OutlookEvent,
      JumpToNewest,  GalleryView,  FilmView,        TitleView,        ShowRead,     MarkNew,      SimilarDocuments,
      Folder,        RemoveFromFolder, SendFolder,  SendByMail,       SendArticle,  DeleteArticle};
  return ids;
}
