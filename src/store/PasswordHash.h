#pragma once

#include <QString>

// Stored passwords: salted, slow Argon2id hashes (libsodium's crypto_pwhash_str), told apart from
// the 32-digit MD5 digests older files hold, which still log in once and are then replaced.
namespace PasswordHash {

// A new hash of the password; empty when hashing failed (out of memory).
QString hash(const QString& password);
// Whether the password matches what is stored. *renew is set when the stored form should be
// replaced by a new hash (an old digest, or weaker settings than today's).
bool verify(const QString& stored, const QString& password, bool* renew);
// An old digest rather than a hash.
bool isOldDigest(const QString& stored);

}  // namespace PasswordHash
