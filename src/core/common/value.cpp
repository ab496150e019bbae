/*
 * Implements lookups on ordered objects and the lenient reading of values. A missing member, or
 * member access on something that is not an object, leads to one shared null, so nested reads can
 * be chained without checks. Changes go through set, which looks the key up first and so keeps it
 * unique.
 */
#include "common/value.h"

namespace corvela {

const Value& null_value() {
  static const Value nothing;
  return nothing;
}

Object::Object(std::initializer_list<std::pair<std::string, Value>> members) {
  // Going through set means a repeated key keeps its first place and takes its last value: a=1,
  // b=2, a=3 gives a=3, b=2.
  for (const auto& [k, v] : members) set(k, v);
}

bool Object::contains(std::string_view key) const { return find(key) != nullptr; }

const Value* Object::find(std::string_view key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  for (auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

const Value& Object::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : null_value();
}

void Object::set(std::string key, Value value) {
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  // Appending may move the members, so pointers and references obtained earlier from find or get
  // can dangle.
  members_.emplace_back(std::move(key), std::move(value));
}

bool Object::erase(std::string_view key) {
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (it->first == key) {
      members_.erase(it);
      return true;
    }
  }
  return false;
}

// Order counts: the same members inserted in another order compare unequal.
bool Object::operator==(const Object& other) const { return members_ == other.members_; }

const Value& Value::operator[](std::string_view key) const {
  if (!is_object()) return null_value();
  return as_object().get(key);
}

bool Value::truthy() const {
  switch (kind()) {
    case Kind::Null:
      return false;
    case Kind::Bool:
      return as_bool();
    case Kind::Int:
      return as_int() != 0;
    case Kind::Real:
      // NaN differs from 0.0 and so counts as true.
      return as_real() != 0.0;
    case Kind::Text:
      return !as_text().empty();
    case Kind::DateTime:
      return true;
    case Kind::List:
      return !as_list().empty();
    case Kind::Object:
      return !as_object().empty();
  }
  return false;
}

}  // namespace corvela
