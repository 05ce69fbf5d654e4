#pragma once
// The named things of messages (persons, places, organisations) as their
// attributes name them ("ORT=Berlin", "PERSON=…", "ORGANISATION=…"), counted
// over a set of messages and grouped by kind.
#include <cstdint>
#include <string>
#include <vector>

namespace zav::server {

struct MessageEntity {
  std::string type; // "P" person, "O" location, "G" organisation
  std::string name;
  bool operator==(const MessageEntity&) const = default;
};

// The entities one message names, each once, in attribute order.
std::vector<MessageEntity> EntitiesOf(const std::vector<std::string>& attributes);

struct EntityCount {
  MessageEntity entity;
  std::int64_t messages = 0;
};

// Kinds in the order Person, Ort, Organisation; within a kind the most named first, then by name.
std::vector<EntityCount> CountEntities(const std::vector<std::vector<MessageEntity>>& perMessage);

} // namespace zav::server
