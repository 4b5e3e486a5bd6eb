#pragma once

#include <QString>

#include <stdexcept>

// The error raised by keyed collections and widget collections: a missing position or key,
// or a key that is already there. what() names the position or key that failed.
class KeyError : public std::runtime_error {
 public:
  enum class Kind { MissingPosition, MissingKey, DuplicateKey };

  static KeyError MissingPosition(qsizetype position);
  static KeyError MissingKey(const QString& key);
  static KeyError DuplicateKey(const QString& key);

  Kind kind() const { return kind_; }

 private:
  KeyError(Kind kind, const QString& message);
  Kind kind_;
};
