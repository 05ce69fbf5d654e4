/*
 * Checks the value types below the object runtime: GUID text in both directions, the ids bound to
 * interfaces, and the mapping of result codes to exceptions and messages.
 */
#include "platform/com/Com.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace {

TEST(GuidTest, TextFormRoundTripsInUpperCase) {
  // The third group is partly in lower case here, while the text produced below is entirely in
  // upper case.
  constexpr GUID g = zav::com::MakeGuid(u"{12177A33-76E3-4e2d-8E28-E9DD3DD953FC}");
  EXPECT_EQ(g.Data1, 0x12177A33u);
  EXPECT_EQ(g.Data2, 0x76E3);
  EXPECT_EQ(g.Data3, 0x4E2D);
  EXPECT_EQ(g.Data4[0], 0x8E);
  EXPECT_EQ(g.Data4[7], 0xFC);
  EXPECT_EQ(zav::com::GuidToString(g), u"{12177A33-76E3-4E2D-8E28-E9DD3DD953FC}");
  GUID back;
  ASSERT_TRUE(zav::com::ParseGuid(zav::com::GuidToString(g), back));
  EXPECT_EQ(back, g);
}

TEST(GuidTest, MalformedTextIsRejected) {
  // In order: empty, no braces, one digit short, one character too many, a wrong separator, and a
  // digit that is not hexadecimal.
  for (const char16_t* bad : {u"", u"12177A33-76E3-4e2d-8E28-E9DD3DD953FC", u"{12177A33-76E3-4e2d-8E28-E9DD3DD953F}",
                              u"{12177A33-76E3-4e2d-8E28-E9DD3DD953FCX}", u"{12177A33x76E3-4e2d-8E28-E9DD3DD953FC}",
                              u"{G2177A33-76E3-4e2d-8E28-E9DD3DD953FC}"}) {
    // Starts non-zero so that the comparison with GUID_NULL proves a failed parse clears its
    // output.
    GUID g = zav::com::MakeGuid(u"{00000000-0000-0000-0000-000000000001}");
    EXPECT_FALSE(zav::com::ParseGuid(bad, g)) << zav::Utf16ToUtf8(bad);
    EXPECT_EQ(g, GUID_NULL);
  }
}

TEST(GuidTest, InterfaceIdsAreTheWellKnownOnes) {
  EXPECT_EQ(zav::com::GuidToString(iid_of<IUnknown>()), u"{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(zav::com::GuidToString(iid_of<IDispatch>()), u"{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(zav::com::GuidToString(iid_of<IStream>()), u"{0000000C-0000-0000-C000-000000000046}");
  EXPECT_NE(iid_of<IConnectionPoint>(), iid_of<IConnectionPointContainer>());
}

TEST(ComErrorTest, CarriesResultAndText) {
  try {
    zav::com::Check(E_NOINTERFACE);
    FAIL();
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_NOINTERFACE);
    EXPECT_EQ(e.ErrorMessage(), u"No such interface supported");
  }
  // S_FALSE is a success code, so Check hands it back instead of throwing.
  EXPECT_EQ(zav::com::Check(S_FALSE), S_FALSE);
  // A code without a known text falls back to its value in upper-case hexadecimal.
  EXPECT_EQ(_com_error(MakeHResult(0x8badf00d)).ErrorMessage(), u"Unknown error 0x8BADF00D");
}

} // namespace
