/*
 * Keeps the till's parked sales as a JSON array of objects in one file inside the data folder.
 * Every change reads the whole file through all(), edits the list in memory and rewrites it with
 * write(), so add and remove always start from what is on disk. problem_ holds the text of the
 * last failure for the caller. toJson and fromJson map a Sale to named fields and back, and a
 * missing field reads as empty or false.
 */
#include "counter/HeldSales.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace {

QJsonObject toJson(const HeldSales::Sale& sale) {
    QJsonArray lines;
    // Each line is stored as an array of its cell strings, in the order the counter shows them.
    for (const QStringList& line : sale.lines) lines.append(QJsonArray::fromStringList(line));
    return {{QStringLiteral("id"), sale.id},
            {QStringLiteral("heldAt"), sale.heldAt},
            {QStringLiteral("cashier"), sale.cashier},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("discountOn"), sale.discountOn},
            {QStringLiteral("discountRate"), sale.discountRate},
            {QStringLiteral("customer"), sale.customer},
            {QStringLiteral("phone"), sale.phone},
            {QStringLiteral("payment"), sale.payment},
            {QStringLiteral("note"), sale.note}};
}

HeldSales::Sale fromJson(const QJsonObject& o) {
    HeldSales::Sale sale;
    sale.id = o.value(QStringLiteral("id")).toString();
    sale.heldAt = o.value(QStringLiteral("heldAt")).toString();
    sale.cashier = o.value(QStringLiteral("cashier")).toString();
    for (const QJsonValue& line : o.value(QStringLiteral("lines")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : line.toArray()) cells << cell.toString();
        // A line always has its five cells, whatever an edited file holds.
        while (cells.size() < 5) cells << QString();
        // Extra cells are dropped: a line of seven cells keeps its first five, and a line of three
        // gets two empty ones.
        sale.lines << cells.mid(0, 5);
    }
    sale.discountOn = o.value(QStringLiteral("discountOn")).toBool();
    sale.discountRate = o.value(QStringLiteral("discountRate")).toString();
    sale.customer = o.value(QStringLiteral("customer")).toString();
    sale.phone = o.value(QStringLiteral("phone")).toString();
    sale.payment = o.value(QStringLiteral("payment")).toString();
    sale.note = o.value(QStringLiteral("note")).toString();
    return sale;
}

}  // namespace

HeldSales::HeldSales(QString dataDirectory) : path_(dataDirectory + QStringLiteral("/held-sales.json")) {}

std::optional<QList<HeldSales::Sale>> HeldSales::all() {
    problem_.clear();
    QFile file(path_);
    // No file yet means no parked sales, not an error.
    if (!file.exists()) return QList<Sale>{};
    if (!file.open(QIODevice::ReadOnly)) {
        problem_ = QStringLiteral("无法读取挂单文件“%1”：%2").arg(path_, file.errorString());
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON that is not an array, such as a single object, counts as damaged too.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        problem_ = QStringLiteral("挂单文件“%1”已损坏，无法读取。").arg(path_);
        return std::nullopt;
    }
    QList<Sale> sales;
    // An entry that is not an object becomes an empty object, and so a sale with every field
    // empty.
    for (const QJsonValue& value : document.array()) sales << fromJson(value.toObject());
    return sales;
}

bool HeldSales::write(const QList<Sale>& sales) {
    QJsonArray array;
    for (const Sale& sale : sales) array.append(toJson(sale));
    // Written whole or not at all: a crash never leaves half a list of parked sales.
    QSaveFile file(path_);
    // The file is limited to owner read and write before commit. A failing step skips the rest,
    // and without commit the earlier file stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(array).toJson()) < 0 ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !file.commit()) {
        problem_ = QStringLiteral("无法写入挂单文件“%1”：%2").arg(path_, file.errorString());
        return false;
    }
    return true;
}

bool HeldSales::add(Sale sale) {
    std::optional<QList<Sale>> sales = all();
    if (!sales) return false;
    // The id is given here, so any id the caller set is replaced by a fresh UUID without braces.
    sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sales->append(sale);
    return write(*sales);
}

bool HeldSales::remove(const QString& id) {
    std::optional<QList<Sale>> sales = all();
    if (!sales) return false;
    const qsizetype before = sales->size();
    sales->removeIf([&id](const Sale& sale) { return sale.id == id; });
    // An unchanged count means no sale had that id, for example because it was already taken out;
    // the file is then not rewritten.
    if (sales->size() == before) {
        problem_ = QStringLiteral("这张挂单已经不在了。");
        return false;
    }
    return write(*sales);
}
