#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Sales parked at this till (挂单) while the next customer is served: kept in a file of the till's
// own beside its settings, so they survive a restart, and never counted as sales.
class HeldSales {
public:
    struct Sale {
        QString id;
        QString heldAt;  // YYYY-MM-DD HH:MM:SS
        QString cashier;
        // Each line's cells as the counter's list shows them: name, quantity, unit price,
        // amount, after discount.
        QList<QStringList> lines;
        bool discountOn = false;
        QString discountRate;
        QString customer;
        QString phone;
        QString payment;
        QString note;
    };

    explicit HeldSales(QString dataDirectory);

    // Oldest first; none when the file cannot be read (problem() says why).
    std::optional<QList<Sale>> all();
    // Parks a sale (a new id is given); false with problem() when the file cannot be written.
    bool add(Sale sale);
    // Takes a parked sale out; false with problem() when it is not there or cannot be written.
    bool remove(const QString& id);
    QString problem() const { return problem_; }

private:
    bool write(const QList<Sale>& sales);

    QString path_;
    QString problem_;
};
