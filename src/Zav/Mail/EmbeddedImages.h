#pragma once
// Pictures an HTML mail carries in its own parts ("cid:" references): each
// referenced part is written to a private file and the reference replaced
// by that file's path, so the viewer shows the picture from the file it was
// given and never has to load anything the page names.
#include "Mail/EMailData.h"

#include <QByteArray>

#include <functional>
#include <vector>

// writeFile: (file name, data) -> the written file's path, empty on failure.
// The parts that became embedded pictures leave the attachment list; the
// paths are in strEmbeddedAttachments, sorted and each once.
void PrepareEmbeddedImages(EMailData& mail, std::vector<QByteArray>& attachmentData,
                           const std::function<QString(const QString&, const QByteArray&)>& writeFile);
