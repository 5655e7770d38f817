#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class Database;
class Platform;
class QTimer;
class QWidget;

// The till's automatic backups: one at every close of the program, and the first of each day
// while it runs (a start on a day without a copy, or a run past midnight, gets one within a
// minute). Each copy is written off the window thread through a connection of its own, so the
// counter keeps painting, then the old copies are rotated. A failure never stops the close: it is
// kept in korvane.ini ([backup] last-failure) until a good copy clears it, and said when the
// counter next opens.
class AutomaticBackups : public QObject {
    Q_OBJECT
public:
    // Without a data folder (no korvane.ini to follow) nothing is backed up.
    AutomaticBackups(Platform& platform, Database& db, QString dataDirectory, QWidget* window);

    // Says how the last backup failed, if it did, and starts watching for the day's first.
    void start();
    // The day's first copy, when today has none yet; the timer calls it every minute.
    void backUpIfDue();
    // The copy at the close of the program.
    void backUpAtClose();

private:
    void backUp();
    void record(const QString& problem, const QString& when);

    Platform& platform_;
    Database& db_;
    QString dataDirectory_;
    QWidget* window_;
    QTimer* daily_;
    QDate checkedDay_;
    bool running_ = false;
};
