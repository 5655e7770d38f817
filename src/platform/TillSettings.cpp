#include "platform/TillSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace {

const QString urlKey = QStringLiteral("database/url");
const QString printerGroup = QStringLiteral("receipt-printer");
const QString backupFolderKey = QStringLiteral("backup/folder");
const QString backupFailureKey = QStringLiteral("backup/last-failure");
const QStringList backupKeys = {QStringLiteral("folder"), QStringLiteral("last-failure")};

// A value as QSettings reads it: up to a ";" outside double quotes, trimmed, quotes taken off.
QString iniValue(const QString& written) {
    bool quoted = false;
    qsizetype end = written.size();
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written.at(i) == QLatin1Char('"')) quoted = !quoted;
        if (written.at(i) == QLatin1Char(';') && !quoted) {
            end = i;
            break;
        }
    }
    QString value = written.left(end).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// What is wrong with one line of [receipt-printer]; empty when nothing.
QString printerLineProblem(const QString& key, const QString& value) {
    if (!ReceiptPrinterSettings::keys().contains(key))
        return QStringLiteral("的“%1”不是本程序认识的设置（[receipt-printer] 下只有 %2）。")
            .arg(key, ReceiptPrinterSettings::keys().join(QStringLiteral("、")));
    ReceiptPrinterSettings probe;
    if (!probe.set(key, value))
        return QStringLiteral("的“%1=%2”无效：%1 只能是 %3。").arg(key, value, ReceiptPrinterSettings::allowedValues(key));
    return QString();
}

}  // namespace

TillSettings::TillSettings(QString dataDirectory) : directory_(std::move(dataDirectory)) {}

QString TillSettings::filePath() const { return directory_ + QStringLiteral("/korvane.ini"); }

// QSettings passes over lines it cannot read, so a file that is not INI would read as no server at
// all and the till would quietly use a file of its own. Every line must be a section, a key=value
// or a comment, and the database section holds only what this program knows.
QString TillSettings::notIni(const QByteArray& content) const {
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        const QString where = QStringLiteral("本收银台的设置文件“%1”第 %2 行").arg(filePath()).arg(i + 1);
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                return where + QStringLiteral("不是“[节名]”的形式。请改正或删除这个文件。");
            const QString name = line.mid(1, line.size() - 2).trimmed();
            section = name.toLower();
            // QSettings tells groups apart by case: another spelling would be passed over unread.
            if (section == printerGroup && name != printerGroup)
                return where + QStringLiteral("的节名应写作“[%1]”。").arg(printerGroup);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) return where + QStringLiteral("不是“名称=值”的形式。请改正或删除这个文件。");
        const QString key = line.left(equals).trimmed().toLower();
        if (section == QLatin1String("database") && key != QLatin1String("url"))
            return where + QStringLiteral("的“%1”不是本程序认识的设置（[database] 下只有 url）。").arg(line.left(equals).trimmed());
        if (section == QLatin1String("backup") && !backupKeys.contains(key))
            return where + QStringLiteral("的“%1”不是本程序认识的设置（[backup] 下只有 %2）。")
                               .arg(line.left(equals).trimmed(), backupKeys.join(QStringLiteral("、")));
        if (section == printerGroup) {
            const QString wrong = printerLineProblem(line.left(equals).trimmed(), iniValue(line.mid(equals + 1)));
            if (!wrong.isEmpty()) return where + wrong;
        }
    }
    return QString();
}

QString TillSettings::problem() const {
    QFile file(filePath());
    if (!file.exists()) return QString();
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("无法读取本收银台的设置文件“%1”（没有权限）。").arg(filePath());
    const QString format = notIni(file.readAll());
    if (!format.isEmpty()) return format;
    QSettings settings(filePath(), QSettings::IniFormat);
    switch (settings.status()) {
    case QSettings::NoError:
        return QString();
    case QSettings::FormatError:
        return QStringLiteral("本收银台的设置文件“%1”格式不对，无法读取。请改正或删除它。").arg(filePath());
    case QSettings::AccessError:
        break;
    }
    return QStringLiteral("无法读取本收银台的设置文件“%1”（没有权限）。").arg(filePath());
}

bool TillSettings::urlFromEnvironment() { return qEnvironmentVariableIsSet("KORVANE_DATABASE_URL"); }

QString TillSettings::databaseUrl() const {
    if (urlFromEnvironment()) return qEnvironmentVariable("KORVANE_DATABASE_URL").trimmed();
    return storedDatabaseUrl();
}

QString TillSettings::storedDatabaseUrl() const {
    if (!QFileInfo::exists(filePath())) return QString();
    QSettings settings(filePath(), QSettings::IniFormat);
    return settings.value(urlKey).toString().trimmed();
}

QString TillSettings::tillName() const {
    QString name;
    if (QFileInfo::exists(filePath())) {
        QSettings settings(filePath(), QSettings::IniFormat);
        name = settings.value(QStringLiteral("till/name")).toString().trimmed();
    }
    if (name.isEmpty()) name = QSysInfo::machineHostName().trimmed();
    if (name.isEmpty()) name = QStringLiteral("本机");
    // The sales table keeps at most 50 characters.
    return name.left(50);
}

bool TillSettings::setDatabaseUrl(const QString& url, QString* problem) {
    return write(
        [&url](QSettings& settings) {
            if (url.trimmed().isEmpty())
                settings.remove(urlKey);
            else
                settings.setValue(urlKey, url.trimmed());
        },
        problem);
}

ReceiptPrinterSettings TillSettings::receiptPrinter() const {
    ReceiptPrinterSettings printer;
    if (!QFileInfo::exists(filePath())) return printer;
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.beginGroup(printerGroup);
    // A value the file check refuses leaves the default; the till does not start with it anyway.
    for (const QString& key : ReceiptPrinterSettings::keys())
        if (settings.contains(key)) printer.set(key, settings.value(key).toString().trimmed());
    return printer;
}

bool TillSettings::setReceiptPrinter(const ReceiptPrinterSettings& printer, QString* problem) {
    return write(
        [&printer](QSettings& settings) {
            settings.beginGroup(printerGroup);
            for (const QString& key : ReceiptPrinterSettings::keys()) {
                if (printer.text(key).isEmpty())
                    settings.remove(key);
                else
                    settings.setValue(key, printer.text(key));
            }
            settings.endGroup();
        },
        problem);
}

QString TillSettings::backupFolder() const {
    if (!QFileInfo::exists(filePath())) return QString();
    QSettings settings(filePath(), QSettings::IniFormat);
    return settings.value(backupFolderKey).toString().trimmed();
}

bool TillSettings::setBackupFolder(const QString& folder, QString* problem) {
    return write(
        [&folder](QSettings& settings) {
            if (folder.trimmed().isEmpty())
                settings.remove(backupFolderKey);
            else
                settings.setValue(backupFolderKey, folder.trimmed());
        },
        problem);
}

std::optional<TillSettings::BackupFailure> TillSettings::lastBackupFailure() const {
    if (!QFileInfo::exists(filePath())) return std::nullopt;
    QSettings settings(filePath(), QSettings::IniFormat);
    const QString stored = settings.value(backupFailureKey).toString();
    if (stored.trimmed().isEmpty()) return std::nullopt;
    // "<time>|<reason>": the time holds no bar, the reason may.
    const qsizetype bar = stored.indexOf(QLatin1Char('|'));
    if (bar < 0) return BackupFailure{QString(), stored.trimmed()};
    return BackupFailure{stored.left(bar).trimmed(), stored.mid(bar + 1).trimmed()};
}

bool TillSettings::setLastBackupFailure(const BackupFailure& failure, QString* problem) {
    return write([&failure](QSettings& settings) { settings.setValue(backupFailureKey, QString(failure.time + QLatin1Char('|') + failure.reason)); },
                 problem);
}

bool TillSettings::clearLastBackupFailure(QString* problem) {
    problem->clear();
    // Nothing to clear: the file is left alone, so a good backup never needs it writable.
    if (!lastBackupFailure()) return true;
    return write([](QSettings& settings) { settings.remove(backupFailureKey); }, problem);
}

bool TillSettings::write(const std::function<void(QSettings&)>& change, QString* problem) {
    problem->clear();
    const QString unreadable = this->problem();
    if (!unreadable.isEmpty()) {
        // Writing would throw away what could not be read.
        *problem = unreadable;
        return false;
    }
    // The database address may hold a password: the file is made private before anything goes in,
    // and QSettings keeps the mode when it replaces the file.
    const QByteArray path = QFile::encodeName(filePath());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0) ::close(fd);
        *problem = QStringLiteral("无法写入本收银台的设置文件“%1”。").arg(filePath());
        return false;
    }
    ::close(fd);
    QSettings settings(filePath(), QSettings::IniFormat);
    change(settings);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *problem = QStringLiteral("无法写入本收银台的设置文件“%1”。").arg(filePath());
        return false;
    }
    return true;
}
