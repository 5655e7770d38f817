#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A real file system of a few hundred KiB (tmpfs), for writes that run out of space. Mounting
// needs root; isMounted() says whether this machine allowed it.
class SmallDisk {
public:
    explicit SmallDisk(int kib) {
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0700";
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    // Fills the disk until only about the given number of bytes stay free.
    bool fillLeaving(qint64 bytes) {
        struct statvfs fs = {};
        if (::statvfs(QFile::encodeName(dir_.path()).constData(), &fs) != 0) return false;
        const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        QFile filler(file(QStringLiteral("filler-%1").arg(fillers_++)));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'x');
        for (qint64 left = free - bytes; left > 0; left -= block.size()) {
            if (filler.write(block.constData(), qMin<qint64>(left, block.size())) <= 0) break;
        }
        return filler.flush();
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    int fillers_ = 0;
};
