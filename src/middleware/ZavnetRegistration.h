/*
 * Constant registration records, which the library's object map pairs with a CLSID and a creator;
 * registering and unregistering both walk that map, so a record takes effect only through its
 * entry there.
 */
#pragma once
// What each class of the library writes under HKEY_CLASSES_ROOT.
#include "platform/com/ClassFactory.h"

namespace zavnet {

// Shared by the four records below; the self-test class passes null in its place.
inline constexpr char16_t kTypeLibId[] = u"{451F9E6E-8A86-4898-BB32-616C9253EC56}";

inline constexpr zav::com::ClassRegistration kRegZavConnection{
    u"Zavnet.ZavConnection.1", u"Zavnet.ZavConnection", u"ZavConnection Class",
    u"{12177A33-76E3-4e2d-8E28-E9DD3DD953FC}", true, u"Both", kTypeLibId};
inline constexpr zav::com::ClassRegistration kRegZavSuchzeit{
    u"Zavnet.ZavSuchzeit.1", u"Zavnet.ZavSuchzeit", u"ZavSuchzeit Class",
    u"{DF84ABE3-CA34-49a1-B9D3-5DA617AF9126}", true, u"Both", kTypeLibId};
// Unlike its three neighbours, this record has false before the threading model.
inline constexpr zav::com::ClassRegistration kRegZavStream{
    u"Zavnet.ZavStream.1", u"Zavnet.ZavStream", u"ZavStream Class",
    u"{5697869E-59F7-463f-8226-7F2BD9962E8D}", false, u"Both", kTypeLibId};
inline constexpr zav::com::ClassRegistration kRegZavPicture{
    u"Zavnet.ZavPicture.1", u"Zavnet.ZavPicture", u"ZavPicture Class",
    u"{427BC9C5-214B-4efe-8493-7E196E19C4EB}", true, u"Both", kTypeLibId};

} // namespace zavnet
