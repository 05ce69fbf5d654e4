#pragma once
// The layout trees besides the search tabs: the start page of the main
// window (the tab header over the login pane and the web start page, or over
// the web page alone with single sign-on) and the two monitoring layouts.
// Built in code like the search-tab layouts; the caller owns the tree.
#include "FrameManager/FMFrameInfo.h"

#include <memory>

// ssoConfigured: [SSO] SSOAUTHURL is set.
std::unique_ptr<CFMFrameInfo> BuildStartPageLayout(IFrameFactory* factory, bool ssoConfigured);
// The start page as the installation configures it.
std::unique_ptr<CFMFrameInfo> BuildStartPageLayout(IFrameFactory* factory);

// Variant 1 landscape, 0 portrait; kiv: the user type is exactly "KIV".
// Null for any other variant.
std::unique_ptr<CFMFrameInfo> BuildNevoLayout(int variant, IFrameFactory* factory, bool kiv);
