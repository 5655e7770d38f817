#include "store/BackupRotation.h"

#include <QRegularExpression>
#include <QSet>

#include <map>

namespace {

constexpr int keptDays = 7;
constexpr int keptWeeks = 4;

const QString stampFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

// The Monday that begins the date's week.
QDate weekOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

// Of each group (a day or a week), the newest copy, for the `count` newest groups.
template <typename Key>
QSet<QString> newestOfLatest(const std::map<QDateTime, QString>& copies, Key key, int count) {
    QSet<QString> kept;
    QSet<QDate> groups;
    // Newest first: the first copy met in a group is the group's last one.
    for (auto copy = copies.crbegin(); copy != copies.crend(); ++copy) {
        const QDate group = key(copy->first.date());
        if (groups.contains(group)) continue;
        if (groups.size() == count) break;
        groups.insert(group);
        kept.insert(copy->second);
    }
    return kept;
}

}  // namespace

QString BackupRotation::fileName(const QDateTime& when) {
    return QStringLiteral("RX-") + when.toString(stampFormat) + QStringLiteral(".mdb");
}

QString BackupRotation::beforeRestoreFileName(const QDateTime& when) {
    return QStringLiteral("RX-恢复前-") + when.toString(stampFormat) + QStringLiteral(".mdb");
}

std::optional<QDateTime> BackupRotation::timeOf(const QString& fileName) {
    static const QRegularExpression ours(
        QRegularExpression::anchoredPattern(QStringLiteral("RX-([0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6})\\.mdb")));
    const QRegularExpressionMatch match = ours.match(fileName);
    if (!match.hasMatch()) return std::nullopt;
    // The clock's reading as named, free of daylight-saving gaps; "RX-2026-02-30-…" is nobody's.
    const QDate day = QDate::fromString(match.captured(1).left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(match.captured(1).mid(11), QStringLiteral("HHmmss"));
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

QStringList BackupRotation::toDelete(const QStringList& fileNames, const QDate& today) {
    std::map<QDateTime, QString> copies;
    for (const QString& name : fileNames) {
        const std::optional<QDateTime> when = timeOf(name);
        if (when && when->date() <= today) copies.emplace(*when, name);
    }
    const QSet<QString> kept = newestOfLatest(copies, [](const QDate& day) { return day; }, keptDays) +
                               newestOfLatest(copies, weekOf, keptWeeks);
    QStringList gone;
    for (const auto& [when, name] : copies)
        if (!kept.contains(name)) gone << name;
    return gone;
}
