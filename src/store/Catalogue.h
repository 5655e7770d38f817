#pragma once

#include <QString>
#include <optional>

#include "store/ListedRows.h"

class Database;

// A product the shop sells: its name and its unit price as stored ("12.50", never "12").
struct Product {
    QString name;
    QString price;
    QString barcode;  // empty when it has none
};

// The shop's usual products (商品名称).
class Catalogue {
public:
    explicit Catalogue(Database& db) : db_(db) {}

    // Every product in the order it was added; cells: name, price as stored, barcode.
    std::optional<ListedRows> products();
    // The last-added product whose name begins with `prefix` (ASCII letters without case; every
    // other character, "%", "_" and "'" included, as itself). False when the query failed.
    bool findLastStartingWith(const QString& prefix, std::optional<Product>& found);
    // The product a scanned code names; none when no product has it. False when the query failed.
    bool findByBarcode(const QString& code, std::optional<Product>& found);
    // The price is stored as money text; an empty barcode is none. A barcode another product
    // has is refused.
    bool add(const QString& name, const QString& price, const QString& barcode = QString());
    bool change(qint64 id, const QString& name, const QString& price, const QString& barcode = QString());
    bool remove(qint64 id);

private:
    // A product as the journal keeps it; empty when there is no such row.
    QString describe(qint64 id);

    Database& db_;
};
