/*
 * Builds the errors of keyed lookups: the constructor is private, so callers use the factories,
 * which pair each kind with a message kept as UTF-8 for what().
 */
#include "KeyError.h"

KeyError::KeyError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind) {}

KeyError KeyError::MissingPosition(qsizetype position) {
  return KeyError(Kind::MissingPosition, QStringLiteral("no element at position %1").arg(position));
}

KeyError KeyError::MissingKey(const QString& key) {
  return KeyError(Kind::MissingKey, QStringLiteral("no element with key \"%1\"").arg(key));
}

KeyError KeyError::DuplicateKey(const QString& key) {
  return KeyError(Kind::DuplicateKey, QStringLiteral("key \"%1\" is already there").arg(key));
}
