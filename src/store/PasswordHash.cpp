/*
 * Hashes passwords into libsodium's self-describing crypto_pwhash_str strings and checks them. It
 * also recognises 32-hex-digit digests from older files, so that verify accepts them and asks
 * through *renew for a fresh hash.
 */
#include "store/PasswordHash.h"

#include <sodium.h>

#include <QRegularExpression>

#include "store/TextRules.h"

namespace {

bool sodiumReady() {
    // The function-local static runs sodium_init once, even across threads, and remembers a
    // failure, after which hash and Argon2 checks refuse.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// libsodium's interactive settings: well under half a second here, 64 MiB a login.
constexpr unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

}  // namespace

QString PasswordHash::hash(const QString& password) {
    if (!sodiumReady()) return QString();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), opsLimit, memLimit) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool PasswordHash::isOldDigest(const QString& stored) {
    static const QRegularExpression digest(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return digest.match(stored).hasMatch();
}

bool PasswordHash::verify(const QString& stored, const QString& password, bool* renew) {
    *renew = false;
    if (isOldDigest(stored)) {
        // Either letter case is accepted, as the pattern allows; a matching old digest always asks
        // for renewal.
        const bool matches = passwordDigest(password).compare(stored, Qt::CaseInsensitive) == 0;
        *renew = matches;
        return matches;
    }
    // A stored value that is neither an old digest nor starts with "$argon2" never matches.
    if (!sodiumReady() || !stored.startsWith(QStringLiteral("$argon2"))) return false;
    const QByteArray hashed = stored.toLatin1();
    const QByteArray bytes = password.toUtf8();
    if (crypto_pwhash_str_verify(hashed.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) != 0)
        return false;
    *renew = crypto_pwhash_str_needs_rehash(hashed.constData(), opsLimit, memLimit) != 0;
    return true;
}
