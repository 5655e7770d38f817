#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Database;

// Every row of the shop's tables from one open database into another, their IDs kept, in one
// transaction of the target's: the target's own rows go, the copied ones take their place, and
// the ID counters continue after them. The source is only read.
class TableCopy {
public:
    // How many rows each table received, in the tables' order.
    using Counts = QList<QPair<QString, qint64>>;

    TableCopy(Database& from, Database& to) : from_(from), to_(to) {}

    // With refuseSales, a target holding sales of its own (anything but a new database's sample
    // sale) is left as it is. None, with problem() saying why, when nothing was copied.
    std::optional<Counts> copy(bool refuseSales);
    QString problem() const { return problem_; }

    // "销售记录 12 条，销售详情 30 条，…" for the user.
    static QString countsText(const Counts& counts);

private:
    bool copyTable(const QString& table, const QStringList& columns, qint64* copied);
    bool fail(const QString& problem);

    Database& from_;
    Database& to_;
    QString problem_;
};
