// Keys as events: one value for each key the caller or the sysop presses, a plain
// character or a named key, read with ReadKey. The byte-wise GetKey (kovi/input.h), where
// an extended key comes as 0 and then its PC scan code, stays for code that wants it;
// both read the same keys in the same order.
#pragma once

#include <cstdint>

namespace kovi {

// The keys with names. Enter, Esc, Backspace and Tab come as their characters (13, 27, 8
// and 9) and are named too; every other name is an extended key of the PC keyboard,
// whatever the caller's terminal sent for it. None is a plain character; Other an
// extended key without a name here (Alt and Ctrl combinations), known by its scan().
enum class KeyName : std::uint8_t {
  None,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Insert,
  Delete,
  CtrlLeft,
  CtrlRight,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Esc,
  Enter,
  Backspace,
  Tab,
  Other,
};

// The name of the extended key with PC scan code `scan`: Other when it has none.
KeyName NameOfScan(std::uint8_t scan);
// The name of the character `c`: Enter, Esc, Backspace, Tab, or None.
constexpr KeyName NameOfChar(std::uint8_t c) {
  switch (c) {
    case 13: return KeyName::Enter;
    case 27: return KeyName::Esc;
    case 8: return KeyName::Backspace;
    case 9: return KeyName::Tab;
    default: return KeyName::None;
  }
}

// One key: a character (a CP437 byte) or an extended key with its scan code.
class Key {
 public:
  // A character key.
  static constexpr Key Char(std::uint8_t c) { return Key(c, 0, NameOfChar(c)); }
  // An extended key, as GetKey gives it after its 0.
  static Key Extended(std::uint8_t scan) { return Key(0, scan, NameOfScan(scan)); }

  // True for a character, named or not; false for an extended key.
  constexpr bool IsChar() const { return scan_ == 0; }
  // The character; 0 for an extended key.
  constexpr std::uint8_t Character() const { return char_; }
  // The key's name; None for a plain character.
  constexpr KeyName Name() const { return name_; }
  // The PC scan code of an extended key; 0 for a character.
  constexpr std::uint8_t scan() const { return scan_; }

  // `key == KeyName::Up`, `key == 'y'` (a character compares equal to its byte only:
  // 'y' is not 'Y'), `key == other_key`.
  friend constexpr bool operator==(const Key& k, KeyName name) { return k.name_ == name; }
  friend constexpr bool operator==(const Key& k, char c) {
    return k.IsChar() && k.char_ == static_cast<std::uint8_t>(c);
  }
  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  constexpr Key(std::uint8_t c, std::uint8_t scan, KeyName name) : char_(c), scan_(scan), name_(name) {}
  std::uint8_t char_ = 0;
  std::uint8_t scan_ = 0;
  KeyName name_ = KeyName::None;
};

// Waits for the next key of either side, as GetKey does (the kit's supervision runs
// meanwhile), and returns it whole: an extended key's 0 and scan code are one Key.
Key ReadKey();

// The sysop's cursor-up and cursor-down keys at the local keyboard reach the door as the
// Up and Down keys, as the caller's do. A door that wants them as the sysop's time keys
// (up: a minute more for the caller, down: the session ends in a minute) asks for that
// with UseSysopTimeKeys(true), after OpenSession or before; false gives them back.
void UseSysopTimeKeys(bool on);

}  // namespace kovi
