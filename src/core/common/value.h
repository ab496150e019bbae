#pragma once
// A table cell or a piece of plain data: null, boolean, integer, real, text,
// date-time, list or object (members kept in insertion order).
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corvela {

// A point in time with microsecond precision. `offset_minutes` empty means a
// naive (zone-less) date-time; otherwise `micros` is UTC and the offset is the
// zone in which the value is written.
struct DateTime {
  int64_t micros = 0;
  std::optional<int> offset_minutes;

  bool operator==(const DateTime&) const = default;
};

class Value;
using List = std::vector<Value>;

// Ordered members; lookups are linear, objects here are small.
class Object {
 public:
  Object() = default;
  Object(std::initializer_list<std::pair<std::string, Value>> members);

  bool contains(std::string_view key) const;
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // The member's value, or null when absent.
  const Value& get(std::string_view key) const;
  // Replaces the member where it stands, or appends it.
  void set(std::string key, Value value);
  bool erase(std::string_view key);

  // Defined after Value: clang instantiates them where they stand, and Value
  // is still incomplete here.
  using Membros = std::vector<std::pair<std::string, Value>>;
  size_t size() const;
  bool empty() const;
  Membros::const_iterator begin() const;
  Membros::const_iterator end() const;
  Membros::iterator begin();
  Membros::iterator end();
  bool operator==(const Object&) const;

 private:
  Membros members_;
};

class Value {
 public:
  // GCC's -Wshadow takes these scoped enumerators for the global List and Object types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Kind { Null, Bool, Int, Real, Text, DateTime, List, Object };
#pragma GCC diagnostic pop

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<int64_t>(i)) {}
  Value(long i) : data_(static_cast<int64_t>(i)) {}
  Value(long long i) : data_(static_cast<int64_t>(i)) {}
  Value(unsigned i) : data_(static_cast<int64_t>(i)) {}
  Value(unsigned long i) : data_(static_cast<int64_t>(i)) {}
  Value(double d) : data_(d) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(DateTime t) : data_(t) {}
  Value(List l) : data_(std::move(l)) {}
  Value(Object o) : data_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_int() const { return kind() == Kind::Int; }
  bool is_real() const { return kind() == Kind::Real; }
  bool is_number() const { return is_int() || is_real(); }
  bool is_text() const { return kind() == Kind::Text; }
  bool is_datetime() const { return kind() == Kind::DateTime; }
  bool is_list() const { return kind() == Kind::List; }
  bool is_object() const { return kind() == Kind::Object; }

  bool as_bool() const { return std::get<bool>(data_); }
  int64_t as_int() const { return std::get<int64_t>(data_); }
  double as_real() const { return std::get<double>(data_); }
  // An integer or a real as a real.
  double as_number() const { return is_int() ? static_cast<double>(as_int()) : as_real(); }
  const std::string& as_text() const { return std::get<std::string>(data_); }
  const DateTime& as_datetime() const { return std::get<DateTime>(data_); }
  const List& as_list() const { return std::get<List>(data_); }
  List& as_list() { return std::get<List>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // Object member access; null when this is not an object or lacks the member.
  const Value& operator[](std::string_view key) const;

  // Python-like truth: null, false, 0, 0.0, "", [] and {} are empty.
  bool truthy() const;

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, DateTime, List, Object> data_;
};

inline size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline Object::Membros::const_iterator Object::begin() const { return members_.begin(); }
inline Object::Membros::const_iterator Object::end() const { return members_.end(); }
inline Object::Membros::iterator Object::begin() { return members_.begin(); }
inline Object::Membros::iterator Object::end() { return members_.end(); }

const Value& null_value();

}  // namespace corvela
