#pragma once
// Class and library identifiers of the middleware's creatable classes.
#include "platform/com/ComTypes.h"

inline constexpr CLSID CLSID_ZavConnection = zav::com::MakeGuid(u"{12177A33-76E3-4e2d-8E28-E9DD3DD953FC}");
inline constexpr CLSID CLSID_ZavSuchzeit = zav::com::MakeGuid(u"{DF84ABE3-CA34-49a1-B9D3-5DA617AF9126}");
inline constexpr CLSID CLSID_ZavPicture = zav::com::MakeGuid(u"{427BC9C5-214B-4efe-8493-7E196E19C4EB}");
inline constexpr CLSID CLSID_ZavStream = zav::com::MakeGuid(u"{5697869E-59F7-463f-8226-7F2BD9962E8D}");
inline constexpr GUID LIBID_Zavnet = zav::com::MakeGuid(u"{451F9E6E-8A86-4898-BB32-616C9253EC56}");
