#pragma once
// Small PDF documents for the demo messages' attachments: A4 pages of text
// in a standard font, optionally protected by a user password (the standard
// security handler, revision 3 with a 128-bit key).
#include <cstdint>
#include <string>
#include <vector>

namespace zav::server {

struct DemoPdfPage {
  std::string heading;            // UTF-8; characters outside Latin-1 become '?'
  std::vector<std::string> lines; // body lines
};

struct DemoPdfOptions {
  std::string title;
  std::string userPassword; // empty: no protection
  std::string ownerPassword = "zav-owner";
};

std::vector<std::uint8_t> MakeDemoPdf(const std::vector<DemoPdfPage>& pages, const DemoPdfOptions& options);
// A document of count numbered pages, each with a heading and some lines.
std::vector<std::uint8_t> MakeNumberedDemoPdf(const std::string& title, int count,
                                              const std::string& userPassword = {});

} // namespace zav::server
