/*
 * Reads JSON by recursive descent in a single pass, with pos_ as the position that all the
 * Parser's methods share. parseValue picks a method by the next character, and parseObject and
 * parseArray call parseValue again for what they hold. When one of the parse methods returns false
 * the whole parse is over: nothing backs up and tries again, and parseJson drops the half-filled
 * value.
 */
#include "tools/tambril-host/JsonValue.h"

#include <cstdlib>

#include "framework/Utf8.h"

namespace zqlhostcli {
namespace {

// Bounds the recursion, so that deep nesting fails cleanly instead of using up the stack. The
// outermost value has depth 0, so 65 nested arrays are accepted and a 66th is refused.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool parseDocument(JsonValue& value) {
    if (!parseValue(value, 0)) return false;
    // Space may follow the value but nothing else may: "1 2" fails here because pos_ stops at the
    // 2.
    skipSpace();
    return pos_ == text_.size();
  }

 private:
  bool parseValue(JsonValue& value, int depth) {
    if (depth > kMaxDepth) return false;
    skipSpace();
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_]) {
      case '{':
        return parseObject(value, depth);
      case '[':
        return parseArray(value, depth);
      case '"':
        value.type = JsonValue::Type::String;
        return parseString(value.text);
      case 't':
        value.type = JsonValue::Type::Bool;
        value.boolean = true;
        return literal("true");
      case 'f':
        value.type = JsonValue::Type::Bool;
        // boolean keeps its default of false, which holds because each caller passes a freshly
        // made value. The null case relies on the same for its type.
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return parseNumber(value);
    }
  }

  bool parseObject(JsonValue& value, int depth) {
    value.type = JsonValue::Type::Object;
    ++pos_;
    skipSpace();
    if (take('}')) return true;
    do {
      skipSpace();
      std::string name;
      // A name is required after each comma as well, so {"a":1,} is refused here.
      if (pos_ >= text_.size() || text_[pos_] != '"' || !parseString(name)) return false;
      skipSpace();
      if (!take(':')) return false;
      JsonValue member;
      if (!parseValue(member, depth + 1)) return false;
      // Repeated names are all kept, in document order; find then returns the first.
      value.members.emplace_back(std::move(name), std::move(member));
      skipSpace();
    } while (take(','));
    return take('}');
  }

  bool parseArray(JsonValue& value, int depth) {
    value.type = JsonValue::Type::Array;
    ++pos_;
    skipSpace();
    if (take(']')) return true;
    do {
      JsonValue item;
      // For "[1,]" this call meets the closing bracket, takes it for a number without digits and
      // fails, so a trailing comma is refused.
      if (!parseValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      skipSpace();
    } while (take(','));
    return take(']');
  }

  bool parseString(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      // Control characters must be written as escapes. Without the cast, bytes of 0x80 and above
      // would be negative where char is signed, and UTF-8 text would be refused.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          if (!parseUnicodeEscape(out)) return false;
          break;
        default:
          return false;
      }
    }
    return false;
  }

  // Reads exactly four hexadecimal digits, four bits at a time, so "00e9" gives 0xE9. pos_ ends up
  // behind the last digit.
  bool hex4(unsigned& code) {
    if (pos_ + 4 > text_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  bool parseUnicodeEscape(std::string& out) {
    unsigned code = 0;
    if (!hex4(code)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {  // a surrogate pair
      unsigned low = 0;
      if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      // A low half with no high half before it is no character.
      return false;
    }
    zql::appendUtf8(out, code);
    return true;
  }

  // The JSON number grammar, converted by strtod.
  bool parseNumber(JsonValue& value) {
    const std::size_t start = pos_;
    take('-');
    // A leading zero stands alone: of "012" only the 0 is taken, and the caller then fails on the
    // "12" left over.
    if (!take('0') && !digits()) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    // strtod needs a terminating zero, which a view does not have. It also accepts forms that JSON
    // does not, such as "inf", so the grammar is checked before it runs.
    const std::string token(text_.substr(start, pos_ - start));
    value.type = JsonValue::Type::Number;
    value.number = std::strtod(token.c_str(), nullptr);
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool literal(std::string_view word) {
    // pos_ is never beyond the end of the text, so substr cannot throw; near the end it gives a
    // shorter piece, which does not match.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void skipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Only a view, so the text must outlive the Parser.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const JsonValue* JsonValue::find(std::string_view name) const {
  // A value that is no object has no members and falls through to null. The pointer returned
  // points into this value and is good only while members stays unchanged.
  for (const auto& [key, value] : members) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view text) {
  JsonValue value;
  Parser parser(text);
  if (!parser.parseDocument(value)) return std::nullopt;
  return value;
}

}  // namespace zqlhostcli
