#pragma once
// A middleware hit as the output reads it: its texts, fields and
// attachments, each read from the hit when the output asks, so that a title
// list never fetches a message text.
#include "Output/OutputHit.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <memory>
#include <vector>

class CTrefferOutputHit : public IOutputHit {
 public:
  explicit CTrefferOutputHit(CComPtr<IZavTreffer> hit) : m_hit(std::move(hit)) {}
  CString Text(bool meta) override;
  CString Titel() override;
  CString SourceName() override;
  std::optional<OutputTime> Time() override;
  std::vector<CString> MutationNames() override;
  CString MeldungsKey() override;
  CString Meldungsnummer() override;
  std::vector<std::shared_ptr<IOutputAttachment>> Attachments() override;
  IZavTreffer* Treffer() const { return m_hit; }

 private:
  CComPtr<IZavTreffer> m_hit;
};

std::vector<std::shared_ptr<IOutputHit>> OutputHitsOf(const std::vector<CComPtr<IZavTreffer>>& hits);
