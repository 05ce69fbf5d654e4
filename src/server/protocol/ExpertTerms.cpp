#include "server/protocol/ExpertTerms.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zav::server {

namespace expertterms {

const std::string kExclusive = "\xC2\xBE";   // "¾" before a bound that is not included
const std::string kAlternative = "\xC2\xBF"; // "¿" between alternatives of one operator

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsWordByte(unsigned char c) { return std::isalnum(c) || c >= 0x80 || c == '_' || c == '-'; }

enum class Op { None, Adjacent, And, Or, Not };

Op OperatorOf(const std::string& word) {
  if (word.find_first_of("=<>\"") != std::string::npos) return Op::None;
  const std::string upper = Upper(word);
  if (upper == "UND" || upper == "AND") return Op::And;
  if (upper == "ODER" || upper == "OR") return Op::Or;
  if (upper == "NICHT" || upper == "NOT") return Op::Not;
  return Op::None;
}

// One operand of a chain: a bracket group, a quoted phrase or a word (a
// word may be a condition whose value is quoted), with the operator before it.
struct Item {
  Op op = Op::Adjacent;
  std::string opText;
  std::string text;
  bool group = false;
  bool phrase = false;
};

// The top-level chain of a text; null when its quotes or brackets do not close.
std::optional<std::vector<Item>> ChainOf(const std::string& text) {
  std::vector<Item> items;
  Op pending = Op::Adjacent;
  std::string pendingText;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    Item item;
    if (text[i] == ')') return std::nullopt;
    if (text[i] == '(') {
      int depth = 0;
      bool quoted = false;
      for (; i < n; ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) break;
      }
      if (i >= n) return std::nullopt;
      ++i;
      item.group = true;
    } else if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return std::nullopt;
      i = close + 1;
      item.phrase = true;
    } else {
      while (i < n && !IsSpace(text[i]) && text[i] != '(' && text[i] != ')') {
        if (text[i] == '"') {
          const std::size_t close = text.find('"', i + 1);
          if (close == std::string::npos) return std::nullopt;
          i = close;
        }
        ++i;
      }
    }
    item.text = text.substr(start, i - start);
    if (!item.group && !item.phrase) {
      if (const Op op = OperatorOf(item.text); op != Op::None) {
        pending = op;
        pendingText = item.text;
        continue;
      }
    }
    item.op = items.empty() ? Op::Adjacent : pending;
    item.opText = items.empty() ? std::string() : pendingText;
    items.push_back(std::move(item));
    pending = Op::Adjacent;
    pendingText.clear();
  }
  return items;
}

// "FIELD=value", "FIELD>=value" … of a word; ":" counts as "=".
struct RawCondition {
  std::string field, op, value;
};

std::optional<RawCondition> ConditionOf(const Item& item) {
  if (item.group || item.phrase) return std::nullopt;
  const std::string& word = item.text;
  const std::size_t at = word.find_first_of("=<>:\"");
  if (at == std::string::npos || at == 0 || word[at] == '"') return std::nullopt;
  std::size_t valueAt = at + 1;
  if ((word[at] == '<' || word[at] == '>') && valueAt < word.size() && word[valueAt] == '=') ++valueAt;
  if (valueAt >= word.size()) return std::nullopt;
  std::string op = word.substr(at, valueAt - at);
  if (op == ":") op = "=";
  return RawCondition{word.substr(0, at), op, word.substr(valueAt)};
}

bool Numeric(const ExpertField& field) { return !field.kind.empty() && field.kind[0] == 'N'; }

class FieldIndex {
 public:
  explicit FieldIndex(const std::vector<ExpertField>& fields) : m_fields(fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      m_byName.emplace(Upper(fields[i].code), i);
      m_byName.emplace(Upper(fields[i].name), i);
      for (const auto& [code, name] : fields[i].values) {
        m_byValue.emplace(Upper(code), std::pair{i, code});
        m_byValue.emplace(Upper(name), std::pair{i, code});
      }
    }
  }
  const ExpertField* Field(const std::string& name) const {
    const auto found = m_byName.find(Upper(name));
    return found == m_byName.end() ? nullptr : &m_fields[found->second];
  }
  // The field and code of a word that is one of a field's values.
  std::optional<std::pair<const ExpertField*, std::string>> Value(const std::string& word) const {
    const auto found = m_byValue.find(Upper(word));
    if (found == m_byValue.end()) return std::nullopt;
    return std::pair{&m_fields[found->second.first], found->second.second};
  }

 private:
  const std::vector<ExpertField>& m_fields;
  std::map<std::string, std::size_t> m_byName;
  std::map<std::string, std::pair<std::size_t, std::string>> m_byValue;
};

// A fuzzy value of a text field is its word with a trailing "*".
ExpertCondition MakeCondition(const ExpertField& field, const std::string& op, std::string value) {
  ExpertCondition c{field.code, op, std::move(value), false};
  const bool oneWord = c.value.find(' ') == std::string::npos && c.value.front() != '"';
  if (!Numeric(field) && oneWord && c.value.size() > 1 && c.value.back() == '*') {
    c.value.pop_back();
    c.fuzzy = true;
  }
  return c;
}

// A bracket group of one field's "=" conditions: all joined by UND give a
// text of several words, all joined by ODER a choice.
std::optional<ExpertCondition> GroupCondition(const Item& group, const FieldIndex& index) {
  const auto inner = ChainOf(group.text.substr(1, group.text.size() - 2));
  if (!inner || inner->size() < 2) return std::nullopt;
  const ExpertField* field = nullptr;
  std::vector<std::string> values;
  bool anyOr = false, anyAnd = false;
  for (std::size_t i = 0; i < inner->size(); ++i) {
    const Item& item = (*inner)[i];
    // A field the store does not search stands in a term as its values' words.
    const ExpertField* f = nullptr;
    std::string value;
    if (const auto condition = ConditionOf(item)) {
      if (condition->op != "=") return std::nullopt;
      f = index.Field(condition->field);
      value = condition->value;
    } else if (const auto known = item.phrase || item.group ? std::nullopt : index.Value(item.text)) {
      f = known->first;
      value = known->second;
    }
    if (!f || (field && f != field)) return std::nullopt;
    field = f;
    if (i > 0) {
      if (item.op == Op::Not) return std::nullopt;
      (item.op == Op::Or ? anyOr : anyAnd) = true;
    }
    values.push_back(std::move(value));
  }
  if (anyOr && anyAnd) return std::nullopt;
  std::string joined;
  for (const std::string& v : values) joined += (joined.empty() ? "" : anyOr ? "|" : " ") + v;
  return ExpertCondition{field->code, anyOr ? "CHOICE" : "=", anyOr ? joined : "(" + joined + ")", false};
}

// The text of the kept items, their operators with them.
std::string Join(const std::vector<Item>& items) {
  std::string text;
  for (const Item& item : items) {
    if (!text.empty()) text += item.op == Op::Adjacent ? " " : " " + item.opText + " ";
    text += item.text;
  }
  return text;
}

bool PlainWord(const Item& item) { return !item.group && !item.phrase && !ConditionOf(item); }

// Merges a lower and an upper bound of one field into one range.
void MergeRanges(std::vector<ExpertCondition>& conditions) {
  auto isLower = [](const std::string& op) { return op == ">=" || op == ">"; };
  auto isUpper = [](const std::string& op) { return op == "<=" || op == "<"; };
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const bool lower = isLower(conditions[i].op);
    if (!lower && !isUpper(conditions[i].op)) continue;
    for (std::size_t j = i + 1; j < conditions.size(); ++j) {
      if (conditions[j].field != conditions[i].field) continue;
      if (!(lower ? isUpper(conditions[j].op) : isLower(conditions[j].op))) continue;
      const ExpertCondition& from = lower ? conditions[i] : conditions[j];
      const ExpertCondition& to = lower ? conditions[j] : conditions[i];
      const std::string value = (from.op == ">" ? kExclusive : "") + from.value + "|" +
                                (to.op == "<" ? kExclusive : "") + to.value;
      conditions[i] = ExpertCondition{conditions[i].field, "RANGE", value, false};
      conditions.erase(conditions.begin() + static_cast<std::ptrdiff_t>(j));
      break;
    }
  }
}

} // namespace expertterms

// The helpers' names stay in their namespace: this file may share a unity unit with others.
namespace et = expertterms;

ExpertSplit SplitExpertTerm(const std::string& term, const std::vector<ExpertField>& fields, bool takeFuzzy) {
  ExpertSplit split;
  const auto chain = et::ChainOf(term);
  if (!chain) {
    split.rest = term; // the search reports what it cannot read
    return split;
  }
  const bool anyOr = std::any_of(chain->begin(), chain->end(), [](const et::Item& i) { return i.op == et::Op::Or; });
  const bool anyNot = std::any_of(chain->begin(), chain->end(), [](const et::Item& i) { return i.op == et::Op::Not; });
  const et::FieldIndex index(fields);
  std::vector<et::Item> kept;
  for (std::size_t i = 0; i < chain->size(); ++i) {
    const et::Item& item = (*chain)[i];
    // An ODER chain is one condition as a whole; what NICHT excludes stays,
    // and so does the first operand of a chain with NICHT, which it needs before it.
    const bool candidate = !anyOr && item.op != et::Op::Not && !(anyNot && i == 0);
    std::optional<ExpertCondition> found;
    if (candidate) {
      if (item.group) {
        found = et::GroupCondition(item, index);
      } else if (const auto condition = et::ConditionOf(item)) {
        if (const ExpertField* field = index.Field(condition->field))
          found = et::MakeCondition(*field, condition->op, condition->value);
      } else if (!item.phrase) {
        if (const auto value = index.Value(item.text)) found = ExpertCondition{value->first->code, "=", value->second};
      }
    }
    if (found) {
      split.conditions.push_back(std::move(*found));
    } else {
      kept.push_back(item);
      if (kept.size() == 1) kept.front().op = et::Op::Adjacent;
    }
  }
  et::MergeRanges(split.conditions);
  if (takeFuzzy) {
    std::vector<et::Item*> words;
    for (et::Item& item : kept)
      if (et::PlainWord(item)) words.push_back(&item);
    const bool starred = !words.empty() && std::all_of(words.begin(), words.end(), [](const et::Item* w) {
      return w->text.size() > 1 && w->text.back() == '*';
    });
    if (starred) {
      for (et::Item* w : words) w->text.pop_back();
      split.restFuzzy = true;
    }
  }
  split.rest = et::Join(kept);
  return split;
}

namespace expertterms {

// A value as one word of the expression language: quoted when it holds more.
std::string Quoted(std::string value) {
  std::erase(value, '"');
  const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return IsWordByte(static_cast<unsigned char>(c)) || c == '*';
  });
  return plain ? value : "\"" + value + "\"";
}

std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  std::erase(pieces, std::string());
  return pieces;
}

const std::set<std::string> kSearchedFields = {"TITEL", "TEXT", "QUELLE", "RESSORT", "STICHWORT"};

class Composer {
 public:
  explicit Composer(std::string& error) : m_error(error) {}

  // One condition of a field; the fields the store does not search give their value as a word.
  std::optional<std::string> Condition(const std::string& field, const std::string& op, std::string value,
                                       bool fuzzy) {
    if (fuzzy && field != "DATUM" && value.find(' ') == std::string::npos && value.back() != '*') value += '*';
    if (field == "DATUM") {
      static const std::set<std::string> kOps = {"=", ">=", "<=", ">", "<"};
      if (!kOps.count(op)) return Fail("Der Vergleich \"" + op + "\" ist für das Datum nicht möglich.");
      return "DATUM" + op + Quoted(value);
    }
    if (op != "=") return Fail("Das Feld " + field + " kennt nur den Vergleich =.");
    if (kSearchedFields.count(field)) return field + "=" + Quoted(value);
    return Quoted(value);
  }

  std::optional<std::string> Alternatives(const std::string& field, const std::string& op,
                                          const std::vector<std::string>& values, bool fuzzy) {
    std::string joined;
    for (const std::string& v : values) {
      auto one = Condition(field, op, v, fuzzy);
      if (!one) return std::nullopt;
      joined += (joined.empty() ? "" : " ODER ") + *one;
    }
    return values.size() > 1 ? "(" + joined + ")" : joined;
  }

  // A text in brackets: its words and phrases each a condition of the field, its operators kept.
  std::optional<std::string> Words(const std::string& field, const std::string& text, bool fuzzy) {
    const auto inner = ChainOf(text.substr(1, text.size() - 2));
    if (!inner || inner->empty()) return Condition(field, "=", text, fuzzy);
    std::string joined;
    for (const Item& item : *inner) {
      if (item.group) return Fail("Ein Feldwert darf keine Klammern enthalten.");
      auto one = Condition(field, "=", item.text, fuzzy);
      if (!one) return std::nullopt;
      if (!joined.empty()) joined += item.op == Op::Adjacent ? " " : " " + item.opText + " ";
      joined += *one;
    }
    return inner->size() > 1 ? "(" + joined + ")" : joined;
  }

  std::optional<std::string> Fail(std::string text) {
    m_error = std::move(text);
    return std::nullopt;
  }

 private:
  std::string& m_error;
};

// The rest term with the fuzzy flag in its plain words.
std::string FuzzyRest(const std::string& rest) {
  auto chain = ChainOf(rest);
  if (!chain) return rest;
  for (Item& item : *chain)
    if (PlainWord(item) && item.text.back() != '*') item.text += '*';
  return Join(*chain);
}

} // namespace expertterms

std::optional<std::string> ComposeExpertTerm(const std::string& rest, bool fuzzy,
                                             const std::vector<ExpertCondition>& conditions, std::string& error) {
  std::vector<std::string> parts;
  if (!rest.empty()) {
    const std::string text = fuzzy ? et::FuzzyRest(rest) : rest;
    const auto chain = et::ChainOf(text);
    const bool anyOr =
        chain && std::any_of(chain->begin(), chain->end(), [](const et::Item& i) { return i.op == et::Op::Or; });
    parts.push_back(anyOr ? "(" + text + ")" : text);
  }
  et::Composer composer(error);
  for (const ExpertCondition& c : conditions) {
    const std::string field = et::Upper(c.field);
    if (c.value.empty()) continue;
    std::optional<std::string> part;
    if (c.op == "CHOICE") {
      const auto codes = et::SplitAt(c.value, "|");
      if (codes.empty()) continue;
      part = composer.Alternatives(field, "=", codes, false);
    } else if (c.op == "RANGE") {
      const std::size_t bar = c.value.find('|');
      const std::string from = c.value.substr(0, bar);
      const std::string to = bar == std::string::npos ? std::string() : c.value.substr(bar + 1);
      auto bound = [&](const std::string& b, const char* inclusive, const char* exclusive) {
        const bool open = b.compare(0, et::kExclusive.size(), et::kExclusive) == 0;
        return composer.Condition(field, open ? exclusive : inclusive, open ? b.substr(et::kExclusive.size()) : b, false);
      };
      std::string joined;
      if (!from.empty()) {
        part = bound(from, ">=", ">");
        if (!part) return std::nullopt;
        joined = *part;
      }
      if (!to.empty()) {
        part = bound(to, "<=", "<");
        if (!part) return std::nullopt;
        joined += (joined.empty() ? "" : " UND ") + *part;
      }
      if (joined.empty()) continue;
      part = joined;
    } else if (c.value.find(et::kAlternative) != std::string::npos) {
      part = composer.Alternatives(field, c.op.empty() ? "=" : c.op, et::SplitAt(c.value, et::kAlternative), c.fuzzy);
    } else if (c.value.size() >= 2 && c.value.front() == '(' && c.value.back() == ')') {
      part = composer.Words(field, c.value, c.fuzzy);
    } else {
      part = composer.Condition(field, c.op.empty() ? "=" : c.op, c.value, c.fuzzy);
    }
    if (!part) return std::nullopt;
    parts.push_back(*part);
  }
  std::string expression;
  for (const std::string& p : parts) expression += (expression.empty() ? "" : " UND ") + p;
  return expression;
}

} // namespace zav::server
