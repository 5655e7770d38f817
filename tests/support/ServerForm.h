#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Gui.h"
#include "settings/ServerSettingsDialog.h"
#include "store/ServerAddress.h"

// Once the modal address form shows: `look` at it, type the address as a user does and press 保存
// (or 迁移). A form still open afterwards refused the address; it is closed as the user would.
inline void answerServerForm(const ServerAddress& address,
                             std::function<void(ServerSettingsDialog*)> look = [](ServerSettingsDialog*) {}) {
    QTimer::singleShot(0, [address, look] {
        ServerSettingsDialog* dialog = visibleWindow<ServerSettingsDialog>();
        QVERIFY(dialog);
        look(dialog);
        const auto fill = [dialog](const char* name, const QString& text) {
            QLineEdit* edit = control<QLineEdit>(dialog, QString::fromUtf8(name));
            edit->clear();
            typeText(edit, text);
        };
        fill("编辑框_主机", address.host);
        fill("编辑框_端口", address.port > 0 ? QString::number(address.port) : QString());
        fill("编辑框_数据库", address.database);
        fill("编辑框_用户名", address.user);
        fill("编辑框_密码", address.password);
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮_保存")), Qt::LeftButton);
        if (dialog->isVisible()) dialog->reject();
    });
}
