#pragma once

#include <QObject>
#include <QString>

class Database;
class Platform;
class QWidget;

// 从备份恢复…: the user picks a backup (the file dialog starts in the backup folder); it is checked,
// the user confirms (Enter says no), the current data are backed up and the backup takes their
// place. Until then nothing changes; after it the program must start again.
class RestoreFromBackup : public QObject {
    Q_OBJECT
public:
    RestoreFromBackup(Platform& platform, Database& db, QString dataDirectory, QWidget* owner);

    void start();

signals:
    // The data were replaced: the program should start again on the restored database.
    void dataReplaced();

private:
    Platform& platform_;
    Database& db_;
    QString dataDirectory_;
    QWidget* owner_;
};
