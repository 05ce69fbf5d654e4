#pragma once
// The asset service's answers a drag of hits waits for: each hit's
// instruction document (the hit XML) and its download address. The requests
// are sent on a worker while the drop target waits: the window thread never
// waits on the connection.
#include "platform/com/ComPtr.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

struct IZavConnection;
struct IZavTreffer;

// A request's parameters, in the order they are set.
using DDAssetParams = std::vector<std::pair<QString, QString>>;
// One request about a hit; false when it did not succeed (the hit then adds
// nothing). It runs on a worker, never on the window thread.
using DDAssetCall = std::function<bool(IZavTreffer* hit, const DDAssetParams& params, QString& out)>;

// The request through the program's connection to the asset service behind
// the server; a failing call of the middleware counts as not succeeded.
DDAssetCall AssetServiceCall(CComPtr<IZavConnection> connection);

// The instruction document of a hit: single, one hit's own with the XML
// header (its drop file), else a fragment of the documents list, which in
// a list of appointments says so.
DDAssetParams InstructionParams(IZavTreffer* hit, bool single, bool appointmentsList);
// The download address of a hit, with its first picture's when asked.
DDAssetParams DownloadUrlParams(IZavTreffer* hit, bool withPicture);
