/*
 * Turns failed SQLite statements and failed file operations into the Chinese reason shown on a
 * message box's second line. fromSqlError reduces the error to SQLite's primary result code, or
 * guesses one from the error text when Qt gives none, and maps it to one of the fixed messages.
 * For constraint failures it reads the statement and its bound values through valueIndexFor, which
 * finds the value that was refused. That is how it tells an empty text from one that is too long,
 * and which barcode is already taken. fromErrno does the same for errno values, and failureMessage
 * joins a headline with a reason.
 */
#include "store/StoreProblem.h"

#include <cerrno>
#include <cstring>

#include <QRegularExpression>

namespace {

// SQLite's primary result codes (the low byte of an extended code).
enum SqliteCode {
    Perm = 3,
    ReadOnly = 8,
    IoErr = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    Constraint = 19,
    NotADb = 26,
};

// Which bound value a statement gives to a column: "列 = ?" of an UPDATE, or the column's place in
// an INSERT's lists. -1 when the column takes no bound value.
int valueIndexFor(const QString& sql, const QString& column) {
    // The offset in sql of the column's own placeholder; the number of '?' before it is the index
    // of its bound value.
    qsizetype at = -1;
    // The column must follow whitespace, a comma or '(' so that a longer name ending in the same
    // characters does not match; the first such "column = ?" in the statement is the one taken.
    const QRegularExpression assigned(QStringLiteral("[\\s,(]%1\\s*=\\s*\\?").arg(QRegularExpression::escape(column)));
    const QRegularExpressionMatch set = assigned.match(sql);
    if (set.hasMatch()) {
        // capturedEnd() lies just past the '?', so one less is the '?' itself: in "UPDATE t SET a
        // = ?, 条码 = ?" this is the second '?', and one '?' before it gives index 1.
        at = set.capturedEnd() - 1;
    } else {
        // Static because it does not depend on the column, unlike the pattern above, which must be
        // rebuilt for each column name.
        static const QRegularExpression insert(
            QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\S+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\("),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = insert.match(sql);
        if (!m.hasMatch()) return -1;
        // Names are trimmed so that "(a, 条码 )" still matches the column exactly.
        QStringList columns = m.captured(1).split(QLatin1Char(','));
        for (QString& c : columns) c = c.trimmed();
        const qsizetype place = columns.indexOf(column);
        if (place < 0) return -1;
        // The values are placeholders or literals without commas of their own.
        qsizetype entryStart = m.capturedEnd();
        // Skips as many commas after "VALUES (" as the column's place in the list: in "INSERT INTO
        // t (a, 条码) VALUES (?, ?)" place 1 skips one comma and starts at " ?)".
        for (qsizetype i = 0; i < place; ++i) {
            entryStart = sql.indexOf(QLatin1Char(','), entryStart);
            if (entryStart < 0) return -1;
            ++entryStart;
        }
        const qsizetype end = sql.indexOf(QRegularExpression(QStringLiteral("[,)]")), entryStart);
        // A column given a literal rather than a placeholder has no bound value to look at.
        if (sql.mid(entryStart, end - entryStart).trimmed() != QStringLiteral("?")) return -1;
        at = sql.indexOf(QLatin1Char('?'), entryStart);
    }
    return int(sql.left(at).count(QLatin1Char('?')));
}

// Empty when the error text is not a check failure of the tables' form, so the caller goes on to
// the other constraint kinds.
QString checkFailure(const QString& text, const QString& sql, const QVariantList& values) {
    // The tables' checks read "列 <> '' AND length(列) <= N".
    static const QRegularExpression check(
        QStringLiteral("CHECK constraint failed: (\\S+) <> ''(?: AND length\\(\\S+\\) <= (\\d+))?"));
    const QRegularExpressionMatch m = check.match(text);
    if (!m.hasMatch()) return QString();
    // No length part in the check means only emptiness is tested, so the limit becomes 0.
    return StoreProblem::refusedText(m.captured(1), m.captured(2).isEmpty() ? 0 : m.captured(2).toInt(), sql, values);
}

}  // namespace

// With limit 20 and a bound value of 25 characters (QString units) the answer is tooLong(column,
// 20, 25); a value within the limit must have failed for being empty. When the value cannot be
// found, both conditions are named.
QString StoreProblem::refusedText(const QString& column, int limit, const QString& sql, const QVariantList& values) {
    if (limit <= 0) return QStringLiteral("“%1”不能为空。").arg(column);
    const int index = valueIndexFor(sql, column);
    if (index < 0 || index >= values.size())
        return QStringLiteral("“%1”不能为空，也不能超过 %2 个字。").arg(column).arg(limit);
    const qsizetype length = values.at(index).toString().size();
    if (length > limit) return tooLong(column, limit, length);
    return QStringLiteral("“%1”不能为空。").arg(column);
}

QString StoreProblem::missingFile() { return QStringLiteral("找不到数据库文件。"); }
QString StoreProblem::notKorvane() { return QStringLiteral("这不是 Korvane 的数据库文件。"); }
QString StoreProblem::damaged() { return QStringLiteral("数据库文件已损坏。"); }
QString StoreProblem::newerVersion() {
    return QStringLiteral("数据库由更新版本的 Korvane 建立，这个版本不能使用它。");
}
QString StoreProblem::tablesDiffer(const QString& what) {
    return QStringLiteral("数据库的表结构不符（%1），不是这个版本的 Korvane 数据库。").arg(what);
}
// When the statement has no placeholder for 条码, the message shows empty quotes rather than
// failing.
QString StoreProblem::barcodeTaken(const QString& sql, const QVariantList& values) {
    const int index = valueIndexFor(sql, QStringLiteral("条码"));
    const QString code = index >= 0 && index < values.size() ? values.at(index).toString() : QString();
    return QStringLiteral("条码“%1”已经是另一个商品的条码，同一个条码只能给一个商品。").arg(code);
}
QString StoreProblem::upgradeFailed(const QString& reason) {
    return QStringLiteral("数据库是旧版本的，需要升级，但升级没有成功（%1）。数据库没有改动。").arg(reason);
}
QString StoreProblem::notWritable() { return QStringLiteral("数据文件夹或数据库文件不可写。"); }
QString StoreProblem::diskFull() { return QStringLiteral("磁盘已满。"); }
QString StoreProblem::cannotRead() { return QStringLiteral("无法读取数据库文件（没有权限）。"); }
QString StoreProblem::nulCharacter() { return QStringLiteral("文字中含有不允许的空字符（NUL）。"); }
QString StoreProblem::tooLong(const QString& field, int limit, qsizetype length) {
    return QStringLiteral("“%1”太长：最多 %2 个字，现在是 %3 个字。").arg(field).arg(limit).arg(length);
}
QString StoreProblem::serverUnreachable() {
    return QStringLiteral("无法连接数据库服务器（网络中断或服务器已停止），请检查网络后重试。");
}
QString StoreProblem::fileReplaced() {
    return QStringLiteral("数据文件夹中的数据库文件已被删除或替换，这次的改动没有保存。请检查数据文件夹，然后重新启动程序。");
}

QString StoreProblem::fromSqlError(const QSqlError& error, const QString& sql, const QVariantList& values) {
    bool known = false;
    // toInt fails when Qt keeps no native code, leaving 0, which matches no case. The low byte
    // turns an extended code into its primary one: 2067 & 0xff = 19, Constraint.
    int code = error.nativeErrorCode().toInt(&known) & 0xff;
    const QString text = error.databaseText();
    // Qt's commit and rollback keep SQLite's words but not its code.
    if (!known) {
        // Checked in this order, so a text naming both a full disk and a read-only database counts
        // as a full disk.
        if (text.contains(QStringLiteral("disk is full")))
            code = Full;
        else if (text.contains(QStringLiteral("readonly database")))
            code = ReadOnly;
        else if (text.contains(QStringLiteral("malformed")) || text.contains(QStringLiteral("not a database")))
            code = Corrupt;
    }
    switch (code) {
    case Full:
        return diskFull();
    case ReadOnly:
    case Perm:
    case CantOpen:
        return notWritable();
    case Corrupt:
    case NotADb:
        return damaged();
    case IoErr:
        // The primary I/O code does not say which cause it was, so both likely ones are named.
        return QStringLiteral("读写数据库文件时出错（磁盘已满或文件不可写）。");
    // Check failures come first, then a duplicate barcode, then a missing parent sale; any other
    // constraint falls through to the raw database text.
    case Constraint: {
        const QString check = checkFailure(text, sql, values);
        if (!check.isEmpty()) return check;
        if (text.contains(QStringLiteral("UNIQUE constraint failed: 商品名称.条码")))
            return StoreProblem::barcodeTaken(sql, values);
        if (text.contains(QStringLiteral("FOREIGN KEY"))) return QStringLiteral("所属的销售记录已不存在。");
        break;
    }
    default:
        break;
    }
    // When SQLite gave no text of its own, Qt's combined error text is shown instead.
    return QStringLiteral("数据库错误：%1").arg(text.isEmpty() ? error.text() : text);
}

// Running out of space and exceeding a quota or file size limit all read as a full disk. Any errno
// not listed is shown with the C library's description, decoded from the local 8-bit encoding.
QString StoreProblem::fromErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull();
    case EACCES:
    case EPERM:
    case EROFS:
        return notWritable();
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在。");
    default:
        return QStringLiteral("文件操作失败：%1").arg(QString::fromLocal8Bit(strerror(error)));
    }
}

// An empty reason gives the headline alone, with no trailing line break.
QString failureMessage(const QString& firstLine, const QString& reason) {
    return reason.isEmpty() ? firstLine : firstLine + QLatin1Char('\n') + reason;
}
