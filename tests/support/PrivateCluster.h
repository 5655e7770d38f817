/*
 * Sets up a throwaway PostgreSQL cluster in a temporary folder: the constructor picks a server
 * version, writes a password file, runs initdb with scram-sha-256 login and starts a server that
 * listens only on a Unix socket in that folder. isValid tells whether all of that worked. A test
 * may call stop and start in between, and the destructor stops a valid server before QTemporaryDir
 * removes the folder. Every tool goes through run, which under root switches to the postgres user.
 */
#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "store/ServerAddress.h"

// A PostgreSQL cluster of one test's own, with password login, that the test may stop and start
// again (the shared test cluster serves every test at once and must stay up). Unix socket only.
class PrivateCluster {
public:
    // Used for both the superuser password written by initdb and the default password in address.
    static constexpr const char* password = "kv-secret";

    PrivateCluster() : folder_(QDir::tempPath() + QStringLiteral("/korvane-cluster.XXXXXX")) {
        // Sorted by name, the last entry is taken; the order is textual, so "9" comes after "16".
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // On every early return valid_ stays false, no server runs and the destructor does
        // nothing.
        if (!folder_.isValid() || versions.isEmpty()) return;
        bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
        QFile pw(folder_.filePath(QStringLiteral("pw")));
        if (!pw.open(QIODevice::WriteOnly)) return;
        pw.write(password);
        pw.close();
        // PostgreSQL refuses to run as root; as root the cluster belongs to postgres.
        if (::geteuid() == 0 && !run(QStringLiteral("/bin/chown"), {QStringLiteral("-R"), QStringLiteral("postgres"), folder_.path()}, false))
            return;
        // Chained with &&, so the server starts only after initdb succeeded, and valid_ needs
        // both.
        valid_ = run(bin_ + QStringLiteral("initdb"),
                     {QStringLiteral("-D"), data(), QStringLiteral("-A"), QStringLiteral("scram-sha-256"), QStringLiteral("-U"),
                      QStringLiteral("postgres"), QStringLiteral("--pwfile=") + pw.fileName(), QStringLiteral("-E"),
                      QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}) &&
                 start();
    }
    ~PrivateCluster() {
        if (valid_) stop();
    }
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    bool isValid() const { return valid_; }
    bool start() {
        // An empty listen_addresses turns off TCP, leaving only the socket in the folder; -w waits
        // until the server is ready, and fsync off trades crash durability for speed.
        return run(bin_ + QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data(), QStringLiteral("-l"), folder_.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                    QStringLiteral("-o"),
                    QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off").arg(folder_.path()),
                    QStringLiteral("start")});
    }
    bool stop() {
        // Fast mode ends open sessions instead of waiting for clients to leave.
        return run(bin_ + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("fast"),
                                                     QStringLiteral("-w"), QStringLiteral("stop")});
    }
    // Its own database "postgres", through the socket, with the given password.
    ServerAddress address(const QString& withPassword = QString::fromLatin1(password)) const {
        ServerAddress a;
        // The folder path as host names the socket directory the server was started with.
        a.host = folder_.path();
        a.user = QStringLiteral("postgres");
        a.password = withPassword;
        a.database = QStringLiteral("postgres");
        return a;
    }

private:
    QString data() const { return folder_.filePath(QStringLiteral("data")); }
    // Output goes to the null device and errors to the test's own. Success needs a normal exit
    // with code 0 within two minutes, so a timeout or crash counts as failure. asOwner is false
    // only for chown, which has to run as root.
    bool run(const QString& program, const QStringList& arguments, bool asOwner = true) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        if (asOwner && ::geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
        else
            p.start(program, arguments);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir folder_;
    QString bin_;
    bool valid_ = false;
};
