// The file registry's hive and the XML files the program reads (rules files,
// settings documents), from hostile bytes: byte 0 chooses. Even: a hive's
// text, parsed, written and parsed again (the written form reads back
// without a damaged line and writes the same); odd: an XML file as the
// file reader takes it (UTF-8, else cp1252), its tree walked and queried.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/RegistryTree.h"
#include "utility/XMLFunctions.h"

namespace {

void Hive(std::string_view text) {
  const zav::ParsedHive parsed = zav::ParseHive(text);
  const std::string written = zav::SerializeHive(*parsed.root);
  const zav::ParsedHive again = zav::ParseHive(written);
  if (again.badLines != 0 || zav::SerializeHive(*again.root) != written) __builtin_trap();
}

std::size_t Walk(const SXmlNode* node, int depth) {
  std::size_t sum = 0;
  for (; node; node = node->next) {
    if (depth > 2000) __builtin_trap(); // deeper than the parser lets through
    for (const char16_t* c = node->text; c && *c; ++c) sum += *c;
    for (const SXmlAttr* a = node->firstAttr; a; a = a->next) {
      for (const char16_t* c = a->name; c && *c; ++c) sum += *c;
      for (const char16_t* c = a->value; c && *c; ++c) sum += *c;
    }
    sum += Walk(node->firstChild, depth + 1);
  }
  return sum;
}

void Xml(std::string_view bytes) {
  static const std::string path = "/tmp/zav-fuzz-xml-" + std::to_string(::getpid()) + ".xml";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  CXMLFunctions xml;
  CMemPool pool;
  SXmlNode* root = nullptr;
  CString error;
  const bool ok = xml.ConvertXMLFileToDOM(CString::FromUtf8(path), root, pool, error);
  std::remove(path.c_str());
  if (!ok) return;
  (void)Walk(root, 0);
  std::vector<SXmlNode*> found;
  xml.ChildrenMatchingXPath(u"rules/rule", root, found, false);
  for (SXmlNode* node : found) (void)xml.getAttributeValue(node, u"name");
  (void)xml.getFirstElementWithNameAttr(root, u"x");
  (void)xml.getNodeValue(xml.getFirstElementMatchingXPath(root, u"a/b"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) Hive(bytes);
  else Xml(bytes);
  return 0;
}
