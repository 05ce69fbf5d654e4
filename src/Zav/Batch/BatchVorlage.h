#pragma once
// A middleware search template in the form a batch job line is written from.
#include "Batch/BatchJob.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

namespace zav::batch {

// Nothing when the template cannot be read.
std::optional<BatchTemplate> ReadBatchTemplate(IZavSuchvorlage* vorlage);

} // namespace zav::batch
