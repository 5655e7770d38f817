#pragma once

#include <QSqlError>
#include <QString>
#include <QVariantList>

// Why a store operation failed, in plain Chinese for the second line of a message box.
namespace StoreProblem {

QString missingFile();
QString notKorvane();
QString damaged();
QString newerVersion();
QString tablesDiffer(const QString& what);
QString notWritable();
// Two products may not share a barcode; the statement and its values tell which code.
QString barcodeTaken(const QString& sql, const QVariantList& values);
// An older database could not be brought up to this version; it is left as it was.
QString upgradeFailed(const QString& reason);
QString diskFull();
QString cannotRead();
QString nulCharacter();
QString tooLong(const QString& field, int limit, qsizetype length);
QString fileReplaced();

QString serverUnreachable();
// A column's check refused a value: empty, or (limit > 0) longer than limit characters; the
// statement and its values tell which.
QString refusedText(const QString& column, int limit, const QString& sql, const QVariantList& values);

// A failed statement's reason; the statement and its values tell a text that is too long from an
// empty one.
QString fromSqlError(const QSqlError& error, const QString& sql = {}, const QVariantList& values = {});
// A failed file operation's reason from errno.
QString fromErrno(int error);

}  // namespace StoreProblem

// "添加失败！" and the like on the first line, the reason (when known) below it.
QString failureMessage(const QString& firstLine, const QString& reason);
