#pragma once
// The resources the demonstration server hands out by kind and name: print
// and display templates, the banner with its text and link, toolbar icons,
// the documents of the Help menu, the client settings.
#include <cstdint>
#include <string>
#include <vector>

namespace zav::server {

// Empty when the server has no such text.
std::string DemoTextResource(const std::string& kind, const std::string& name);
// Empty when the server has no such file.
std::vector<std::uint8_t> DemoBinaryResource(const std::string& kind, const std::string& name);
// A 24-bit BMP file of that size: a frame in `frame`, the inside in `fill`.
std::vector<std::uint8_t> DemoBitmap(int width, int height, std::uint32_t fill, std::uint32_t frame);

} // namespace zav::server
