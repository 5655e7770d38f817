/*
 * Lets the user choose between the local data file and a PostgreSQL server, with the choice stored
 * in TillSettings as a URL that is empty for the local file. The constructor fills the form from
 * the stored URL through showAddress. address() builds a URL back from the boxes, testConnection
 * opens a throwaway Database on it, and save writes it only after the test passed and the optional
 * beforeSaving step agreed. An empty URL stands for the local file throughout: address returns it
 * for the local choice, testConnection accepts it without connecting, and save writes it like any
 * other address.
 */
#include "settings/ServerSettingsDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "platform/TillSettings.h"
#include "store/Database.h"
#include "store/ServerAddress.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/ScreenFit.h"

namespace {

QLineEdit* field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

}  // namespace

ServerSettingsDialog::ServerSettingsDialog(TillSettings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), settings_(settings), prompter_(prompter) {
    setObjectName(QStringLiteral("ServerSettingsDialog"));
    setWindowTitle(QStringLiteral("服务器设置"));
    setMinimumWidth(420);

    localFile_ = new QRadioButton(QStringLiteral("本机数据文件（RX.mdb，只有这一台收银机）"), this);
    localFile_->setObjectName(QStringLiteral("单选框_本机文件"));
    server_ = new QRadioButton(QStringLiteral("数据库服务器（PostgreSQL，多台收银机共用）"), this);
    server_->setObjectName(QStringLiteral("单选框_服务器"));
    host_ = field("编辑框_主机", this);
    port_ = field("编辑框_端口", this);
    // The default shows only as a hint; an empty port box is left out of the address that
    // address() builds.
    port_->setPlaceholderText(QStringLiteral("5432"));
    database_ = field("编辑框_数据库", this);
    user_ = field("编辑框_用户名", this);
    password_ = field("编辑框_密码", this);
    password_->setEchoMode(QLineEdit::Password);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("标签_结果"));
    result_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("主机："), host_);
    form->addRow(QStringLiteral("端口："), port_);
    form->addRow(QStringLiteral("数据库："), database_);
    form->addRow(QStringLiteral("用户名："), user_);
    form->addRow(QStringLiteral("密码："), password_);

    auto* test = new QPushButton(QStringLiteral("测试连接"), this);
    test->setObjectName(QStringLiteral("按钮_测试连接"));
    // Test and cancel must not take Enter, so Enter in any box presses 保存, the default button.
    test->setAutoDefault(false);
    saveButton_ = new QPushButton(QStringLiteral("保存"), this);
    saveButton_->setObjectName(QStringLiteral("按钮_保存"));
    saveButton_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(localFile_);
    layout->addWidget(server_);
    layout->addLayout(form);
    // When an environment variable supplies the database URL for this run, the saved setting has
    // no effect until the variable is removed, and the note tells the user so.
    if (TillSettings::urlFromEnvironment()) {
        auto* note = new QLabel(QStringLiteral("注意：这次运行使用环境变量 KORVANE_DATABASE_URL 指定的数据库，"
                                               "这里保存的设置在不设该变量时才生效。"),
                                this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(result_);
    layout->addLayout(buttons);

    connect(server_, &QRadioButton::toggled, this, &ServerSettingsDialog::enableServerFields);
    connect(test, &QPushButton::clicked, this, &ServerSettingsDialog::testConnection);
    connect(saveButton_, &QPushButton::clicked, this, &ServerSettingsDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The form shows the stored URL, not the one from the environment, so the dialog always edits
    // what is saved.
    showAddress(settings_.storedDatabaseUrl());
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

void ServerSettingsDialog::showAddress(const QString& url) {
    QString problem;
    // A URL that does not parse, the local file's empty one included, selects the local file and
    // leaves the boxes empty; the parse problem itself is not shown.
    const std::optional<ServerAddress> address = ServerAddress::parse(url, &problem);
    if (address) {
        host_->setText(address->host);
        // A port of 0 or less shows as an empty box, the same as no port.
        port_->setText(address->port > 0 ? QString::number(address->port) : QString());
        database_->setText(address->database);
        user_->setText(address->user);
        password_->setText(address->password);
        // These libpq options have no box; they are kept so that reading an address and saving it
        // again does not drop them.
        options_ = address->options;
    }
    (address ? server_ : localFile_)->setChecked(true);
    enableServerFields();
}

void ServerSettingsDialog::enableServerFields() {
    // Disabled boxes keep their text, so switching from the local file back to the server brings
    // the old address back.
    for (QLineEdit* edit : {host_, port_, database_, user_, password_}) edit->setEnabled(server_->isChecked());
}

QString ServerSettingsDialog::address(QString* problem) const {
    // The problem is cleared first. An empty problem with an empty URL means the local file, and
    // an empty problem with a non-empty URL means a server.
    problem->clear();
    if (localFile_->isChecked()) return QString();
    ServerAddress address;
    // The password is not trimmed, because leading or trailing spaces may be part of it; host,
    // user and database are trimmed.
    address.host = host_->text().trimmed();
    address.user = user_->text().trimmed();
    address.password = password_->text();
    address.database = database_->text().trimmed();
    address.options = options_;
    if (address.host.isEmpty()) {
        *problem = QStringLiteral("请填写服务器的主机名或 IP 地址。");
        return QString();
    }
    if (address.database.isEmpty()) {
        *problem = QStringLiteral("请填写数据库名。");
        return QString();
    }
    // For example, 5432 passes, while 70000, 0 and abc are refused with a message quoting the box;
    // an empty box leaves the port unset.
    if (!port_->text().trimmed().isEmpty()) {
        bool ok = false;
        address.port = port_->text().trimmed().toInt(&ok);
        if (!ok || address.port < 1 || address.port > 65535) {
            *problem = QStringLiteral("端口“%1”无效，应是 1 到 65535 之间的数。").arg(port_->text().trimmed());
            return QString();
        }
    }
    // The address must read back as itself.
    const QString url = address.url();
    // On a failed parse, parse fills *problem itself and an empty URL is returned.
    if (!ServerAddress::parse(url, problem)) return QString();
    return url;
}

bool ServerSettingsDialog::testConnection() {
    QString problem;
    const QString url = address(&problem);
    if (!problem.isEmpty()) {
        result_->setText(problem);
        return false;
    }
    if (url.isEmpty()) {
        result_->setText(QStringLiteral("使用本机数据文件，不需要连接服务器。"));
        return true;
    }
    // The probe is a local object, so it exists only for this test and never touches the till's
    // own database object.
    Database probe(QStringLiteral("server-settings-test"));
    const bool connected = probe.open(url);
    // Whatever happens, the label shows the outcome, and save reuses that text in its warning.
    result_->setText(connected ? QStringLiteral("连接成功。") : probe.problem());
    return connected;
}

void ServerSettingsDialog::save() {
    // For the local file the test succeeds without connecting, so switching back to the local file
    // is saved straight away.
    if (!testConnection()) {
        prompter_.tell(this, failureMessage(QStringLiteral("设置没有保存。"), result_->text()), MessageIcon::Warning);
        return;
    }
    QString problem;
    // The form has just passed testConnection, so the address is built again from the same boxes
    // and the problem stays empty.
    const QString url = address(&problem);
    // If the step returns false with an empty problem, nothing is written and the dialog stays
    // open without a message.
    if (beforeSaving_ && !beforeSaving_(url, &problem)) {
        if (!problem.isEmpty()) prompter_.tell(this, problem, MessageIcon::Warning);
        return;
    }
    if (!settings_.setDatabaseUrl(url, &problem)) {
        prompter_.tell(this, failureMessage(QStringLiteral("设置没有保存。"), problem), MessageIcon::Error);
        return;
    }
    // The dialog closes as accepted only here, after the test, the step and the write have all
    // succeeded.
    accept();
}

// Checking server_ toggles it, which enables the address boxes; the local choice is disabled, so
// it cannot be picked again while the dialog is open.
void ServerSettingsDialog::beforeSaving(const QString& buttonText, std::function<bool(const QString&, QString*)> step) {
    beforeSaving_ = std::move(step);
    saveButton_->setText(buttonText);
    server_->setChecked(true);
    localFile_->setEnabled(false);
}
