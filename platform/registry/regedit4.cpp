/*
 * Turns registry text into a list of operations, carries such a list out on a store, and writes
 * keys of a store back as text. Parsing never touches the store, so a syntax error anywhere is
 * found before anything is applied. The parser works in layers: the file's encoding, then physical
 * lines joined into logical ones, then key and value lines. Values carry no key of their own but
 * belong to the key opened last, so the order of the operations matters both in the parser and in
 * ApplyRegEdit4. The writer uses the REGEDIT4 header and UTF-8 bytes for string data.
 */
#include "platform/registry/regedit4.h"

#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

const char kHeader[] = "REGEDIT4";

// A root as the text may spell it, long or short. HKEY_CLASSES_ROOT is accepted as a root but has
// no hive here: its users map it to Software\Classes under HKEY_LOCAL_MACHINE.
struct RootName {
  const char* full;
  const char* shortName;
  HKEY root;
};
const RootName kRoots[] = {
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
};

// The second header names the form Windows saves since version 5: the same text, but the
// bytes of hex(1), hex(2) and hex(7) data are UTF-16LE, where under REGEDIT4 they are 8-bit
// text in the file's own encoding (here UTF-8).
const char kHeaderV5[] = "Windows Registry Editor Version 5.00";

// UTF-16LE bytes (an even number) as their code units.
std::u16string Utf16LeUnits(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The low byte comes first, so 3D D8 gives 0xD83D.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                   static_cast<uint8_t>(bytes[i + 1]) << 8);
  return units;
}

// Typed data bytes as UTF-8 text, NULs kept; nullopt for bytes that are no valid text in
// the encoding (odd UTF-16 length, lone surrogate, bad UTF-8).
std::optional<std::string> DecodeText(const std::vector<uint8_t>& in, bool wide) {
  if (!wide) {
    std::string text(in.begin(), in.end());
    if (!IsValidUtf8(text)) return std::nullopt;
    return text;
  }
  if (in.size() % 2 != 0) return std::nullopt;
  return Utf16ToUtf8Strict(
      Utf16LeUnits(std::string_view(reinterpret_cast<const char*>(in.data()), in.size())));
}

// The line (1-based) holding byte `pos` of UTF-16LE text.
int WideLineAt(std::string_view bytes, size_t pos) {
  int line = 1;
  // Stepping by whole code units keeps a 0x0A byte inside another character from counting as a
  // line break: U+010A is stored as 0A 01 and fails the second test.
  for (size_t i = 0; i + 1 < pos; i += 2)
    if (bytes[i] == '\n' && bytes[i + 1] == 0) ++line;
  return line;
}

// A file saved as UTF-16LE with its byte-order mark, as UTF-8; other text as it is.
std::string_view FileTextAsUtf8(std::string_view bytes, std::string& storage) {
  if (bytes.substr(0, 2) != "\xFF\xFE") return bytes;
  bytes.remove_prefix(2);
  if (bytes.size() % 2 != 0)
    throw ERegEdit4Error(WideLineAt(bytes, bytes.size()), "the text is not valid UTF-16");
  std::u16string units = Utf16LeUnits(bytes);
  // Find the first lone surrogate to name its line.
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
    // A high surrogate directly followed by a low one is a valid pair, and the low half is skipped
    // so that it is not then taken for a lone one.
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      ++i;
    } else if (high || low) {
      // Unit i starts at byte 2 * i, counted after the byte-order mark.
      throw ERegEdit4Error(WideLineAt(bytes, 2 * i), "the text is not valid UTF-16");
    }
  }
  storage = Utf16ToUtf8(units);
  return storage;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits "HKLM\Software\X" into the root and {"Software", "X"}. A root alone gives an empty path,
// which means the root itself. On false, `root` and `path` may already have been changed, so
// callers must not use them.
bool SplitKeyPath(std::string_view text, HKEY& root, std::vector<std::string>& path) {
  size_t slash = text.find('\\');
  std::string_view rootName = text.substr(0, slash);
  bool found = false;
  for (const RootName& r : kRoots)
    if (SameText(rootName, r.full) || SameText(rootName, r.shortName)) {
      root = r.root;
      found = true;
    }
  if (!found) return false;
  path.clear();
  if (slash == std::string_view::npos) return true;
  std::string_view rest = text.substr(slash + 1);
  // One trailing backslash is tolerated; a further one would leave an empty name for the check
  // below.
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  if (rest.empty()) return true;
  for (;;) {
    size_t end = rest.find('\\');
    std::string name(rest.substr(0, end));
    if (!IsValidRegKeyName(name)) return false;
    path.push_back(std::move(name));
    if (end == std::string_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

// Serves for one text only: Run uses up the read position and moves the operations out. `text_` is
// a view, so the caller's text must stay alive while the parser runs.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::vector<RegEdit4Op> Run() {
    // The limit applies to the bytes as given, before a UTF-16 text is converted into a second
    // buffer.
    if (text_.size() > kMaxRegEdit4Bytes) throw ERegEdit4Error(1, "the text is too large");
    text_ = FileTextAsUtf8(text_, wideText_);
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    bool header = false;
    bool inKey = false;
    std::string line;
    int number;
    while (NextLogicalLine(line, number)) {
      std::string_view s = TrimBlanks(line);
      if (!header) {
        // Only blank lines may come before the header; a comment there is refused, since comments
        // are recognised further down.
        if (s.empty()) continue;
        if (s != kHeader && s != kHeaderV5)
          throw ERegEdit4Error(number, "the text does not start with REGEDIT4");
        // The header alone decides how string data in hex is read, whatever encoding the file
        // itself has: a UTF-16 file headed REGEDIT4 still holds 8-bit text in its hex data.
        wideData_ = s == kHeaderV5;
        header = true;
        continue;
      }
      if (s.empty() || s.front() == ';') continue;
      if (s.front() == '[') {
        // A deletion line closes the current key, so a value after "[-...]" is an error until
        // another key is opened.
        inKey = ParseKeyLine(s, number);
      } else if (s.front() == '"' || s.front() == '@') {
        if (!inKey) throw ERegEdit4Error(number, "a value outside a key");
        ParseValueLine(s, number);
      } else {
        throw ERegEdit4Error(number, "a line that is neither a key nor a value");
      }
    }
    if (!header) throw ERegEdit4Error(1, "the text does not start with REGEDIT4");
    return std::move(ops_);
  }

 private:
  // Reads one physical line into `out` (without its line break); false at the end.
  bool NextPhysicalLine(std::string_view& out) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    out = text_.substr(pos_, end - pos_);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    // This may pass the end when the last line has no break, which the >= test above allows for.
    // Text that ends in a break yields no extra empty line.
    pos_ = end + 1;
    ++lineNumber_;
    return true;
  }

  // A line with its continuation lines (a trailing backslash outside a key or comment line
  // joins the next line, less its leading blanks).
  bool NextLogicalLine(std::string& line, int& number) {
    std::string_view part;
    if (!NextPhysicalLine(part)) return false;
    // Errors name the first physical line of a joined one, so the number is taken before more
    // lines are read.
    number = lineNumber_;
    line.assign(part);
    for (;;) {
      std::string_view s = TrimBlanks(line);
      // The joined line is tested anew each time round, so `"x"=hex:01,\` followed by `  02,\`
      // goes on to a third line. A string such as "C:\\" does not continue, because it ends in its
      // quote.
      bool continues = !s.empty() && s.back() == '\\' && s.front() != '[' && s.front() != ';';
      if (!continues) break;
      line.assign(s.substr(0, s.size() - 1));
      if (!NextPhysicalLine(part)) throw ERegEdit4Error(number, "the line continues past the end");
      part = TrimBlanks(part);
      // Checked before appending so that a long run of continuations cannot grow the line past the
      // limit; the check after the loop covers a line that was never joined.
      if (line.size() + part.size() > kMaxRegEdit4LineBytes)
        throw ERegEdit4Error(number, "the line is too long");
      line.append(part);
    }
    if (line.size() > kMaxRegEdit4LineBytes) throw ERegEdit4Error(number, "the line is too long");
    if (!IsValidUtf8(line) || line.find('\0') != std::string::npos)
      throw ERegEdit4Error(number, "the line is not valid UTF-8 text");
    return true;
  }

  // Returns whether values may follow: true for an opened key, false for a deleted one.
  bool ParseKeyLine(std::string_view s, int number) {
    if (s.size() < 2 || s.back() != ']') throw ERegEdit4Error(number, "a broken key line");
    std::string_view name = s.substr(1, s.size() - 2);
    bool remove = !name.empty() && name.front() == '-';
    if (remove) name.remove_prefix(1);
    RegEdit4Op op{remove ? RegEdit4Op::kDeleteKey : RegEdit4Op::kOpenKey, number, {}, {}, {}};
    HKEY root;
    if (!SplitKeyPath(name, root, op.path))
      throw ERegEdit4Error(number, "unknown root or bad key name in \"" + std::string(name) + "\"");
    // The store is addressed by two hives only, so HKEY_CLASSES_ROOT falls to HKEY_LOCAL_MACHINE
    // here and gets its path prefix next: HKCR\.txt becomes Software\Classes\.txt.
    op.hive = root == HKEY_CURRENT_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    if (root == HKEY_CLASSES_ROOT) op.path.insert(op.path.begin(), {"Software", "Classes"});
    // Both checks come after the prefix is added. The depth therefore counts Software\Classes, and
    // a bare HKEY_CLASSES_ROOT has a path of two names and is not taken for a hive.
    if (op.path.size() > kMaxRegKeyDepth) throw ERegEdit4Error(number, "the key is too deep");
    if (remove && op.path.empty()) throw ERegEdit4Error(number, "a hive cannot be deleted");
    ops_.push_back(std::move(op));
    return !remove;
  }

  // A quoted string at the start of `s`; `s` is left after the closing quote.
  std::string QuotedString(std::string_view& s, int number) {
    std::string out;
    // The caller has seen the opening quote, so reading starts behind it.
    size_t i = 1;
    for (;; ++i) {
      if (i >= s.size()) throw ERegEdit4Error(number, "an unterminated string");
      char c = s[i];
      if (c == '"') break;
      if (c == '\\') {
        if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
          throw ERegEdit4Error(number, "a backslash that escapes neither \\ nor \"");
        c = s[++i];
      }
      out += c;
    }
    s.remove_prefix(i + 1);
    return out;
  }

  uint32_t HexNumber(std::string_view digits, int number, const char* what) {
    if (digits.empty()) throw ERegEdit4Error(number, std::string("a bad ") + what);
    uint64_t value = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) throw ERegEdit4Error(number, std::string("a bad ") + what);
      value = value * 16 + static_cast<uint64_t>(d);
      // Testing after each digit keeps the 64-bit value from overflowing however long the input
      // is: it is at most 0xFFFFFFFF before the next multiplication by 16.
      if (value > 0xFFFFFFFFu) throw ERegEdit4Error(number, std::string("a number out of range"));
    }
    return static_cast<uint32_t>(value);
  }

  std::vector<uint8_t> HexBytes(std::string_view s, int number) {
    std::vector<uint8_t> bytes;
    s = TrimBlanks(s);
    // "hex:" with nothing behind it is a valid value of no bytes. An empty item between or after
    // commas, as in "01,", is still an error, because HexNumber refuses empty digits.
    if (s.empty()) return bytes;
    for (;;) {
      size_t comma = s.find(',');
      std::string_view item = TrimBlanks(s.substr(0, comma));
      uint32_t value = HexNumber(item, number, "hex byte");
      // The length test also refuses "001", whose value would fit.
      if (value > 0xFF || item.size() > 2) throw ERegEdit4Error(number, "a number out of range");
      // UTF-16 text takes up to twice its stored UTF-8 size, and a terminator.
      if (bytes.size() >= 2 * kMaxRegValueBytes + 2)
        throw ERegEdit4Error(number, "the value is too large");
      bytes.push_back(static_cast<uint8_t>(value));
      if (comma == std::string_view::npos) return bytes;
      s.remove_prefix(comma + 1);
    }
  }

  void ParseValueLine(std::string_view s, int number) {
    // The hive is a mere filler for value operations; ApplyRegEdit4 writes them to the key opened
    // last.
    RegEdit4Op op{RegEdit4Op::kSetValue, number, HKEY_LOCAL_MACHINE, {}, {}};
    // "@" is the key's default value and leaves the name empty, which PutValue turns back into
    // "@".
    if (s.front() == '@') {
      s.remove_prefix(1);
    } else {
      op.name = QuotedString(s, number);
      if (!IsValidRegValueName(op.name)) throw ERegEdit4Error(number, "a bad value name");
    }
    s = TrimBlanks(s);
    if (s.empty() || s.front() != '=') throw ERegEdit4Error(number, "a value without \"=\"");
    s = TrimBlanks(s.substr(1));
    if (s == "-") {
      op.kind = RegEdit4Op::kDeleteValue;
    } else if (!s.empty() && s.front() == '"') {
      std::string text = QuotedString(s, number);
      if (!TrimBlanks(s).empty()) throw ERegEdit4Error(number, "text after the string");
      op.type = REG_SZ;
      op.data.assign(text.begin(), text.end());
    } else if (s.substr(0, 6) == "dword:") {
      std::string_view digits = TrimBlanks(s.substr(6));
      if (digits.size() > 8) {
        HexNumber(digits, number, "dword");  // a bad digit is reported as such
        throw ERegEdit4Error(number, "a number out of range");
      }
      uint32_t value = HexNumber(digits, number, "dword");
      op.type = REG_DWORD;
      // Stored low byte first: dword:00000102 becomes 02 01 00 00.
      op.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    } else if (s.substr(0, 4) == "hex:") {
      op.type = REG_BINARY;
      op.data = HexBytes(s.substr(4), number);
    } else if (s.substr(0, 4) == "hex(") {
      size_t close = s.find("):");
      if (close == std::string_view::npos) throw ERegEdit4Error(number, "a broken hex type");
      std::string_view digits = s.substr(4, close - 4);
      if (digits.size() > 8) throw ERegEdit4Error(number, "a number out of range");
      // The type is hexadecimal as well, so hex(b) is type 11.
      op.type = HexNumber(digits, number, "hex type");
      op.data = HexBytes(s.substr(close + 2), number);
      ConvertTyped(op, number);
    } else {
      throw ERegEdit4Error(number, "a value of no known form");
    }
    // Measured after conversion, on the bytes to be stored. HexBytes allows about twice as much
    // because UTF-16 text can shrink to half its size in UTF-8.
    if (op.data.size() > kMaxRegValueBytes) throw ERegEdit4Error(number, "the value is too large");
    ops_.push_back(std::move(op));
  }

  // hex(N) data of a string type is text in the encoding the header names; the store keeps
  // UTF-8. A text holds no NUL before its terminator and a list nothing after its closing
  // NUL: that is how text of the other encoding looks, and it is refused rather than read
  // as shorter or other text.
  void ConvertTyped(RegEdit4Op& op, int number) {
    if (op.type == REG_DWORD) {
      if (op.data.size() != 4) throw ERegEdit4Error(number, "a REG_DWORD needs 4 bytes");
      return;
    }
    // Data of the remaining types is kept byte for byte.
    if (op.type != REG_SZ && op.type != REG_EXPAND_SZ && op.type != REG_MULTI_SZ) return;
    const char* encoding = wideData_ ? "UTF-16" : "UTF-8";
    std::optional<std::string> text = DecodeText(op.data, wideData_);
    if (!text) throw ERegEdit4Error(number, std::string("bad ") + encoding + " text in hex data");
    if (op.type != REG_MULTI_SZ) {
      size_t nul = text->find('\0');
      // A NUL is accepted only as the last character. Under REGEDIT4, 41,00,42,00 has one at index
      // 1 of 4 and is refused, where reading up to it would give just "A".
      if (nul != std::string::npos && nul + 1 != text->size())
        throw ERegEdit4Error(number, std::string("a NUL inside the ") + encoding + " text");
      // The terminator is optional in the text and is not stored, so hex(2):41,00 and hex(2):41
      // give the same data.
      if (nul != std::string::npos) text->pop_back();
      op.data.assign(text->begin(), text->end());
      return;
    }
    std::vector<std::string> items;
    std::string_view rest = *text;
    // 61,00,62,00,00 gives "a" and "b"; the fifth byte is then a NUL with no text before it, which
    // closes the list. A missing closing NUL or a last item without its own is accepted, and
    // encoding the items again gives both forms the same stored bytes.
    while (!rest.empty()) {
      size_t nul = rest.find('\0');
      if (nul == 0) {  // the list's closing NUL
        if (rest.size() > 1)
          throw ERegEdit4Error(number,
                               std::string("data after the end of the ") + encoding + " list");
        break;
      }
      items.emplace_back(rest.substr(0, nul));
      rest.remove_prefix(nul == std::string_view::npos ? rest.size() : nul + 1);
    }
    op.data = EncodeMultiString(items);
  }

  std::string_view text_;
  std::string wideText_;   // the text of a UTF-16LE file, as UTF-8
  bool wideData_ = false;  // typed text data is UTF-16LE (the version-5 header)
  size_t pos_ = 0;
  int lineNumber_ = 0;
  std::vector<RegEdit4Op> ops_;
};

// --- writer

void PutQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Writes the bytes separated by commas and folds long lines. A fold comes only after a comma, as a
// backslash, a line break and two blanks, which NextLogicalLine takes out again.
void PutHex(std::string& out, const std::vector<uint8_t>& data) {
  static const char digits[] = "0123456789abcdef";
  // The count starts from what the line already holds, so a long value name makes the first fold
  // come sooner.
  size_t column = out.size() - out.rfind('\n');
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0) {
      out += ',';
      ++column;
      if (column > 76) {
        out += "\\\n  ";
        column = 2;
      }
    }
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
    column += 2;
  }
}

void PutValue(std::string& out, const std::string& name, uint32_t type,
              const std::vector<uint8_t>& data) {
  if (name.empty())
    out += '@';
  else
    PutQuoted(out, name);
  out += '=';
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  // A quoted string has to fit on one line, so text with a line break or a NUL goes out as hex(1)
  // instead. The length 3 is given because the set itself begins with a NUL, which would otherwise
  // end it.
  if (type == REG_SZ && IsValidUtf8(text) &&
      text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos) {
    PutQuoted(out, text);
  } else if (type == REG_DWORD && data.size() == 4) {
    // The top byte is widened before its shift so that a value of 0x80 or more does not run into
    // the sign bit of an int.
    uint32_t v = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    out += "dword:" + LowerCase(IntToHex(v, 8));
  } else if (type == REG_BINARY) {
    out += "hex:";
    PutHex(out, data);
  } else {
    out += "hex(" + LowerCase(IntToHex(type, 1)) + "):";
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
      // Bytes that are no valid UTF-8 become U+FFFD, so the text reads back; a string ends
      // at its first NUL, as a read of it does.
      std::string clean = Utf16ToUtf8(Utf8ToUtf16(text));
      // The bytes carry exactly one terminator: "a", line feed, "b" is written as 61,0a,62,00. A
      // list keeps its inner NULs, which separate its items.
      if (type != REG_MULTI_SZ) clean = clean.substr(0, clean.find('\0')) + '\0';
      PutHex(out, std::vector<uint8_t>(clean.begin(), clean.end()));
    } else {
      PutHex(out, data);
    }
  }
  out += '\n';
}

// Writes a key and then, by recursion, the keys below it, so a parent comes before its children. A
// key without values still gets its line, so it is created again when the text is applied.
void PutKey(RegistryStore& store, std::string& out, RegistryStore::KeyId key,
            const std::string& fullName) {
  out += "[" + fullName + "]\n";
  for (const std::string& name : store.ValueNames(key)) {
    uint32_t type;
    std::vector<uint8_t> data;
    // A value that the store does not return is left out and the export goes on.
    if (store.ReadValue(key, name, type, data)) PutValue(out, name, type, data);
  }
  out += '\n';
  for (const std::string& name : store.SubKeyNames(key))
    if (auto sub = store.FindSubKey(key, name)) PutKey(store, out, *sub, fullName + "\\" + name);
}

}  // namespace

std::vector<RegEdit4Op> ParseRegEdit4(std::string_view text) {
  return Parser(text).Run();
}

// Carries out the operations in order within one transaction. Commit is reached only when none of
// them threw.
void ApplyRegEdit4(RegistryStore& store, const std::vector<RegEdit4Op>& ops,
                   const std::function<void(size_t)>& onStep) {
  RegistryStore::Transaction transaction(store);
  std::optional<RegistryStore::KeyId> current;
  for (size_t i = 0; i < ops.size(); ++i) {
    // Called before the operation with its index, and outside the try block: an exception from the
    // callback passes on as it is, without a line number, and Commit is not reached.
    if (onStep) onStep(i);
    const RegEdit4Op& op = ops[i];
    try {
      switch (op.kind) {
        case RegEdit4Op::kOpenKey:
          current = store.CreatePath(store.HiveKey(op.hive), op.path);
          break;
        case RegEdit4Op::kDeleteKey:
          // Deleting a key that does not exist is no error.
          if (auto key = store.FindPath(store.HiveKey(op.hive), op.path)) store.DeleteKey(*key);
          // The deleted key may be the current one or lie above it, so its id must not be used for
          // a later value.
          current.reset();
          break;
        case RegEdit4Op::kSetValue:
          // The parser refuses this already; the test here guards lists that were put together in
          // another way.
          if (!current) throw ERegistryException("a value outside a key");
          store.WriteValue(*current, op.name, op.type, op.data);
          break;
        case RegEdit4Op::kDeleteValue:
          if (!current) throw ERegistryException("a value outside a key");
          store.DeleteValue(*current, op.name);
          break;
      }
    } catch (const ERegEdit4Error&) {
      throw;
    } catch (const ERegistryException& e) {
      // The store's message gets the line the operation came from, so the user can find it in the
      // text.
      throw ERegEdit4Error(op.line, e.Message());
    }
  }
  transaction.Commit();
}

// A classes root is returned as such, without Software\Classes in the path; ExportRegEdit4 expects
// that form and adds the two names itself.
bool ParseRegKeyName(std::string_view text, HKEY& root, std::vector<std::string>& path) {
  return SplitKeyPath(text, root, path);
}

std::string ExportRegEdit4(RegistryStore& store, HKEY root, const std::vector<std::string>& path) {
  std::vector<std::string> storePath = path;
  if (root == HKEY_CLASSES_ROOT) storePath.insert(storePath.begin(), {"Software", "Classes"});
  HKEY hive = root == HKEY_CURRENT_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  // This first spelling, from the caller's own names, serves the error message for a missing key.
  std::string fullName = RegRootName(root);
  for (const std::string& name : path)
    fullName += "\\" + name;
  // Read the whole tree as of one moment, not across another process's changes.
  RegistryStore::Transaction snapshot(store, false);
  std::optional<RegistryStore::KeyId> key = store.FindPath(store.HiveKey(hive), storePath);
  if (!key) throw ERegistryException("The registry key " + fullName + " does not exist");
  // Names as stored, not as the caller typed them.
  fullName = RegRootName(root);
  // The walk starts at the key that `path` is relative to, which for the classes root lies two
  // levels below the hive.
  std::optional<RegistryStore::KeyId> walk =
      root == HKEY_CLASSES_ROOT ? store.FindPath(store.HiveKey(hive), {"Software", "Classes"})
                                : std::optional<RegistryStore::KeyId>(store.HiveKey(hive));
  for (const std::string& name : path) {
    // The full path was found above within the same snapshot, so each step along it exists and can
    // be dereferenced.
    walk = store.FindSubKey(*walk, name);
    fullName += "\\" + store.KeyName(*walk);
  }
  std::string out = std::string(kHeader) + "\n\n";
  PutKey(store, out, *key, fullName);
  return out;
}

std::string ExportRegEdit4(RegistryStore& store) {
  // One snapshot spans both hives, so they show the same moment. The classes root needs no section
  // of its own, as its keys appear under HKEY_LOCAL_MACHINE\Software\Classes.
  RegistryStore::Transaction snapshot(store, false);
  std::string out = std::string(kHeader) + "\n\n";
  PutKey(store, out, store.HiveKey(HKEY_LOCAL_MACHINE), RegRootName(HKEY_LOCAL_MACHINE));
  PutKey(store, out, store.HiveKey(HKEY_CURRENT_USER), RegRootName(HKEY_CURRENT_USER));
  return out;
}

}  // namespace zt
