#pragma once
// The send flow's hand-over of hits that are no editorial tasks: they go to
// the editorial system through the server's export service, all in one
// request. Every sender of hits (the hit list, the full-text pane) takes it
// from here, so a plain message named for an editorial recipient is never
// silently left out.
#include "Send/ZorbExport.h"
#include "platform/com/Com.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CSendData;
struct IZavConnection;
struct IZavTreffer;

// The refusal and the ambiguous responsible gather in problems, for the
// sender to show on the UI thread once the send is done.
std::function<bool(const std::vector<IZavTreffer*>& hits)> EditorialHandOver(CComPtr<IZavConnection> connection,
                                                                             const ZorbExportSettings& settings,
                                                                             std::shared_ptr<CSendData> record,
                                                                             std::shared_ptr<QStringList> problems);
