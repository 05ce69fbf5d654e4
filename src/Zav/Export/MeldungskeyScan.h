#pragma once
// The scan of the station's searches for the hit variants of a period. It
// runs on a worker: it reads the searches through IKeySource, tells its
// progress and stops at a cancel between two variants.
#include "Export/MeldungskeyLines.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct IZavNevoConnection;

// One hit variant as the scan needs it.
struct KeyVariant {
  QString key;
  QString number;
  std::optional<KeyTime> time; // none: the variant has no time
};

// The station's searches, their hits and the variants of each.
class IKeySource {
 public:
  virtual ~IKeySource() = default;
  virtual int SearchCount() = 0;
  virtual int HitCount(int search) = 0;
  virtual int VariantCount(int search, int hit) = 0;
  virtual KeyVariant Variant(int search, int hit, int variant) = 0;
};

struct KeyScanProgress {
  int search = 0;   // from 1
  int searches = 0;
  int percent = 0;  // of the search's hits
};

struct KeyScanResult {
  bool cancelled = false;
  std::vector<std::string> lines;
};

// Lines of the variants whose time lies in [from, to], each end included
// (an open end bounds nothing). progress is called at most once a percent
// step per search; cancel is read before every search, hit and variant.
KeyScanResult ScanMeldungskeys(IKeySource& source, std::optional<KeyMinute> from, std::optional<KeyMinute> to,
                               const std::atomic<bool>& cancel, const std::function<void(KeyScanProgress)>& progress);

// The monitoring searches of a station as a source; a failing call throws _com_error.
std::unique_ptr<IKeySource> NevoKeySource(IZavNevoConnection* connection);
