/*
 * Takes the program from launch to the main window as a chain of steps, each calling the next.
 * start takes the data folder's single-instance lock. checkForUpdate may ask an announcement page.
 * openDatabase chooses the server from the till settings or the local RX.mdb, offering to import
 * an old-format file or to place a blank one. openAndLogIn either goes straight to openMainWindow
 * for a remembered user or shows the login window. The update check and the import finish later
 * and carry on from signal handlers. Every way out passes through end, which ended_ guards so
 * finished is emitted once.
 */
#include "startup/StartupSequence.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>

#include "counter/MainWindow.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/TillSettings.h"
#include "startup/LoginWindow.h"
#include "settings/ServerSettingsDialog.h"
#include "startup/UpdateCheck.h"
#include "legacy/AccessImportJob.h"
#include "store/BlankDatabase.h"
#include "store/ConfigReaders.h"
#include "store/ServerAddress.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"

StartupSequence::StartupSequence(Platform& platform, QString dataDirectory, QObject* parent)
    : QObject(parent), platform_(platform), dataDirectory_(std::move(dataDirectory)), instance_(dataDirectory_) {}

// The import job and progress dialog go first, then the windows, and db_ is closed last, because
// the login window holds db_ by reference.
StartupSequence::~StartupSequence() {
    importing_.reset();
    import_.reset();
    main_.reset();
    login_.reset();
    db_.close();
}

QString StartupSequence::databasePath() const { return dataDirectory_ + QStringLiteral("/RX.mdb"); }

// Only HeldByAnother stops startup; any other result from acquire lets it go on.
void StartupSequence::start() {
    // A second copy stops before it touches the network or the file.
    if (instance_.acquire() == SingleInstance::Result::HeldByAnother) {
        platform_.prompter().tell(nullptr, QStringLiteral("程序已经运行!"));
        end(0);
        return;
    }
    checkForUpdate();
}

void StartupSequence::checkForUpdate() {
    // Only a configured announcement page is asked, and for at most 3 s.
    const QString page = qEnvironmentVariable("KORVANE_UPDATE_URL");
    if (page.isEmpty()) {
        openDatabase();
        return;
    }
    auto* check = new UpdateCheck(this);
    // With or without a newer version, startup continues; openDatabase checks ended_ first, in
    // case the reply arrives after the program has ended.
    connect(check, &UpdateCheck::finished, this, [this, check](bool newer) {
        check->deleteLater();
        if (newer) platform_.prompter().tell(nullptr, QStringLiteral("当前版本已过旧，,请及时更新!"));
        openDatabase();
    });
    check->start(QUrl(page));
}

// Returns true when the file exists, and also after an attempt to write a blank one, even if that
// attempt failed; the open in openAndLogIn then reports the failure. It returns false only when
// the user declines, which also ends startup.
bool StartupSequence::placeDatabase() {
    if (QFileInfo::exists(databasePath())) return true;
    Prompter& prompter = platform_.prompter();
    if (!prompter.confirm(nullptr, QStringLiteral("连接数据库失败！是否置入新的数据库"))) {
        end(0);
        return false;
    }
    QString problem;
    if (writeBlankDatabase(databasePath(), &problem))
        prompter.tell(nullptr, QStringLiteral("初始化成功！"));
    else
        prompter.tell(nullptr, failureMessage(QStringLiteral("初始化失败！"), problem));
    return true;
}

void StartupSequence::openDatabase() {
    if (ended_) return;
    // The settings are read again from the data folder at each use, never cached.
    const QString unreadable = TillSettings(dataDirectory_).problem();
    if (!unreadable.isEmpty()) {
        // Which database this till uses is unknown: guessing the local file could split the shop's sales.
        platform_.prompter().tell(nullptr, unreadable, MessageIcon::Error);
        end(1);
        return;
    }
    if (!TillSettings(dataDirectory_).databaseUrl().isEmpty()) {
        // false means the user chose Quit, and end has already run.
        if (!connectToServer()) return;
        // Still empty when the settings went back to the local file.
        if (db_.isOpen()) {
            openAndLogIn();
            return;
        }
    }
    if (isAccessFile(databasePath())) {
        offerImport();
        return;
    }
    if (placeDatabase()) openAndLogIn();
}

void StartupSequence::offerImport() {
    if (!platform_.prompter().confirm(nullptr, QStringLiteral("检测到旧版数据库，是否导入？"))) {
        end(0);
        return;
    }
    // The old file is read by a helper process, so a reader crash cannot take this one down.
    import_ = std::make_unique<AccessImportJob>(platform_.shell(), databasePath(), dataDirectory_);
    // The queued connection lets importFinished reset import_ without destroying the job while it
    // is still emitting finished.
    connect(import_.get(), &AccessImportJob::finished, this, &StartupSequence::importFinished, Qt::QueuedConnection);
    // A range of 0 to 0 shows a busy bar, and with no cancel button the import cannot be stopped;
    // minimumDuration 0 shows it at once.
    importing_ = std::make_unique<QProgressDialog>(QStringLiteral("正在导入旧版数据库，请稍候…"), QString(), 0, 0);
    importing_->setObjectName(QStringLiteral("导入进度"));
    importing_->setWindowTitle(QStringLiteral("Korvane"));
    importing_->setCancelButton(nullptr);
    importing_->setMinimumDuration(0);
    importing_->show();
    import_->start();
}

void StartupSequence::importFinished(bool ok) {
    importing_.reset();
    if (!ok) {
        importFailed(import_->result().error);
        return;
    }
    // The old file is kept under another name before install replaces RX.mdb. If install fails,
    // the kept copy is removed and RX.mdb is left as it was.
    const QString kept = keepAccessFile();
    if (kept.isEmpty()) {
        importFailed(QStringLiteral("无法在“%1”中保留旧数据库的副本。").arg(QDir::toNativeSeparators(dataDirectory_)));
        return;
    }
    if (!import_->install(databasePath())) {
        QFile::remove(kept);
        importFailed(QStringLiteral("无法把新数据库放到“%1”。").arg(QDir::toNativeSeparators(databasePath())));
        return;
    }
    platform_.prompter().tell(nullptr, AccessImportJob::summaryText(import_->result()) +
                                           QStringLiteral("\n旧数据库已原样保留为“%1”。").arg(QFileInfo(kept).fileName()));
    // import_ is released only after the summary, because the summary reads its result.
    import_.reset();
    openAndLogIn();
}

// reason is taken by value because the caller may pass import_->result().error, and import_ is
// destroyed on the next line.
void StartupSequence::importFailed(QString reason) {
    import_.reset();
    platform_.prompter().tell(nullptr, QStringLiteral("导入旧版数据库失败：%1\n原来的数据库没有改动。").arg(reason), MessageIcon::Error);
    end(1);
}

QString StartupSequence::keepAccessFile() const {
    QString kept = dataDirectory_ + QStringLiteral("/RX.access.mdb");
    // Picks the first free name: RX.access.mdb, then RX.access-2.mdb, RX.access-3.mdb and so on. A
    // dangling symlink also counts as taken, because exists follows links.
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = dataDirectory_ + QStringLiteral("/RX.access-%1.mdb").arg(n);
    // A second name for the same bytes; a copy where the file system has no links.
    if (::link(QFile::encodeName(databasePath()).constData(), QFile::encodeName(kept).constData()) == 0) return kept;
    return QFile::copy(databasePath(), kept) ? kept : QString();
}

// Loops until the server opens, the URL is cleared, or the user quits. Each pass rereads the
// settings, so changes made in the dialog apply to the next attempt.
bool StartupSequence::connectToServer() {
    Prompter& prompter = platform_.prompter();
    for (;;) {
        TillSettings settings(dataDirectory_);
        const QString url = settings.databaseUrl();
        // Back to the local file by the settings dialog.
        if (url.isEmpty()) return true;
        if (db_.open(url)) return true;
        QString unused;
        // The address is parsed only for the message; if parsing fails, the raw URL is shown.
        const std::optional<ServerAddress> address = ServerAddress::parse(url, &unused);
        const QString where = address ? address->displayText() : url;
        QString reason = db_.problem();
        // The prefix is removed because the message below already says the server could not be
        // reached.
        reason.remove(QStringLiteral("无法连接数据库服务器："));
        const MessageAnswer answer = prompter.ask(
            nullptr, Message{QStringLiteral("无法连接数据库服务器“%1”：\n%2\n\n数据没有改用本机文件；请检查网络和服务器后重试，"
                                            "或修改服务器设置。")
                                 .arg(where, reason),
                             QStringLiteral("Korvane"), MessageIcon::Error, MessageButtons::RetrySettingsQuit});
        if (answer == MessageAnswer::Retry) continue;
        if (answer == MessageAnswer::Settings) {
            // The dialog's result is ignored; the loop simply retries with whatever settings are
            // now saved.
            ServerSettingsDialog dialog(settings, prompter);
            dialog.exec();
            continue;
        }
        end(0);
        return false;
    }
}

// A saved change restarts the program instead of reconnecting inside this process.
void StartupSequence::editServerSettings() {
    TillSettings settings(dataDirectory_);
    ServerSettingsDialog dialog(settings, platform_.prompter(), login_.get());
    if (dialog.exec() != QDialog::Accepted) return;
    platform_.prompter().tell(login_.get(), QStringLiteral("服务器设置已保存，程序将重新启动以使用新的设置。"));
    restart();
}

QString StartupSequence::databaseTarget() const {
    const QString url = TillSettings(dataDirectory_).databaseUrl();
    return url.isEmpty() ? databasePath() : url;
}

void StartupSequence::openAndLogIn() {
    login_ = std::make_unique<LoginWindow>(db_, platform_.prompter(), platform_.clock());
    connect(login_.get(), &LoginWindow::quitRequested, this, [this] { end(0); });
    connect(login_.get(), &LoginWindow::loggedIn, this, &StartupSequence::openMainWindow);
    connect(login_.get(), &LoginWindow::serverSettingsRequested, this, &StartupSequence::editServerSettings);

    Prompter& prompter = platform_.prompter();
    // db_ may already be open on the server from connectToServer. If opening fails, the login
    // window stays up behind the error, so the server settings can still be changed.
    if (!db_.isOpen() && !db_.open(databaseTarget())) {
        login_->show();
        prompter.tell(login_.get(), failureMessage(QStringLiteral("连接数据库失败！！"), db_.problem()),
                      MessageIcon::Error);
        return;
    }
    if (!db_.openNotice().isEmpty()) prompter.tell(nullptr, db_.openNotice(), MessageIcon::Warning);

    // A flag that cannot be read never skips the password.
    const QString directLogin = readConfigText(db_, prompter, ShopSetting::DirectLogin);
    // Any non-empty value other than "0" turns direct login on. The remembered user then gets an
    // empty permission string.
    if (!directLogin.isEmpty() && directLogin != QStringLiteral("0")) {
        const QString remembered = readConfigText(db_, prompter, ShopSetting::RememberedUser);
        if (!remembered.isEmpty()) {
            openMainWindow(CurrentUser{remembered, QString()});
            return;
        }
    }
    // An empty remembered name makes presetUserName offer "admin".
    login_->presetUserName(readConfigText(db_, prompter, ShopSetting::RememberedUser));
    login_->show();
}

void StartupSequence::openMainWindow(const CurrentUser& user) {
    main_ = std::make_unique<MainWindow>(platform_, db_, user, nullptr, dataDirectory_);
    connect(main_.get(), &MainWindow::closed, this, [this] { end(0); });
    connect(main_.get(), &MainWindow::restartRequested, this, &StartupSequence::restart);
    main_->show();
    // Enter and F5 act only in the active window: the cashier types at once.
    main_->activateWindow();
    main_->openCounter();
    // For a direct login, login_ was created but never shown, so this hide does nothing.
    login_->hide();
}

// The database and the lock are released before relaunching, so the new process can take them.
// Startup ends with code 0 even when the relaunch fails, after a warning.
void StartupSequence::restart() {
    if (ended_) return;
    if (main_) main_->hide();
    db_.close();
    instance_.release();
    if (!platform_.shell().restartProgram())
        platform_.prompter().tell(nullptr, QStringLiteral("无法重新启动程序，请手动启动 Korvane。"), MessageIcon::Warning);
    end(0);
}

// ended_ makes end safe to call more than once: later calls, such as from a window closing during
// a restart, do nothing.
void StartupSequence::end(int exitCode) {
    if (ended_) return;
    ended_ = true;
    if (login_) login_->hide();
    db_.close();
    emit finished(exitCode);
}
