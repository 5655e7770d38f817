/*
 * Maps common errno values from opening and connecting to messages a shop user can act on,
 * grouping those with the same remedy; any other value falls back to the system's own text.
 */
#include "devices/SystemErrorText.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int error) {
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("对方拒绝连接（打印机没有开机，或端口不对）");
    case ETIMEDOUT:
        return QStringLiteral("连接超时");
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return QStringLiteral("网络不通");
    case ENOENT:
        return QStringLiteral("设备不存在（打印机没有接上或没有开机）");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限（USB 打印机需要本账户在 lp 组，串口需要在 dialout 组）");
    case EBUSY:
        return QStringLiteral("设备正被其他程序占用");
    case EPIPE:
    case ECONNRESET:
        return QStringLiteral("连接被打印机断开");
    case EIO:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("设备不在了（可能已拔下或已关机）");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是打印机");
    case ENOTTY:
        return QStringLiteral("这不是串口");
    default:
        break;
    }
    // strerror's text comes in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}
