#pragma once
// The expert search's two directions over the client's expression language:
// a term split into conditions of the fields a client shows (and a rest
// term), and conditions composed back into one term. Only conditions that
// stand in the term's top-level UND chain are taken out, so the rest term
// and the conditions joined by UND search what the term searched.
//
// Condition values as the client's rows hold them: "RANGE" joins the lower
// and upper bound with "|" (a leading "¾" makes a bound exclusive),
// "CHOICE" joins codes with "|", "¿" joins alternatives of one operator, and
// a text in brackets holds several words of one field.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zav::server {

struct ExpertField {
  std::string code, name;
  std::string kind; // "N…" numeric, else text
  std::vector<std::pair<std::string, std::string>> values; // code, name
};

struct ExpertCondition {
  std::string field, op, value;
  bool fuzzy = false;
};

struct ExpertSplit {
  std::vector<ExpertCondition> conditions;
  std::string rest;
  bool restFuzzy = false;
};

// takeFuzzy: a rest whose every plain word ends in "*" loses the stars and
// answers restFuzzy (the fuzzy flag taken out of the term).
ExpertSplit SplitExpertTerm(const std::string& term, const std::vector<ExpertField>& fields, bool takeFuzzy);

// The term of the rest and the conditions; fuzzy puts the flag into the
// rest's plain words. Null with a German error text for a condition the
// language cannot express.
std::optional<std::string> ComposeExpertTerm(const std::string& rest, bool fuzzy,
                                             const std::vector<ExpertCondition>& conditions, std::string& error);

} // namespace zav::server
