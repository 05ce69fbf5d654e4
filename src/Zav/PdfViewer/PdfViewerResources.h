#pragma once
// The PDF viewer's tool bar resource (932), registered once on first use.
void RegisterPdfViewerResources();
