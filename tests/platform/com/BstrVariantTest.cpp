/*
 * Checks who owns strings and references in the BSTR and VARIANT functions and in their wrappers
 * CComBSTR and CComVariant. Strings are compared by content and by pointer, to tell a copy from a
 * handover. For interface pointers, CountedUnknown makes each reference taken or released visible
 * as a number.
 */
#include "platform/com/Com.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(BstrTest, LengthPrefixAndTerminator) {
  BSTR text = SysAllocString(u"Treffer");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 7u);
  EXPECT_EQ(SysStringByteLen(text), 14u);
  EXPECT_EQ(text[7], u'\0');
  SysFreeString(text);

  const char16_t withNul[] = {u'a', u'\0', u'b'};
  // The length is stored and not searched for, so a NUL in the middle does not end the string.
  BSTR embedded = SysAllocStringLen(withNul, 3);
  EXPECT_EQ(zav::com::BstrView(embedded), std::u16string_view(withNul, 3));
  SysFreeString(embedded);

  // Three bytes hold one whole character; the character length rounds down while the byte length
  // stays exact.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);
}

TEST(BstrTest, NullCountsAsEmpty) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_TRUE(zav::com::BstrView(nullptr).empty());
  SysFreeString(nullptr);
  // A null source with a length is no error: it allocates that many zeroed characters for the
  // caller to fill.
  BSTR zeroed = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(SysStringLen(zeroed), 3u);
  EXPECT_EQ(zeroed[0], u'\0');
  SysFreeString(zeroed);
}

TEST(BstrTest, ReAllocReplacesAndFreesTheOldString) {
  BSTR text = SysAllocString(u"alt");
  EXPECT_EQ(SysReAllocString(&text, u"neuer Text"), TRUE);
  EXPECT_EQ(zav::com::BstrView(text), u"neuer Text");
  EXPECT_EQ(SysReAllocStringLen(&text, u"abcdef", 2), TRUE);
  EXPECT_EQ(zav::com::BstrView(text), u"ab");
  EXPECT_EQ(SysReAllocString(&text, nullptr), TRUE);
  EXPECT_EQ(text, nullptr);
}

TEST(BstrTest, OwningWrapperCopiesMovesAndHandsOut) {
  CComBSTR a(u"Suche");
  CComBSTR b = a;
  // Different pointers show a real copy; with a shared one both destructors would free the same
  // string.
  EXPECT_NE(a.m_str, b.m_str);
  EXPECT_EQ(b, u"Suche");
  CComBSTR c = std::move(a);
  EXPECT_EQ(a.m_str, nullptr);
  EXPECT_EQ(c.Length(), 5u);

  BSTR out = nullptr;
  ASSERT_EQ(c.CopyTo(&out), S_OK);
  EXPECT_EQ(zav::com::BstrView(out), u"Suche");
  SysFreeString(out);

  // An [out] parameter filled twice through operator& must not leak the first string.
  CComBSTR target;
  *&target = SysAllocString(u"eins");
  *&target = SysAllocString(u"zwei");
  EXPECT_EQ(target, u"zwei");

  // Detach passes ownership to the caller and Attach takes it back, so no SysFreeString is needed
  // here.
  BSTR detached = target.Detach();
  EXPECT_EQ(target.m_str, nullptr);
  target.Attach(detached);
  EXPECT_EQ(target.ToString(), u"zwei");
  EXPECT_EQ(CComBSTR().CopyTo(nullptr), E_POINTER);
}

// Counts references so VARIANT ownership can be checked.
class CountedUnknown final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Does not delete at zero, because the tests keep the object on the stack and read refs
  // afterwards.
  ULONG Release() override { return --refs; }
  std::atomic<ULONG> refs{1};
};

TEST(VariantTest, CopyAndClearOwnStringsAndReferences) {
  CountedUnknown object;
  VARIANT source;
  VariantInit(&source);
  EXPECT_EQ(source.vt, VT_EMPTY);
  source.vt = VT_UNKNOWN;
  source.punkVal = &object;
  // A VARIANT owns a reference, and setting the fields by hand does not take one. The count goes
  // from 1 to 2 here and to 3 with the copy.
  object.AddRef();

  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(object.refs, 3u);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(copy.vt, VT_EMPTY);
  EXPECT_EQ(object.refs, 2u);

  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"Meldung");
  // Copying over a VARIANT that holds a reference releases it first.
  ASSERT_EQ(VariantCopy(&source, &text), S_OK);
  EXPECT_EQ(object.refs, 1u);
  // The string was duplicated, so both VARIANTs are cleared below.
  EXPECT_NE(source.bstrVal, text.bstrVal);
  EXPECT_EQ(zav::com::BstrView(source.bstrVal), u"Meldung");
  VariantClear(&source);
  VariantClear(&text);
}

TEST(VariantTest, UnsupportedTypesAreRefusedUntouched) {
  VARIANT v;
  VariantInit(&v);
  v.vt = 0x4000 | VT_BSTR; // by reference: not part of the subset
  // Refusing must leave the type as it was; resetting it to VT_EMPTY would hide that nothing was
  // released.
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(v.vt, 0x4000 | VT_BSTR);
  VARIANT dest;
  VariantInit(&dest);
  EXPECT_EQ(VariantCopy(&dest, &v), DISP_E_BADVARTYPE);
  EXPECT_EQ(dest.vt, VT_EMPTY);
}

TEST(VariantTest, WrapperTypesAndLifetimes) {
  CountedUnknown object;
  {
    CComVariant i4(LONG(-7)), ui2(USHORT(65535)), ui4(ULONG(4000000000u)), str(u"Text"), unk(&object);
    EXPECT_EQ(i4.vt, VT_I4);
    EXPECT_EQ(i4.lVal, -7);
    EXPECT_EQ(ui2.vt, VT_UI2);
    EXPECT_EQ(ui2.uiVal, 65535);
    EXPECT_EQ(ui4.vt, VT_UI4);
    EXPECT_EQ(ui4.ulVal, 4000000000u);
    EXPECT_EQ(str.vt, VT_BSTR);
    // One reference is the object's own, one is held by unk. The copy in the array below makes
    // three.
    EXPECT_EQ(object.refs, 2u);
    CComVariant copies[] = {str, unk, CComVariant::Error(E_OUTOFMEMORY)};
    EXPECT_EQ(object.refs, 3u);
    EXPECT_EQ(copies[2].vt, VT_ERROR);
    EXPECT_EQ(copies[2].scode, E_OUTOFMEMORY);
    // A move hands the reference over, so the count stays 3 and the source is left empty.
    CComVariant moved = std::move(copies[1]);
    EXPECT_EQ(copies[1].vt, VT_EMPTY);
    EXPECT_EQ(object.refs, 3u);
    VARIANT out;
    VariantInit(&out);
    // The reference now belongs to out, and clearing out releases it.
    ASSERT_EQ(moved.Detach(&out), S_OK);
    EXPECT_EQ(moved.vt, VT_EMPTY);
    VariantClear(&out);
    EXPECT_EQ(object.refs, 2u);
    // Assigning replaces the type as well: the string gives way to a number.
    str = i4;
    EXPECT_EQ(str.vt, VT_I4);
  }
  // The wrappers have released what they held at the end of the block, which leaves the object's
  // own reference.
  EXPECT_EQ(object.refs, 1u);
}

} // namespace
