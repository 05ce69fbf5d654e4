// A settings file (INI, "profile") as a user, an installer or another program
// left it: parsed, every section and key looked up, one key written and the
// file written out and read back. Writing keeps every other line, so reading
// the written file finds what was there and what was set.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zav::ProfileDocument document = zav::ProfileDocument::Parse(bytes);
  std::size_t keys = 0;
  for (const std::u16string& section : document.SectionNames())
    for (const std::u16string& key : document.KeyNames(section)) {
      if (!document.Get(section, key)) __builtin_trap(); // a listed key has a value
      if (++keys > size) __builtin_trap();
    }
  const zav::ProfileDocument reread = zav::ProfileDocument::Parse(document.Serialize());
  if (reread.SectionNames() != document.SectionNames()) __builtin_trap();
  document.Set(u"Fuzz", u"Key", u"wert \u00e4\u20ac");
  const zav::ProfileDocument written = zav::ProfileDocument::Parse(document.Serialize());
  if (written.Get(u"Fuzz", u"Key") != std::u16string(u"wert \u00e4\u20ac")) __builtin_trap();
  for (const std::u16string& section : reread.SectionNames())
    for (const std::u16string& key : reread.KeyNames(section))
      if (!(section == u"Fuzz" && key == u"Key") && written.Get(section, key) != reread.Get(section, key))
        __builtin_trap();
  return 0;
}
