#include "app/settings/ParameterStore.h"

#include "app/settings/ParameterTables.h"
#include "app/secrets/SecretStore.h"
#include "uikit/Strings.h"

#include <cwctype>

namespace {

constexpr LONG kUnknownDword = -1;
constexpr COLORREF kUnknownColor = 0x808080;
constexpr COLORREF kCustomColorDefault = 0xFFFFFF;
constexpr COLORREF kPrio34Default = 0x804000;
constexpr DWORD kDDUserOptionsFallback = 0x21100000;

bool IsPasswordOption(int id) { return id == kStrFtpPassword || id == kStrNevoImapPassword; }

// Numeric options outside the table (or in it but handled by rule); the
// Kiv-dependent ones are resolved by the caller.
struct SpecialDword {
  int id;
  const char16_t* name;
};
constexpr SpecialDword kSpecialDwords[] = {
    {37, u"Prefs\\MessageFormat"},          {93, u"Prefs\\NevoMessageFormat"},
    {62, u"Prefs\\FMToolbarIconMode"},      {63, u"Prefs\\FMToolbarListTextMode"},
    {66, u"Prefs\\FMTitleStatus"},          {67, u"Prefs\\FMListTextMode"},
    {74, u"Prefs\\ExtraFeaturesBubbleHint"}, {75, u"Prefs\\DDUserOptions"},
    {76, u"Prefs\\DDShowOptionsTL"},        {77, u"Prefs\\DDShowOptionsPicture"},
    {78, u"Prefs\\DDShowOptionsGraphic"},   {81, u"Prefs\\AblageSendMail"},
    {87, u"Prefs\\UserProfileAvailable"},   {103, u"Prefs\\NevoStartModeCheck"},
    {104, u"Prefs\\NevoCloseModeCheck"},    {111, u"Prefs\\NevoModeForceCheck"},
};

const SpecialDword* FindSpecial(int id) {
  for (const SpecialDword& s : kSpecialDwords)
    if (s.id == id) return &s;
  return nullptr;
}

// [ZAV] DDUSEROPTIONS as "%X" reads it: leading hex digits (an optional 0x
// before them), blanks around the text ignored; nothing, or 0, falls back.
DWORD DDUserOptionsDefault() {
  CString text = CRegistry::GetPrivateProfileStringEx(u"ZAV", u"DDUSEROPTIONS", u"");
  text.Trim();
  std::u16string_view digits = text.str();
  if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) digits.remove_prefix(2);
  DWORD value = 0;
  std::size_t used = 0;
  for (char16_t c : digits) {
    int nibble;
    if (c >= u'0' && c <= u'9') nibble = c - u'0';
    else if (c >= u'a' && c <= u'f') nibble = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') nibble = c - u'A' + 10;
    else break;
    value = (value << 4) | static_cast<DWORD>(nibble);
    ++used;
  }
  return used == 0 || value == 0 ? kDDUserOptionsFallback : value;
}

// The print footer in the user-interface language (the "&" are page codes).
CString LocalisedFooter() {
  switch (zui::language()) {
    case zui::Language::English: return u"&s&bPage &p of &P";
    case zui::Language::French: return u"&s&bPage &p de &P";
    case zui::Language::Italian: return u"&s&bPagina &p da &P";
    case zui::Language::German: break;
  }
  return u"&s&bSeite &p von &P";
}

const char16_t kOxaFooter[] = u"&u&bSeite &p von &P";

} // namespace

CParameterStore::CParameterStore() = default;
CParameterStore::~CParameterStore() = default;

bool CParameterStore::Open(const CString& path) {
  m_settings.reset();
  m_rootPath = path;
  m_userName.Empty();
  m_settings = std::make_unique<CRegistry>(path);
  InvalidateOutputCaches();
  return true;
}

int CParameterStore::SetUser(const CString& userName, IUnknown* user) {
  m_user = user; // CComPtr adds the new reference before releasing the old
  if (!m_settings) return 0;
  InvalidateOutputCaches();
  m_userName = userName;
  return m_settings->SetUser(userName);
}

int CParameterStore::ResetUser() {
  m_user.Release();
  if (!m_settings) return 0;
  m_userName.Empty();
  return m_settings->SetUser(CString());
}

CString CParameterStore::DumpRegistry() { return m_settings ? m_settings->RecurseEnumKeys() : CString(); }

DWORD CParameterStore::ReadDword(const char16_t* name, DWORD def, bool defaultOnly) {
  DWORD value = def;
  if (m_settings && !defaultOnly) m_settings->ReadDWORD(name, value);
  return value;
}

// Earlier versions of the program wrote these numbers as text: a value of
// either form counts (a number is never read as text), and the next write
// stores the number.
DWORD CParameterStore::ReadDwordOrText(const char16_t* name, DWORD def) {
  if (!m_settings) return def;
  CString text;
  m_settings->ReadString(name, text);
  bool ok = false;
  const qulonglong parsed = QString::fromStdU16String(text.str()).trimmed().toULongLong(&ok);
  if (ok && parsed <= 0xFFFFFFFFull) return static_cast<DWORD>(parsed);
  DWORD value = def;
  m_settings->ReadDWORD(name, value);
  return value;
}

void CParameterStore::WriteOrDelete(const char16_t* name, DWORD value, DWORD def) {
  if (!m_settings) return;
  if (value == def) m_settings->DeleteValue(name);
  else m_settings->WriteDWORD(name, value);
}

std::optional<LONG> CParameterStore::SpecialDwordDefault(int id) const {
  switch (id) {
    case 37:
    case 93: return IsKiv() ? 9 : 5;
    case 62:
    case 63:
    case 66:
    case 67:
    case 87: return 0;
    case 74:
    case 76:
    case 77:
    case 78:
    case 81: return 1;
    case 75: return static_cast<LONG>(DDUserOptionsDefault());
    case 103:
    case 104:
    case 111: return IsKiv() ? 0 : 1;
    default: return std::nullopt;
  }
}

DWORD CParameterStore::Get_DWORD(int id, bool defaultOnly) {
  if (id == kParamPaneMaximized) return 0;
  if (id != kParamMessageFormat && id != kParamNevoMessageFormat) {
    if (const DwordOption* option = FindDwordOption(id))
      return ReadDword(option->name, static_cast<DWORD>(option->def), defaultOnly);
  }
  const SpecialDword* special = FindSpecial(id);
  if (!special) return static_cast<DWORD>(kUnknownDword);
  DWORD value = ReadDword(special->name, static_cast<DWORD>(*SpecialDwordDefault(id)), defaultOnly);
  // Format 9 exists only in the Kiv edition.
  if ((id == kParamMessageFormat || id == kParamNevoMessageFormat) && !IsKiv() && value == 9) value = 5;
  return value;
}

void CParameterStore::Put_DWORD(int id, DWORD value) {
  if (!m_settings || id == kParamPaneMaximized) return;
  if (id != kParamMessageFormat && id != kParamNevoMessageFormat) {
    if (const DwordOption* option = FindDwordOption(id)) {
      WriteOrDelete(option->name, value, static_cast<DWORD>(option->def));
      return;
    }
  }
  // Rule-based options are always written: their defaults depend on the
  // edition and the installation, which may change under a stored value.
  if (const SpecialDword* special = FindSpecial(id)) m_settings->WriteDWORD(special->name, value);
}

LONG CParameterStore::Get_DWORDDefault(int id) const {
  const DwordOption* option = FindDwordOption(id);
  return option ? option->def : kUnknownDword;
}

CString CParameterStore::Get_DWORDValueName(int id) const {
  const DwordOption* option = FindDwordOption(id);
  return option ? CString(option->name) : CString();
}

CString CParameterStore::Get_StringValueName(int id) const {
  const StringOption* option = FindStringOption(id);
  return option ? CString(option->name) : CString();
}

CString CParameterStore::Get_StringDefault(int id) const {
  const StringOption* option = FindStringOption(id);
  return option ? CString(option->def) : CString();
}

CString CParameterStore::Get_String(int id, bool defaultOnly) {
  const StringOption* option = FindStringOption(id);
  if (!option) return CString();
  CString value = option->def;
  switch (id) {
    case kStrPrintHeader:
      if (IsKiv()) value = u"Brisel kiv-Direct&b&d";
      break;
    case kStrPrintFooter: value = IsOxa() ? CString(kOxaFooter) : LocalisedFooter(); break;
    case kStrEmailConnection: value = IsKiv() ? u"IMAP" : u"MAPI"; break;
    case kStrNevoImapServer: {
      // An installation-wide server overrides whatever the user chose.
      CString server = CRegistry::GetPrivateProfileStringEx(u"NEVO", u"IMAP_SMTP_SERVER", u"");
      if (!server.IsEmpty()) return server;
      break;
    }
    default: break;
  }
  if (!m_settings || defaultOnly) return value;
  if (IsPasswordOption(id)) {
    CString stored = ReadPassword(option->name);
    return stored.IsEmpty() ? value : stored;
  }
  m_settings->ReadString(option->name, value);
  return value;
}

void CParameterStore::Put_String(int id, const CString& value) {
  const StringOption* option = FindStringOption(id);
  if (!option || !m_settings) return;
  if (IsPasswordOption(id)) {
    WritePassword(option->name, value);
    return;
  }
  const CString def = (id == kStrPrintFooter && IsOxa()) ? CString(kOxaFooter) : CString(option->def);
  if (value == def) m_settings->DeleteValue(option->name);
  else m_settings->WriteString(option->name, value);
}

CString CParameterStore::SecretKey(const CString& valueName) const {
  CString key = m_rootPath;
  if (!m_userName.IsEmpty()) key += u"\\" + m_userName;
  return key + u"\\" + valueName;
}

// A value still in the settings (written in clear by an earlier version) is
// moved into the secret store at this first read and removed from the file.
CString CParameterStore::ReadPassword(const CString& valueName) {
  ISecretStore* secrets = Secrets();
  if (secrets) {
    if (std::optional<CString> secret = secrets->Lookup(SecretKey(valueName))) return *secret;
  }
  CString legacy;
  m_settings->ReadString(valueName.c_str(), legacy);
  if (!legacy.IsEmpty() && secrets && secrets->Store(SecretKey(valueName), legacy))
    m_settings->DeleteValue(valueName.c_str());
  return legacy;
}

void CParameterStore::WritePassword(const CString& valueName, const CString& value) {
  // Whatever happens below, no password stays in the settings file.
  m_settings->DeleteValue(valueName.c_str());
  ISecretStore* secrets = Secrets();
  if (!secrets) return;
  if (value.IsEmpty()) secrets->Remove(SecretKey(valueName));
  else secrets->Store(SecretKey(valueName), value);
}

COLORREF CParameterStore::ColorDefault(int id, bool& known) const {
  known = true;
  if (const ColorOption* option = FindColorOption(id)) return ColorOptionDefault(*option);
  if (id == 17 || id == 72) {
    if (!IsOxa()) return kPrio34Default;
    return static_cast<COLORREF>(
        CRegistry::GetPrivateProfileLong(u"USERTYPE", id == 17 ? u"PRIO34COLOR" : u"PRIO34COLOREXTSEARCH", 0));
  }
  known = false;
  return kUnknownColor;
}

namespace {
CString ColorValueName(int id) {
  if (id == 17) return u"Prefs\\Color\\MSGPRIO34";
  if (id == 72) return u"Prefs\\Color\\MSGPRIO34EXTSEARCH";
  const ColorOption* option = FindColorOption(id);
  return CString(u"Prefs\\Color\\") + CString(option->name).Mid(5); // "Color" is not part of the name
}
} // namespace

COLORREF CParameterStore::Get_Color(int id, bool defaultOnly) {
  bool known = false;
  const COLORREF def = ColorDefault(id, known);
  if (!known) return def;
  return ReadDword(ColorValueName(id).c_str(), def, defaultOnly);
}

void CParameterStore::Put_Color(int id, COLORREF colour) {
  bool known = false;
  const COLORREF def = ColorDefault(id, known);
  if (known) WriteOrDelete(ColorValueName(id).c_str(), colour, def);
}

namespace {
CString CustomColorName(int n) { return CString::Formatted(u"Prefs\\CustomColors\\CustomColor%d", n); }
} // namespace

COLORREF CParameterStore::Get_CustomColor(int n, bool defaultOnly) {
  return ReadDword(CustomColorName(n).c_str(), kCustomColorDefault, defaultOnly);
}

void CParameterStore::Put_CustomColor(int n, COLORREF colour) {
  WriteOrDelete(CustomColorName(n).c_str(), colour, kCustomColorDefault);
}

ParameterRect CParameterStore::Get_Rect(int id) {
  const RectOption* option = FindRectOption(id);
  if (!option) return {};
  const CString name = option->name;
  auto part = [&](const char16_t* side, LONG def) {
    return static_cast<LONG>(ReadDword((name + u"\\" + side).c_str(), static_cast<DWORD>(def), false));
  };
  return {part(u"left", option->left), part(u"top", option->top), part(u"right", option->right),
          part(u"bottom", option->bottom)};
}

void CParameterStore::Put_Rect(int id, const ParameterRect& rect) {
  const RectOption* option = FindRectOption(id);
  if (!option || !m_settings) return;
  const CString name = option->name;
  m_settings->WriteDWORD((name + u"\\left").c_str(), static_cast<DWORD>(rect.left));
  m_settings->WriteDWORD((name + u"\\top").c_str(), static_cast<DWORD>(rect.top));
  m_settings->WriteDWORD((name + u"\\right").c_str(), static_cast<DWORD>(rect.right));
  m_settings->WriteDWORD((name + u"\\bottom").c_str(), static_cast<DWORD>(rect.bottom));
}

bool CParameterStore::Get_DDAllowBrowserDrop() {
  const DWORD value = Get_DWORD(kParamDDAllowBrowserDrop);
  if (value != 2) return value != 0;
  return CRegistry::GetPrivateProfileLong(u"ZAV", u"DDPREFETCHPICTURE", 0) != 0;
}
