#pragma once

#include <QString>
#include <optional>

#include "store/ListedRows.h"

class Database;

// The shop's customers (客户资料), each a name and a phone number.
class Customers {
public:
    enum class Field { Name, Phone };

    explicit Customers(Database& db) : db_(db) {}

    // Every customer in the order added; cells: name, phone.
    std::optional<ListedRows> all();
    // The customers whose field equals the text, or with `byPart` contains it (ASCII letters
    // without case, "%" and "_" as themselves); cells as all().
    std::optional<ListedRows> find(Field field, const QString& text, bool byPart);
    bool add(const QString& name, const QString& phone);
    // An ID no customer has changes nothing and still succeeds.
    bool change(qint64 id, const QString& name, const QString& phone);
    bool remove(qint64 id);

private:
    Database& db_;
};
