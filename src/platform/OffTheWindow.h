#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <functional>
#include <thread>

// Runs work that may wait on a device (a printer that does not answer) on a thread of its own and
// returns its result. Meanwhile the windows keep painting and other events run; what the user
// types or clicks waits until the work is done, so nothing is done twice.
template <typename Result>
Result callOffTheWindow(const std::function<Result()>& work) {
    Result result{};
    QEventLoop loop;
    std::thread worker([&] {
        result = work();
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}
